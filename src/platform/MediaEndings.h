#pragma once
// The endings of the sound files and playlists today's players keep, which
// the jukebox takes beside those of its own listing table: FLAC, Ogg
// (Vorbis, Opus), MPEG-4 and raw AAC, WavPack, and the m3u8, pls and XSPF
// playlists. All compare in any case. They live here, below every layer
// that tells songs by name: the listing and the command line, the folder
// queue, the cards and the now-playing title.

#include <string_view>

namespace platform {

// The song ending a name ends with: one of ".flac", ".ogg", ".oga",
// ".opus", ".m4a", ".aac" and ".wv", as the name spells it; empty when it
// ends with none of them.
std::string_view ModernSongEnding(std::string_view name);

// Whether a name ends with ".m3u8", ".pls" or ".xspf".
bool IsModernPlaylistName(std::string_view name);

}  // namespace platform
