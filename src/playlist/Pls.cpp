#include "playlist/Pls.h"

#include <algorithm>
#include <cstdint>

#include "platform/AsciiText.h"
#include "playlist/M3u.h"

namespace playlist {
namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// n of a key "File<n>", or -1 for any other key. Numbers too long to be an
// entry's are refused rather than wrapped.
int64_t FileNumber(std::string_view key) {
    if (key.size() < 5 || key.size() > 4 + 12)
        return -1;
    if (!platform::StartsWithNoCase(key, "file"))
        return -1;
    int64_t n = 0;
    for (const char c : key.substr(4)) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::vector<std::string> ReadPlsEntries(std::string_view bytes) {
    struct Entry {
        int64_t number;
        std::string value;
    };
    std::vector<Entry> entries;
    // The m3u reader's line splitting is exactly what pls files need: any
    // line end, no empty lines, the byte order mark skipped.
    for (const std::string& line : ReadM3uLines(bytes)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const int64_t n = FileNumber(Trimmed(std::string_view(line).substr(0, equals)));
        const std::string_view value = Trimmed(std::string_view(line).substr(equals + 1));
        if (n >= 0 && !value.empty())
            entries.push_back({n, std::string(value)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    std::vector<std::string> values;
    values.reserve(entries.size());
    for (Entry& e : entries) values.push_back(std::move(e.value));
    return values;
}

}  // namespace playlist
