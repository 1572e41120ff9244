// Fuzzes the playlist readers: the m3u lines of arbitrary bytes, writing
// them out and reading them back, the pls entries, and the songs that the
// same bytes name as an m3u, m3u8 or pls file, looked up in a real folder
// tree that the drive map makes drive C:.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/DriveMap.h"
#include "platform/FileUrl.h"
#include "playlist/M3u.h"
#include "playlist/PlaylistFormat.h"
#include "playlist/Pls.h"

namespace {

const std::string kBrowseFolder = "C:\\Music\\";
const std::string kPlaylistFolder = "C:\\Music\\Rock\\";
const std::string kPlaylistPath = kPlaylistFolder + "list";

// Every song found exists and holds no zero byte, past which the file
// system would look for another file.
void CheckSongs(const std::vector<std::string>& songs) {
    for (const std::string& song : songs) {
        FUZZ_CHECK(song.find('\0') == std::string::npos, "a song path holds no zero byte");
        FUZZ_CHECK(playlist::ProgramPathExists(song), song);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Drive C: is a small tree of its own: a.mp3 at the top, b.mp3 in the
    // browse folder and c.mp3 below it.
    auto& home = fuzzsupport::Home();
    const std::string c = home.Root() + "/c";
    std::filesystem::create_directories(c + "/Music/Rock");
    fuzzsupport::WriteFile(c + "/a.mp3", "");
    fuzzsupport::WriteFile(c + "/Music/b.mp3", "");
    fuzzsupport::WriteFile(c + "/Music/Rock/c.mp3", "");
    fuzzsupport::WriteFile(home.ConfigFolder() + "/drives.conf", "C: fixed 1234abcd " + c + "\n");
    platform::drives::ReloadDriveMap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = playlist::ReadM3uLines(bytes);

    size_t total = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, line);
        total += line.size() + 1;
    }
    FUZZ_CHECK(total <= size + 1, "lines hold no more than the bytes");

    // What the writer makes of the lines reads back as the same lines (a
    // second byte order mark at the start would be taken as one).
    if (lines.empty() || lines[0].compare(0, 3, "\xEF\xBB\xBF") != 0)
        FUZZ_CHECK(playlist::ReadM3uLines(playlist::FormatM3u(lines, true)) == lines);

    for (const std::string& line : lines) platform::HostPathFromFileUrl(line);

    // Every song found exists, and the folder cache finds what a lookup of
    // each path on its own finds.
    const auto songs = playlist::ReadM3uSongs(bytes, kPlaylistFolder, kBrowseFolder,
                                              playlist::CachedProgramPathExists());
    const auto plain =
        playlist::ReadM3uSongs(bytes, kPlaylistFolder, kBrowseFolder, playlist::ProgramPathExists);
    FUZZ_CHECK(songs == plain, "cached and plain lookups agree");
    FUZZ_CHECK(songs.size() <= lines.size());
    CheckSongs(songs);

    // The same bytes as the other players' playlists.
    for (const std::string& entry : playlist::ReadPlsEntries(bytes)) {
        FUZZ_CHECK(!entry.empty());
        FUZZ_CHECK(entry.find_first_of("\r\n") == std::string::npos, entry);
    }
    using playlist::PlaylistFormat;
    FUZZ_CHECK(playlist::ReadPlaylistSongs(PlaylistFormat::M3u, bytes, kPlaylistPath + ".m3u",
                                           kBrowseFolder, playlist::ProgramPathExists)
                       .value() == songs,
               "an m3u file reads as it always did");
    for (PlaylistFormat format : {PlaylistFormat::M3u8, PlaylistFormat::Pls}) {
        const std::string path = kPlaylistPath + (format == PlaylistFormat::Pls ? ".pls" : ".m3u8");
        CheckSongs(playlist::ReadPlaylistSongs(format, bytes, path, kBrowseFolder,
                                               playlist::CachedProgramPathExists())
                       .value());
    }
    return 0;
}
