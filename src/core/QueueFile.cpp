#include "core/QueueFile.h"

#include <unistd.h>

#include <cerrno>

#include "platform/Program.h"
#include "platform/RegularFile.h"
#include "playlist/FileReplace.h"

namespace core {
namespace {

constexpr std::string_view kHeader = "Quaverly! queue 1";
// A queue of a hundred thousand long paths stays well below it; anything
// larger is not a file this program wrote.
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// Nine digits at most: every number fits an int, and a position of a
// billion milliseconds is eleven days.
constexpr size_t kMaxDigits = 9;

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%';
}

std::string Escaped(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path a field holds; nullopt for a bad escape or a raw control
// character (a file edited with other line ends, say).
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
        if (c != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

std::optional<long long> Number(std::string_view text) {
    if (text.empty() || text.size() > kMaxDigits)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads the file line by line, each line ended by a newline.
class Lines {
public:
    explicit Lines(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::string_view> Next() {
        const size_t end = rest_.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return line;
    }
    // What a line "name value" holds after "name ".
    std::optional<std::string_view> Field(std::string_view name) {
        const std::optional<std::string_view> line = Next();
        if (!line || line->size() < name.size() + 1 || line->substr(0, name.size()) != name ||
            (*line)[name.size()] != ' ')
            return std::nullopt;
        return line->substr(name.size() + 1);
    }
    std::optional<long long> NumberField(std::string_view name) {
        const std::optional<std::string_view> value = Field(name);
        return value ? Number(*value) : std::nullopt;
    }
    bool AtEnd() const { return rest_.empty(); }
    bool StartsWith(std::string_view text) const { return rest_.substr(0, text.size()) == text; }

private:
    std::string_view rest_;
};

}  // namespace

std::string FormatQueue(const SavedQueue& queue) {
    std::string out;
    out += kHeader;
    out += "\ncursor " + std::to_string(queue.cursor);
    out += "\nleft " + std::to_string(queue.songsLeft);
    out += "\nposition-ms " + std::to_string(queue.positionMs);
    out += "\nlength " + std::to_string(queue.lengthSeconds);
    out += "\ncurrent " + Escaped(queue.current);
    for (const std::string& song : queue.songs) out += "\nsong " + Escaped(song);
    out += "\nend\n";
    return out;
}

std::optional<SavedQueue> ParseQueue(std::string_view bytes) {
    Lines lines(bytes);
    if (lines.Next() != kHeader)
        return std::nullopt;
    const std::optional<long long> cursor = lines.NumberField("cursor");
    const std::optional<long long> left = lines.NumberField("left");
    const std::optional<long long> position = lines.NumberField("position-ms");
    const std::optional<long long> length = lines.NumberField("length");
    const std::optional<std::string_view> current = lines.Field("current");
    if (!cursor || !left || !position || !length || !current)
        return std::nullopt;
    SavedQueue queue;
    const std::optional<std::string> currentPath = Unescaped(*current);
    if (!currentPath || currentPath->size() == 1)
        return std::nullopt;
    queue.current = *currentPath;
    while (lines.StartsWith("song ")) {
        const std::optional<std::string_view> field = lines.Field("song");
        const std::optional<std::string> song = field ? Unescaped(*field) : std::nullopt;
        // The play list takes no path shorter than two characters, so none
        // is ever written.
        if (!song || song->size() < 2)
            return std::nullopt;
        queue.songs.push_back(*song);
    }
    if (lines.Next() != "end" || !lines.AtEnd())
        return std::nullopt;
    const auto count = static_cast<long long>(queue.songs.size());
    if (*cursor > count || *left > count + 1)
        return std::nullopt;
    queue.cursor = static_cast<int>(*cursor);
    queue.songsLeft = static_cast<int>(*left);
    if (!queue.current.empty()) {
        queue.lengthSeconds = static_cast<int>(*length);
        queue.positionMs = *position;
        // A song that has since become shorter, or a length that was only
        // an estimate: the song starts again from its beginning.
        if (queue.lengthSeconds > 0 && queue.positionMs > (*length + 1) * 1000)
            queue.positionMs = 0;
    }
    return queue;
}

std::string QueueFilePath() {
    return platform::program::ConfigFolder() + "/queue";
}

bool WriteQueueFile(const SavedQueue& queue) {
    return playlist::ReplaceFileContents(QueueFilePath(), FormatQueue(queue));
}

std::optional<SavedQueue> ReadQueueFile() {
    const std::optional<std::string> bytes =
        platform::ReadRegularFile(QueueFilePath(), "the queue starts empty", kMaxFileBytes);
    return bytes ? ParseQueue(*bytes) : std::nullopt;
}

void RemoveQueueFile() {
    const std::string path = QueueFilePath();
    // Only a file of ours is taken away; a folder or anything else of that
    // name is the user's.
    if (platform::KindOf(path) == platform::FileKind::Regular)
        ::unlink(path.c_str());
}

ResumePlan PlanResume(const SavedQueue& saved,
                      const std::function<bool(const std::string&)>& fileExists) {
    ResumePlan plan;
    plan.songs = saved.songs;
    plan.cursor = saved.cursor;
    plan.songsLeft = saved.songsLeft;
    const int count = static_cast<int>(saved.songs.size());
    if (!saved.current.empty()) {
        if (fileExists(saved.current)) {
            plan.current = saved.current;
            plan.positionSeconds = static_cast<double>(saved.positionMs) / 1000.0;
            plan.lengthSeconds = saved.lengthSeconds;
        } else if (saved.cursor >= 1 &&
                   saved.songs[static_cast<size_t>(saved.cursor - 1)] == saved.current) {
            // Play takes it up again, and passes over it.
            plan.cursor = saved.cursor - 1;
        }
        return plan;
    }
    if (count == 0)
        return plan;
    // The song Play would start from the idle list: the one at the cursor,
    // or the first after the end.
    const int next = saved.cursor < count ? saved.cursor : 0;
    const std::string& song = saved.songs[static_cast<size_t>(next)];
    if (!fileExists(song))
        return plan;
    plan.current = song;
    plan.cursor = next + 1;
    plan.songsLeft = count - next;
    return plan;
}

}  // namespace core
