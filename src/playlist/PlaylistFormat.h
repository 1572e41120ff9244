#pragma once
// The kinds of playlist file the jukebox opens, told apart by their ending:
// its own m3u files, and the m3u8, pls and XSPF files other players write.
//
// m3u files are read as M3u.h says: a relative name is looked for beside
// the playlist first, then in the folder being browsed. m3u8 files are m3u
// files in UTF-8 and go through the same line reader, with the one
// difference that lines starting with '#' are comments there ("#EXTM3U",
// "#EXTINF:215,Song"); pls files give their File<n> entries (Pls.h),
// XSPF files the locations of their tracks (Xspf.h). The
// players that write both take a relative entry to mean "beside the
// playlist", so such an entry, and a moved song's name, is looked for in
// the playlist's own folder first and only then, as in an m3u file, in
// the folder being browsed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/M3u.h"

namespace playlist {

enum class PlaylistFormat { None, M3u, M3u8, Pls, Xspf };

// The format a path's ending names: ".m3u", ".m3u8", ".pls" or ".xspf" in
// any case; None for every other path.
PlaylistFormat PlaylistFormatOf(std::string_view path);

// What the user is told when a playlist file of this format cannot be
// opened: "Cannot open m3u file" for m3u and m3u8, "Cannot open pls file"
// for pls, "Cannot open xspf file" for XSPF (also when it is malformed).
std::string CannotOpenMessage(PlaylistFormat format);

// The song an m3u8 or pls entry names, or nullopt. The first of these
// that exists is taken:
//  1. where the entry says: a drive path as it is, an absolute host path
//     or a file:// URL through the drive map, a relative entry ('/' or '\'
//     as separators) in playlistFolder and then, as an m3u line, in
//     browseFolder;
//  2. the entry's last name in playlistFolder, then in browseFolder, for a
//     song that was moved.
// playlistFolder is the program path of the playlist's folder, ending in a
// separator. An entry that is a URL of any scheme but file:// (a radio
// stream) names no file and is left out. The song comes back in the
// program's plain form: '\' as separator, no "." or ".." parts.
std::optional<std::string> ResolveListedEntry(const std::string& entry,
                                              const std::string& playlistFolder,
                                              const std::string& browseFolder,
                                              const ExistsFn& exists);

// Every song of a playlist file's bytes, in order. playlistPath is the
// program path of the playlist file itself. An XSPF location that is no
// URL is a reference relative to the playlist: its %-escapes are decoded
// (the entry as written is tried after that), and of the locations of one
// track the first that names a song is taken. nullopt only for XSPF bytes
// that ReadXspfLocations refuses; every other file gives its songs.
std::optional<std::vector<std::string>> ReadPlaylistSongs(PlaylistFormat format,
                                                          std::string_view bytes,
                                                          const std::string& playlistPath,
                                                          const std::string& browseFolder,
                                                          const ExistsFn& exists);

// ReadPlaylistSongs with the songs looked for on up to threads threads at
// once: the entries are cut into runs, one a thread, each run looked for
// with a predicate of its own that makeExists gives on that thread (so a
// predicate that keeps a cache needs no lock). The songs, and nullopt, are
// exactly those ReadPlaylistSongs gives, in the same order; a playlist of
// fewer than a few thousand entries is read on the calling thread alone.
std::optional<std::vector<std::string>> ReadPlaylistSongsOnThreads(
    PlaylistFormat format, std::string_view bytes, const std::string& playlistPath,
    const std::string& browseFolder, const std::function<ExistsFn()>& makeExists, unsigned threads);

// "C:\Music\./sub\..\a.mp3" -> "C:\Music\a.mp3": '/' becomes '\', empty
// and "." parts go, ".." takes the part before it away but never the drive.
// A path without a drive letter and colon comes back unchanged.
std::string PlainProgramPath(const std::string& programPath);

}  // namespace playlist
