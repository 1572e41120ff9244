#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "platform/DriveMap.h"
#include "playlist/M3u.h"
#include "support/TestSupport.h"

using namespace testsupport;
using playlist::ReadM3uLines;
using Lines = std::vector<std::string>;

namespace {

TEST(M3uLines, LineEnds) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"a.mp3\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}},
        {"a.mp3\r\nb.mp3", {"a.mp3", "b.mp3"}},  // the last line needs no line end
        {"a.mp3\rb.mp3\r", {"a.mp3", "b.mp3"}},
        {"a.mp3\nb.mp3\n", {"a.mp3", "b.mp3"}},  // line feeds alone end lines too
        {"a.mp3\r\n\r\n\nb.mp3", {"a.mp3", "b.mp3"}},
        {"\xEF\xBB\xBF"
         "a.mp3\r\n",
         {"a.mp3"}},
        {"a.mp3\r\n\xEF\xBB\xBF"
         "b.mp3",
         {"a.mp3",
          "\xEF\xBB\xBF"
          "b.mp3"}},  // only at the start
        {" #EXTM3U \r\n\tx y\r\n", {" #EXTM3U ", "\tx y"}},
        {"", {}},
        {"\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadM3uLines(c.bytes), c.lines) << c.bytes;
}

TEST(M3uLines, LongLineIsReadWhole) {
    const std::string longLine = "C:\\" + std::string(4997, 'x');
    ASSERT_EQ(longLine.size(), 5000u);
    EXPECT_EQ(ReadM3uLines("a.mp3\r\n" + longLine + "\r\nb.mp3\r\n"),
              (Lines{"a.mp3", longLine, "b.mp3"}));
}

TEST(M3uResolve, CompletionAndFallbackByName) {
    const std::set<std::string> present = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3",
                                           "D:\\Other\\c.mp3", "C:\\Music\\d.mp3"};
    const playlist::ExistsFn exists = [&](const std::string& p) { return present.count(p) > 0; };
    struct Case {
        std::string line;
        std::optional<std::string> song;
    };
    const Case cases[] = {
        {"a.mp3", "C:\\Music\\a.mp3"},
        {"D:\\Other\\c.mp3", "D:\\Other\\c.mp3"},
        {"D:\\Old\\b.mp3", "C:\\Music\\b.mp3"},  // gone from D:, found by name
        {"\\\\server\\share\\d.mp3",
         "C:\\Music\\d.mp3"},  // no drive colon: completed, then by name
        {"Sub\\a.mp3", "C:\\Music\\a.mp3"},
        {"#EXTINF:12,Title", std::nullopt},
        {"missing.mp3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playlist::ResolveM3uEntry(c.line, "C:\\Music\\", "C:\\Music\\", exists), c.song)
            << c.line;
}

// A playlist opened from another folder than the one browsed (dropped on the
// window) finds its relative names beside itself first.
TEST(M3uResolve, RelativeNamesLookBesideThePlaylistFirst) {
    const std::set<std::string> present = {"D:\\Lists\\a.mp3", "D:\\Lists\\Sub\\b.mp3",
                                           "C:\\Music\\a.mp3", "C:\\Music\\c.mp3",
                                           "C:\\Music\\e.mp3"};
    const playlist::ExistsFn exists = [&](const std::string& p) { return present.count(p) > 0; };
    struct Case {
        std::string line;
        std::optional<std::string> song;
    };
    const Case cases[] = {
        {"a.mp3", "D:\\Lists\\a.mp3"},  // beside the playlist wins over the browsed folder
        {"Sub\\b.mp3", "D:\\Lists\\Sub\\b.mp3"},
        {"c.mp3", "C:\\Music\\c.mp3"},           // not beside it: the browsed folder, as before
        {"Gone\\e.mp3", "C:\\Music\\e.mp3"},     // then by name in the browsed folder
        {"D:\\Old\\c.mp3", "C:\\Music\\c.mp3"},  // absolute names are not looked for beside it
        {"D:\\Lists\\a.mp3", "D:\\Lists\\a.mp3"},
        {"Sub\\missing.mp3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playlist::ResolveM3uEntry(c.line, "D:\\Lists\\", "C:\\Music\\", exists), c.song)
            << c.line;
    // Without a playlist folder the browsed folder is all there is.
    EXPECT_EQ(playlist::ResolveM3uEntry("a.mp3", "", "C:\\Music\\", exists), "C:\\Music\\a.mp3");
}

TEST(M3uFormat, EntriesWithAndWithoutPaths) {
    const Lines entries = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"};
    const std::string shortForm = playlist::FormatM3u(entries, false);
    EXPECT_EQ(shortForm, "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(shortForm.size(), 14u);
    EXPECT_EQ(playlist::FormatM3u(entries, true), "C:\\Music\\a.mp3\r\nC:\\Music\\b.mp3\r\n");
    // A backslash at the very start is not a folder to cut off.
    EXPECT_EQ(playlist::FormatM3u({"\\a.mp3", "plain.mp3"}, false), "\\a.mp3\r\nplain.mp3\r\n");
    EXPECT_EQ(playlist::FormatM3u({}, false), "");
}

TEST(M3uFormat, EntriesWithALineBreakAreLeftOutAndNamed) {
    // Such names come from drops of file:// URLs holding %0A or %0D.
    const Lines entries = {"C:\\Music\\a.mp3", "C:\\Music\\two\nlines.mp3", "C:\\Music\\cr\r.mp3",
                           "C:\\Break\nHere\\b.mp3"};
    for (bool pathInList : {true, false}) {
        SCOPED_TRACE(pathInList ? "full paths" : "names only");
        Lines leftOut;
        const std::string bytes = playlist::FormatM3u(entries, pathInList, &leftOut);
        if (pathInList) {
            EXPECT_EQ(bytes, "C:\\Music\\a.mp3\r\n");
            EXPECT_EQ(leftOut, (Lines{entries[1], entries[2], entries[3]}));
        } else {
            // Only the name is written, so a break in the folder does no harm.
            EXPECT_EQ(bytes, "a.mp3\r\nb.mp3\r\n");
            EXPECT_EQ(leftOut, (Lines{entries[1], entries[2]}));
        }
        // What was written reads back as exactly the entries that were kept.
        EXPECT_EQ(playlist::ReadM3uLines(bytes).size(), entries.size() - leftOut.size());
    }
}

// Files in a temporary folder that the drive map shows as C:\.
class M3uFiles : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
        MakeDirs(root_.File("Music"));
        MakeDirs(root_.File("Old"));
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }
    std::vector<std::string> Songs(const std::string& bytes) {
        return playlist::ReadM3uSongs(bytes, "C:\\Music\\", "C:\\Music\\",
                                      playlist::ProgramPathExists);
    }

    ScopedConfigHome config_;
    TempDir root_;
};

TEST_F(M3uFiles, RelativeAndMovedEntries) {
    WriteFile(root_.File("Music/a.mp3"), "x");
    WriteFile(root_.File("Music/b.mp3"), "x");
    EXPECT_EQ(Songs("a.mp3\r\n\r\nD:\\Old\\b.mp3\r\n"),
              (Lines{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}));
    // A folder counts as existing, as it does for the file status check.
    MakeDirs(root_.File("Music/Live"));
    EXPECT_EQ(Songs("Live\r\nnothing.mp3"), (Lines{"C:\\Music\\Live"}));
}

TEST_F(M3uFiles, HostPathsAndFileUrls) {
    WriteFile(root_.File("Old/my song.mp3"), "x");
    WriteFile(root_.File("Music/gone.mp3"), "x");
    const std::string host = root_.File("Old/my song.mp3");
    const std::string url = "file://" + root_.File("Old/my%20song.mp3");
    const auto program = platform::drives::ToProgramPath(host);
    ASSERT_TRUE(program.has_value());
    // An absolute host path that is gone is still found by name in the
    // folder being browsed.
    EXPECT_EQ(Songs(host + "\n" + url + "\n" + root_.File("Old/gone.mp3") + "\n"),
              (Lines{*program, *program, "C:\\Music\\gone.mp3"}));
}

TEST_F(M3uFiles, AZeroByteInAnEntryNamesNoFile) {
    // The file system would stop reading the path at the zero byte and find
    // a.mp3, which is not the file the entry names.
    WriteFile(root_.File("Music/a.mp3"), "x");
    const std::string entry("a.mp3\0.wav", 10);
    EXPECT_EQ(Songs(entry + "\r\n"), Lines{});
    EXPECT_FALSE(playlist::ProgramPathExists("C:\\Music\\" + entry));
    EXPECT_FALSE(playlist::CachedProgramPathExists()("C:\\Music\\" + entry));
    EXPECT_EQ(Songs("a.mp3\r\n"), Lines{"C:\\Music\\a.mp3"});
}

TEST_F(M3uFiles, CachedCheckAgreesWithThePlainOne) {
    WriteFile(root_.File("Music/a.mp3"), "x");
    WriteFile(root_.File("Old/b.mp3"), "x");
    WriteFile(root_.File("top.mp3"), "x");
    const auto cached = playlist::CachedProgramPathExists();
    const std::string paths[] = {
        "C:\\Music\\a.mp3",
        "C:\\Music\\b.mp3",
        "C:\\Old\\b.mp3",
        "C:\\Music\\a.mp3",
        "C:\\Music\\..\\Old\\b.mp3",
        "C:\\Music\\..",
        "C:\\Music\\.",
        "C:/Old/b.mp3",
        "C:\\top.mp3",
        "C:top.mp3",
        "C:\\Music\\",
        "Q:\\Music\\a.mp3",
        "a.mp3",
        "C:\\Music\\a.mp3",
    };
    for (const std::string& p : paths) EXPECT_EQ(cached(p), playlist::ProgramPathExists(p)) << p;
    EXPECT_TRUE(cached("C:\\Music\\..\\Old\\b.mp3"));
    EXPECT_FALSE(cached("Q:\\Music\\a.mp3"));
}

TEST_F(M3uFiles, WriteReplacesTheFileCompletely) {
    const std::string file = root_.File("Music/list.m3u");
    WriteFile(file, "an older and much longer playlist text\r\n");
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ASSERT_TRUE(playlist::WriteM3u(file, {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3"}, false));
    EXPECT_EQ(ReadFile(file), "a.mp3\r\nb.mp3\r\n");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    ASSERT_TRUE(playlist::WriteM3u(file, {}, true));
    EXPECT_EQ(ReadFile(file), "");
    int others = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_.File("Music")))
        others += e.path().filename() != "list.m3u";
    EXPECT_EQ(others, 0) << "a temporary file was left behind";
}

TEST_F(M3uFiles, FailedWriteLeavesTheOldFile) {
    const std::string file = root_.File("Music/list.m3u");
    const std::string old = "C:\\Music\\keep.mp3\r\n";
    WriteFile(file, old);
    EXPECT_FALSE(playlist::WriteM3u(root_.File("NoSuchFolder/list.m3u"), {"C:\\a.mp3"}, true));

    // A file size limit makes the write fail part-way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = playlist::WriteM3u(file, Lines(50, "C:\\Music\\some song.mp3"), true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(file), old);
    int others = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_.File("Music")))
        others += e.path().filename() != "list.m3u";
    EXPECT_EQ(others, 0) << "the partial temporary file was left behind";
}

// A refused playlist is told to the user by the caller's "Cannot open"
// warning alone: nothing goes to standard error.
TEST_F(M3uFiles, ReadFileBytesRefusesWhatIsNotAFile) {
    WriteFile(root_.File("Music/x.m3u"), "a\r\nb");
    ASSERT_EQ(testsupport::Run("mkfifo '" + root_.File("Music/pipe.m3u") + "'"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(playlist::ReadFileBytes(root_.File("Music/x.m3u")), "a\r\nb");
    EXPECT_FALSE(playlist::ReadFileBytes(root_.File("Music")).has_value());
    EXPECT_FALSE(playlist::ReadFileBytes(root_.File("Music/none.m3u")).has_value());
    EXPECT_FALSE(playlist::ReadFileBytes(root_.File("Music/pipe.m3u")).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Files that claim more than a playlist can hold: sparse ones, at the bound
// and one byte past it, and one larger than memory.
TEST_F(M3uFiles, ReadFileBytesRefusesFilesPastTheBound) {
    const struct {
        const char* name;
        off_t size;
        bool read;
    } cases[] = {
        {"Music/at.m3u", static_cast<off_t>(playlist::kMaxPlaylistBytes), true},
        {"Music/past.m3u", static_cast<off_t>(playlist::kMaxPlaylistBytes) + 1, false},
        {"Music/huge.m3u", off_t{100} << 30, false},
    };
    for (const auto& c : cases) {
        const std::string file = root_.File(c.name);
        WriteFile(file, "a\r\n");
        ASSERT_EQ(::truncate(file.c_str(), c.size), 0) << c.name;
        testing::internal::CaptureStderr();
        const auto bytes = playlist::ReadFileBytes(file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_EQ(bytes.has_value(), c.read) << c.name;
        if (bytes) {
            EXPECT_EQ(bytes->size(), playlist::kMaxPlaylistBytes);
            EXPECT_EQ(bytes->substr(0, 4), std::string("a\r\n\0", 4));
        }
        ::unlink(file.c_str());
    }
}

}  // namespace
