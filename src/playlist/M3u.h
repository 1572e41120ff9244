#pragma once
// m3u playlist files: reading them into songs and writing the play list out.
//
// The reader works on bytes in memory; ReadFileBytes is the thin file edge.
// Entries are program paths (C:\Music\a.mp3); files are looked up through
// the drive map.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace playlist {

// Whether a file or folder exists at a program path.
using ExistsFn = std::function<bool(const std::string& programPath)>;

// The lines of an m3u file. A carriage return or a line feed ends a line (so
// CR LF, LF alone and CR alone all work), the end of the bytes ends the last
// line, and empty lines are left out. A UTF-8 byte order mark at the very
// start is skipped. Nothing else is special: no trimming, and a line that
// starts with '#' is returned like any other. Lines of any length are whole.
std::vector<std::string> ReadM3uLines(std::string_view bytes);

// The song a line names, or nullopt when it names nothing that exists.
// A line whose second character is not ':' is relative: it is looked for in
// playlistFolder (the folder holding the m3u file, ending in '\'; empty when
// unknown) first, then in browseFolder. When the path does not exist, the
// name after its last '\' is looked for in browseFolder. A file:// URL and
// an absolute host path (/home/me/a.mp3) are first turned into program
// paths.
std::optional<std::string> ResolveM3uEntry(const std::string& line,
                                           const std::string& playlistFolder,
                                           const std::string& browseFolder, const ExistsFn& exists);

// Every song of an m3u file's bytes, in order, resolved as above.
std::vector<std::string> ReadM3uSongs(std::string_view bytes, const std::string& playlistFolder,
                                      const std::string& browseFolder, const ExistsFn& exists);

// The bytes WriteM3u puts into the file: each entry followed by CR LF; with
// pathInList off, an entry whose last '\' is past its first character is
// cut to the name after that '\'. An entry whose text to be written holds a
// carriage return or a line feed would be read back as two songs, neither of
// them the one saved: it is left out, and added to leftOut when given.
std::string FormatM3u(const std::vector<std::string>& entries, bool pathInList,
                      std::vector<std::string>* leftOut = nullptr);

// Writes FormatM3u's bytes to hostFile. The bytes go to a temporary file in
// the same folder first, which replaces hostFile only once it is completely
// written and flushed to disk. Returns false, leaving any existing hostFile
// as it was, when the file cannot be created or written. The entries left
// out for their line breaks go to leftOut, whether or not the file was
// written.
bool WriteM3u(const std::string& hostFile, const std::vector<std::string>& entries, bool pathInList,
              std::vector<std::string>* leftOut = nullptr);

// The largest playlist file read. A longer one cannot be a list of songs a
// person made, and a sparse file can claim more bytes than there is memory.
inline constexpr size_t kMaxPlaylistBytes = size_t{64} << 20;

// The whole content of a host file, or nullopt when it cannot be opened or
// read (a folder, a FIFO, a missing file, no permission) or holds more than
// kMaxPlaylistBytes (at the open, or while it is read: it may grow). The
// reading is platform::ReadRegularFile's, which never blocks on the open and
// here writes nothing to standard error.
std::optional<std::string> ReadFileBytes(const std::string& hostFile);

// A file or folder exists at a program path (drive map, then stat).
bool ProgramPathExists(const std::string& programPath);

// The same check for many paths in a row, as an m3u file gives them: the
// host folder of the last folder asked about is kept, so that a playlist of
// songs in one folder maps that folder once instead of once per song.
ExistsFn CachedProgramPathExists();

}  // namespace playlist
