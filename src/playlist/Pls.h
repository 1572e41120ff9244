#pragma once
// pls playlist files, as Audacious, Qmmp, Winamp and most radio sites write
// them:
//
//     [playlist]
//     File1=/home/me/Music/01 - Song.mp3
//     Title1=Song
//     Length1=215
//     NumberOfEntries=1
//     Version=2
//
// Only the File<n> entries matter to the jukebox; titles, lengths, the
// count and the version are left to the players that show them.

#include <string>
#include <string_view>
#include <vector>

namespace playlist {

// The File<n> values of a pls file's bytes, ordered by n (entries with the
// same n keep the order of the file). Lines may end in CR LF, LF or CR; a
// UTF-8 byte order mark at the start is skipped. Keys are matched without
// regard to case, and spaces and tabs around keys and values are dropped.
// Empty values, keys such as "File" or "File1x" without a plain number,
// and every other line are left out.
std::vector<std::string> ReadPlsEntries(std::string_view bytes);

}  // namespace playlist
