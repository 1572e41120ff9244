// Fuzzes the m3u reader: the lines of arbitrary bytes, writing them out and
// reading them back, and the songs they name, looked up in a real folder
// tree that the drive map makes drive C:.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/DriveMap.h"
#include "playlist/M3u.h"

namespace {

const std::string kBrowseFolder = "C:\\Music\\";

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
    drives::ReloadDriveMap();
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

    for (const std::string& line : lines) playlist::HostPathFromFileUrl(line);

    // Every song found exists, and the folder cache finds what a lookup of
    // each path on its own finds.
    const auto songs =
        playlist::ReadM3uSongs(bytes, kBrowseFolder, playlist::CachedProgramPathExists());
    const auto plain = playlist::ReadM3uSongs(bytes, kBrowseFolder, playlist::ProgramPathExists);
    FUZZ_CHECK(songs == plain, "cached and plain lookups agree");
    FUZZ_CHECK(songs.size() <= lines.size());
    for (const std::string& song : songs) {
        FUZZ_CHECK(playlist::ProgramPathExists(song), song);
        FUZZ_CHECK(song.find('\0') == std::string::npos, "a song path holds no zero byte");
    }
    return 0;
}
