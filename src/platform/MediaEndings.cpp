/*
 * Tests the tail of a name against two fixed lists, ignoring case, and stops at the first match.
 */
#include "platform/MediaEndings.h"

#include <array>

#include "platform/AsciiText.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 7> kSongEndings = {".flac", ".ogg", ".oga", ".opus",
                                                          ".m4a",  ".aac", ".wv"};
constexpr std::array<std::string_view, 3> kPlaylistEndings = {".m3u8", ".pls", ".xspf"};

}  // namespace

std::string_view ModernSongEnding(std::string_view name) {
    for (std::string_view ending : kSongEndings) {
        // The view returned points into the caller's text and keeps its spelling: "Song.FLAC"
        // gives ".FLAC", from position 9 - 5 = 4.
        if (EndsWithNoCase(name, ending))
            return name.substr(name.size() - ending.size());
    }
    return {};
}

bool IsModernPlaylistName(std::string_view name) {
    for (std::string_view ending : kPlaylistEndings) {
        if (EndsWithNoCase(name, ending))
            return true;
    }
    return false;
}

}  // namespace platform
