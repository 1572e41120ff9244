/*
 * Cuts the scheme and a local host off a file URL, then decodes the rest into a host path in one
 * pass.
 */
#include "platform/FileUrl.h"

#include "platform/AsciiText.h"

namespace platform {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> HostPathFromFileUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "file://"))
        return std::nullopt;
    url.remove_prefix(7);
    // Nine characters, not ten: the slash stays as the start of the path, which the next test
    // requires.
    if (StartsWithNoCase(url, "localhost/"))
        url.remove_prefix(9);
    if (url.empty() || url[0] != '/')
        return std::nullopt;  // a file on another host
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '?' || c == '#')
            break;
        // In "/a%4" the '%' is at 2 and 4 < 4 fails, so it is copied unchanged.
        if (c == '%' && i + 2 < url.size()) {
            const int hi = HexValue(url[i + 1]);
            const int lo = HexValue(url[i + 2]);
            if (hi >= 0 && lo >= 0) {
                const char byte = static_cast<char>(hi * 16 + lo);
                if (byte == '\0')
                    return std::nullopt;
                // Decoded bytes are not scanned again: "%2541" gives "%41", and "%23" a '#' that
                // doesn't end the path.
                path += byte;
                i += 2;
                continue;
            }
        }
        path += c;
    }
    return path;
}

}  // namespace platform
