#pragma once
// Exporting the play list as an m3u8 file that other players (Audacious,
// Qmmp, VLC, mpv) can read, beside the program's own m3u format:
//
//     #EXTM3U
//     #EXTINF:-1,01 - Song
//     Album/01 - Song.mp3
//     #EXTINF:-1,Other
//     /media/usb/Other.mp3
//
// UTF-8, LF line ends, host paths instead of program paths. A song below
// the playlist's folder is written relative to it, so that the folder can
// be moved or copied with its playlist; every other song is written as its
// absolute host path.

#include <string>
#include <vector>

namespace playlist {

// The bytes of the export of entries (program paths) for a playlist file
// at playlistHostFile. Each song gets "#EXTINF:<seconds>,<name>" and then
// its path:
//  - seconds is -1: the play list holds paths only, so the length is not
//    known here, which the format allows;
//  - name is the song's file name without its ending, with line ends
//    replaced by spaces and bytes that are not UTF-8 by U+FFFD;
//  - a relative path that starts with '#' (which readers take for a
//    comment) or has ':' as its second character (which this program's
//    reader takes for a drive) is written with "./" in front;
//  - a host path that is not valid UTF-8 or holds a control character
//    such as a line feed cannot be a line of its own and is written as a
//    file:// URL with those bytes percent-encoded;
//  - an entry that the drive map cannot place on the host is written as
//    it stands, so that nothing is lost when the list is read back here
//    (unless it holds a line end: it names no file then and is left out).
std::string FormatM3u8(const std::vector<std::string>& entries,
                       const std::string& playlistHostFile);

// Writes FormatM3u8's bytes to hostFile the way WriteM3u writes its own
// (temporary file, flush, rename). Returns false, leaving any existing
// hostFile as it was, when the file cannot be created or written.
bool WriteM3u8(const std::string& hostFile, const std::vector<std::string>& entries);

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

}  // namespace playlist
