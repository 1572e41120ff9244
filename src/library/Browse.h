#pragma once
// The browse model: what the cards list (the drives, or the subfolders,
// sound files and m3u playlists of one folder) and moving between places.
//
// Every function that takes a BrowseState expects the caller to hold
// state.lock: the page drawer reads the same state under that lock, so
// holding it for the whole call keeps the drawer from seeing a half-written
// list. None of them redraws anything; the caller asks for the redraw of the
// page (RedrawPage) after releasing the lock.
//
// The process's current directory is never changed: folders are read by
// their host path, and every path the program opens is completed explicitly.

#include <string>
#include <string_view>

#include "library/BrowseState.h"

namespace library {

// Fills state.browseList from index 0 with the entries of place and returns
// their number: the drives when place has fewer than three characters, else
// the subfolders and media files of the folder, sorted by BrowseLess, with
// state.onDisk saying for each whether it is a folder or a file (Unknown
// for drives). The list grows in steps of 100 and never shrinks; entries at
// the returned count and beyond keep older names. A folder that cannot be read gives 0
// and leaves the list untouched. state.entryCount is not changed: the
// caller stores the count. Caller holds state.lock.
int ListFolder(BrowseState& state, const std::string& place);

// Enters a drive entry (in the drive view) or a folder entry, remembering
// the page of the place left and recalling the page of the place entered.
// The volume tag is read anew for the place entered, so that a disc changed
// meanwhile gets its own. A place entered that has gone is left for the
// nearest one still there. Caller holds state.lock; redraw afterwards.
void EnterEntry(BrowseState& state, const std::string& text);

// Goes to any folder (a program path ending in a backslash), remembering
// the page of the place left (unless it has gone) and recalling the page of
// the folder, as entering it card by card would. Caller holds state.lock;
// redraw afterwards.
void BrowseTo(BrowseState& state, const std::string& folder);

// Goes to the parent folder, reading its volume tag anew, or from a drive's
// root to the drive view; on past parents that have gone, to the nearest one
// still there. Caller holds state.lock; redraw afterwards.
void GoUp(BrowseState& state);

// Whether a place can be browsed: the drive view always, a folder while it
// exists as a folder (its drive mapped and the folder there).
bool PlaceExists(const std::string& place);

// When the folder shown has gone (deleted, or its drive unplugged), moves to
// the nearest folder above it that is still there, at last the drive view,
// with the page remembered for it, and lists it. Nothing is remembered for
// the folders left, so a folder that comes back keeps its page. Returns
// whether it moved. EnterEntry and GoUp call it after their listing.
// Caller holds state.lock; redraw afterwards.
bool LeaveVanishedFolder(BrowseState& state);

// "%08x" of the serial number of the volume of path's drive; "00000000"
// when the path is shorter than three characters or the volume cannot be read.
std::string VolumeTagOf(const std::string& path);

// Start-up: the folder from the setting "SongPath" (or, when it has gone,
// the nearest folder above it that is still there; on a first start, with
// no "SongPath" stored, the user's music folder when it is there and the
// drive map reaches it, else the drive view), its volume tag, its
// remembered page, its listing, and the page clamped so that the last page
// of cardCount cards is full (or 0). Caller holds state.lock.
void StartBrowsing(BrowseState& state, int cardCount);

// Shutdown: stores "SongPath" and remembers the page of the current folder,
// unless that folder has gone.
// Caller holds state.lock.
void RememberOnShutdown(const BrowseState& state);

// Whether a file of this name is listed: it ends, ignoring case, with one of
// ".m3u", ".wma", ".mp3", ".mid", ".rmi", "midi", ".aif", "aifc", "aiff",
// ".snd", ".au", ".wav", or, after these, with one of the endings of today's
// songs and playlists (platform/MediaEndings.h): ".flac", ".ogg", ".oga",
// ".opus", ".m4a", ".aac", ".wv", ".m3u8", ".pls", ".xspf".
bool IsMediaName(std::string_view name);

// Whether a listed name is a playlist's: ".m3u", ".m3u8", ".pls" or ".xspf"
// in any case. Every other listed file is a song.
bool IsPlaylistName(std::string_view name);

// The listing order: byte by byte, A-Z compared as a-z and every other byte
// by its unsigned value; a prefix sorts first. Names equal but for case
// fall back to their raw bytes so that the order is always the same.
bool BrowseLess(std::string_view a, std::string_view b);

}  // namespace library
