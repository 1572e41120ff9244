// Playlists of other players: pls files and m3u8 files read into songs as
// Audacious and Qmmp write them, and the m3u8 export read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/DriveMap.h"
#include "playlist/M3u8Export.h"
#include "playlist/PlaylistFormat.h"
#include "playlist/Pls.h"
#include "support/TestSupport.h"

using namespace testsupport;
using playlist::PlaylistFormat;
using Lines = std::vector<std::string>;

namespace {

TEST(PlsEntries, FileKeysInNumberOrder) {
    struct Case {
        std::string bytes;
        Lines entries;
    };
    const Case cases[] = {
        // Qmmp's layout: title and length after each file, the count last.
        {"[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=215\nFile2=b.mp3\nTitle2=B\n"
         "Length2=-1\nNumberOfEntries=2\nVersion=2\n",
         {"/a.mp3", "b.mp3"}},
        // Windows line ends, and the numbers decide the order, not the lines.
        {"[playlist]\r\nNumberOfEntries=3\r\nFile3=c.mp3\r\nFile1=a.mp3\r\nFile10=j.mp3\r\n"
         "File2=b.mp3\r\n",
         {"a.mp3", "b.mp3", "c.mp3", "j.mp3"}},
        {"\xEF\xBB\xBF[playlist]\rfile1 = spaced name.mp3 \rFILE2=\tx.mp3\r",
         {"spaced name.mp3", "x.mp3"}},
        // Not entries: no number, more than a number, no value, no '='.
        {"File=a.mp3\nFile1x=b.mp3\nFile2=\nFile3\nFiles4=c.mp3\nFile 5=d.mp3\n"
         "File99999999999999999=e.mp3\nFile6=f=g.mp3\n",
         {"f=g.mp3"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(playlist::ReadPlsEntries(c.bytes), c.entries) << c.bytes;
}

TEST(PlaylistFormats, TheEndingDecides) {
    struct Case {
        const char* path;
        PlaylistFormat format;
    };
    const Case cases[] = {
        {"C:\\a.m3u", PlaylistFormat::M3u},       {"C:\\a.M3U8", PlaylistFormat::M3u8},
        {"C:\\a.pls", PlaylistFormat::Pls},       {"C:\\a.PlS", PlaylistFormat::Pls},
        {"C:\\a.mp3", PlaylistFormat::None},      {"C:\\a.m3u8.mp3", PlaylistFormat::None},
        {"C:\\apls", PlaylistFormat::None},       {".pls", PlaylistFormat::Pls},
        {"m3u8", PlaylistFormat::None},           {"", PlaylistFormat::None},
        {"C:\\a.xspf", PlaylistFormat::Xspf},     {"C:\\a.XSPF", PlaylistFormat::Xspf},
        {"C:\\a.xspf.wav", PlaylistFormat::None},
    };
    for (const Case& c : cases) EXPECT_EQ(playlist::PlaylistFormatOf(c.path), c.format) << c.path;
    EXPECT_EQ(playlist::CannotOpenMessage(PlaylistFormat::M3u8), "Cannot open m3u file");
    EXPECT_EQ(playlist::CannotOpenMessage(PlaylistFormat::Pls), "Cannot open pls file");
    EXPECT_EQ(playlist::CannotOpenMessage(PlaylistFormat::Xspf), "Cannot open xspf file");
}

TEST(PlaylistFormats, PlainProgramPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Music\\./Album/01 - Song.mp3", "C:\\Music\\Album\\01 - Song.mp3"},
        {"C:\\Music\\..\\..\\..\\a.mp3", "C:\\a.mp3"},
        {"C:\\Music\\\\a.mp3", "C:\\Music\\a.mp3"},
        {"C:/", "C:\\"},
        {"a/b.mp3", "a/b.mp3"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(playlist::PlainProgramPath(in), out) << in;
}

// The drive map shows a temporary folder as C:\. C:\Music holds the
// playlists and their songs; the jukebox browses C:\Elsewhere, so a song
// found there instead of beside the playlist shows the wrong folder won.
class OtherPlayersFiles : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
        for (const char* d : {"Music/Album", "Elsewhere", "Other"}) MakeDirs(root_.File(d));
        for (const char* f :
             {"Music/Album/01 - Song.wav", "Music/Ärger.wav", "Music/#1 Hit.wav", "Other/far.wav",
              "Elsewhere/moved.wav", "Music/beside.wav", "Elsewhere/beside.wav"})
            WriteFile(root_.File(f), "x");
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    Lines Songs(PlaylistFormat format, const std::string& bytes) {
        return playlist::ReadPlaylistSongs(format, bytes, "C:\\Music\\list", "C:\\Elsewhere\\",
                                           playlist::CachedProgramPathExists())
            .value();
    }

    ScopedConfigHome config_;
    TempDir root_;
};

TEST_F(OtherPlayersFiles, QmmpM3u8WithExtinfAndRelativeEntries) {
    const std::string bytes =
        "#EXTM3U\n"
        "#EXTINF:215,Band - Song\n"
        "Album/01 - Song.wav\n"
        "#EXTINF:-1,Ärger\n" +
        root_.File("Music/Ärger.wav") +
        "\n"
        "#EXTINF:12,Gone\n"
        "/nowhere/at all/moved.wav\n"
        "#EXTINF:1,beside\n"
        "beside.wav\n"
        "http://radio.example.com/beside.wav\n";
    EXPECT_EQ(Songs(PlaylistFormat::M3u8, bytes),
              (Lines{"C:\\Music\\Album\\01 - Song.wav", "C:\\Music\\Ärger.wav",
                     "C:\\Elsewhere\\moved.wav", "C:\\Music\\beside.wav"}));
}

TEST_F(OtherPlayersFiles, AudaciousM3u8OfFileUrls) {
    const std::string base = "file://" + root_.Path();
    const std::string bytes = base + "/Music/Album/01%20-%20Song.wav\n" + base +
                              "/Music/%C3%84rger.wav\n" + base + "/Music/%231%20Hit.wav\n";
    EXPECT_EQ(Songs(PlaylistFormat::M3u8, bytes),
              (Lines{"C:\\Music\\Album\\01 - Song.wav", "C:\\Music\\Ärger.wav",
                     "C:\\Music\\#1 Hit.wav"}));
}

TEST_F(OtherPlayersFiles, PlsFilesOfAudaciousAndQmmp) {
    // Audacious: the count first, a relative entry below the playlist's
    // folder and a URL for the song outside it.
    const std::string audacious =
        "[playlist]\nNumberOfEntries=2\nFile1=Album/01 - Song.wav\n"
        "File2=file://" +
        root_.File("Other/far.wav") + "\n";
    EXPECT_EQ(Songs(PlaylistFormat::Pls, audacious),
              (Lines{"C:\\Music\\Album\\01 - Song.wav", "C:\\Other\\far.wav"}));
    // Qmmp on Windows: CR LF, titles and lengths, a drive path that is
    // gone but whose song lies beside the playlist.
    const std::string qmmp =
        "[playlist]\r\nFile1=" + root_.File("Music/Ärger.wav") +
        "\r\nTitle1=Ärger\r\nLength1=3\r\nFile2=D:\\Music\\Album\\beside.wav\r\n"
        "Title2=b\r\nLength2=1\r\nFile3=./#1 Hit.wav\r\nNumberOfEntries=3\r\n"
        "Version=2\r\n";
    EXPECT_EQ(Songs(PlaylistFormat::Pls, qmmp),
              (Lines{"C:\\Music\\Ärger.wav", "C:\\Music\\beside.wav", "C:\\Music\\#1 Hit.wav"}));
}

TEST_F(OtherPlayersFiles, M3u8CommentLinesAreNeverSongs) {
    // Even where a file of that name exists beside the playlist.
    WriteFile(root_.File("Music/#EXTM3U"), "x");
    WriteFile(root_.File("Music/#EXTINF:-1,beside"), "x");
    EXPECT_EQ(Songs(PlaylistFormat::M3u8, "#EXTM3U\r\n#EXTINF:-1,beside\r\nbeside.wav\r\n"),
              (Lines{"C:\\Music\\beside.wav"}));
}

TEST_F(OtherPlayersFiles, ExportBytes) {
    const Lines entries = {"C:\\Music\\Album\\01 - Song.mp3",
                           "C:\\Music\\Ärger.mp3",
                           "C:\\Other\\far.mp3",
                           "C:\\Music\\#1 Hit.mp3",
                           "C:\\Music\\a:b.mp3",
                           "C:\\Music\\no ending",
                           "Q:\\Not mapped.mp3"};
    EXPECT_EQ(playlist::FormatM3u8(entries, root_.File("Music/list.m3u8")),
              "#EXTM3U\n"
              "#EXTINF:-1,01 - Song\n"
              "Album/01 - Song.mp3\n"
              "#EXTINF:-1,Ärger\n"
              "Ärger.mp3\n"
              "#EXTINF:-1,far\n" +
                  root_.File("Other/far.mp3") +
                  "\n"
                  "#EXTINF:-1,#1 Hit\n"
                  "./#1 Hit.mp3\n"
                  "#EXTINF:-1,a:b\n"
                  "./a:b.mp3\n"
                  "#EXTINF:-1,no ending\n"
                  "no ending\n"
                  "#EXTINF:-1,Not mapped\n"
                  "Q:\\Not mapped.mp3\n");
    EXPECT_EQ(playlist::FormatM3u8({}, root_.File("Music/list.m3u8")), "#EXTM3U\n");
    // Below the folder only counts at a folder boundary.
    EXPECT_EQ(playlist::FormatM3u8({"C:\\Music2\\x.mp3"}, root_.File("Music/list.m3u8")),
              "#EXTM3U\n#EXTINF:-1,x\n" + root_.File("Music2/x.mp3") + "\n");
}

TEST_F(OtherPlayersFiles, NamesThatCannotStandOnALineBecomeUrls) {
    const Lines entries = {"C:\\Music\\two\nlines.mp3", "C:\\Music\\caf\xE9.mp3"};
    EXPECT_EQ(playlist::FormatM3u8(entries, root_.File("Music/list.m3u8")),
              "#EXTM3U\n"
              "#EXTINF:-1,two lines\n"
              "file://" +
                  root_.File("Music/two%0Alines.mp3") +
                  "\n"
                  "#EXTINF:-1,caf\xEF\xBF\xBD\n"
                  "file://" +
                  root_.File("Music/caf%E9.mp3") + "\n");
}

TEST_F(OtherPlayersFiles, ExportReadBackQueuesTheSameSongs) {
    const Lines entries = {
        "C:\\Music\\Album\\01 - Song.wav",
        "C:\\Music\\Ärger.wav",
        "C:\\Other\\far.wav",
        "C:\\Music\\#1 Hit.wav",
        "C:\\Music\\two\nlines.wav",
        "C:\\Music\\caf\xE9.wav",
        "C:\\Music\\Ärger.wav",
    };
    WriteFile(root_.File("Music/two\nlines.wav"), "x");
    WriteFile(root_.File("Music/caf\xE9.wav"), "x");
    const std::string file = root_.File("Music/list.m3u8");
    ASSERT_TRUE(playlist::WriteM3u8(file, entries));
    const auto bytes = playlist::ReadFileBytes(file);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(playlist::ReadPlaylistSongs(PlaylistFormat::M3u8, *bytes, "C:\\Music\\list.m3u8",
                                          "C:\\Elsewhere\\", playlist::CachedProgramPathExists()),
              entries);
    // The playlist moved with the songs below it still finds them there,
    // the two written as absolute URLs by their names beside it; the song
    // from outside keeps its absolute path.
    std::filesystem::rename(root_.File("Music"), root_.File("Moved"));
    EXPECT_EQ(playlist::ReadPlaylistSongs(PlaylistFormat::M3u8, *bytes, "C:\\Moved\\list.m3u8",
                                          "C:\\Elsewhere\\", playlist::CachedProgramPathExists()),
              (Lines{"C:\\Moved\\Album\\01 - Song.wav", "C:\\Moved\\Ärger.wav",
                     "C:\\Other\\far.wav", "C:\\Moved\\#1 Hit.wav", "C:\\Moved\\two\nlines.wav",
                     "C:\\Moved\\caf\xE9.wav", "C:\\Moved\\Ärger.wav"}));
    // Qt's clean-up of the temporary folder cannot name a file whose name
    // is not UTF-8.
    std::filesystem::remove_all(root_.File("Moved"));
}

TEST_F(OtherPlayersFiles, ExportThatCannotBeWrittenLeavesEverythingAsItWas) {
    EXPECT_FALSE(playlist::WriteM3u8(root_.File("NoSuchFolder/list.m3u8"), {"C:\\Music\\a.mp3"}));
    // A folder in the playlist's place cannot be replaced by a file.
    MakeDirs(root_.File("Music/list.m3u8/inside"));
    EXPECT_FALSE(playlist::WriteM3u8(root_.File("Music/list.m3u8"), {"C:\\Music\\a.mp3"}));
    EXPECT_TRUE(std::filesystem::is_directory(root_.File("Music/list.m3u8/inside")));
    for (const auto& e : std::filesystem::directory_iterator(root_.File("Music")))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

namespace {

// Songs looked for on several threads are those of the one-thread reading,
// in its order, for every format: long lists (cut into runs) and short ones,
// with songs beside the playlist, moved songs, missing ones and streams.
TEST_F(OtherPlayersFiles, SongsLookedForOnThreadsAreThoseOfOneThreadInOrder) {
    const Lines kinds = {"beside.wav",
                         "Album/01 - Song.wav",
                         "/nowhere/moved.wav",
                         "gone.wav",
                         "http://radio.example.com/beside.wav",
                         "../Other/far.wav"};
    for (const int length : {7, 20011}) {
        std::string m3u, m3u8 = "#EXTM3U\n", pls = "[playlist]\n", xspf;
        xspf =
            "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
            "<trackList>";
        for (int i = 0; i < length; ++i) {
            const std::string& entry = kinds[static_cast<size_t>(i * 7 % 6)];
            std::string backslashed = entry;
            std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
            m3u += (entry[0] == 'h' ? entry : backslashed) + "\r\n";
            m3u8 += "#EXTINF:1,x\n" + entry + "\n";
            pls += "File" + std::to_string(i + 1) + "=" + entry + "\n";
            xspf += "<track><location>" + (entry[0] == '/' ? "file://" + entry : entry) +
                    "</location><location>beside.wav</location></track>";
        }
        xspf += "</trackList></playlist>";
        const std::pair<PlaylistFormat, std::string> lists[] = {
            {PlaylistFormat::M3u, m3u},
            {PlaylistFormat::M3u8, m3u8},
            {PlaylistFormat::Pls, pls},
            {PlaylistFormat::Xspf, xspf},
            {PlaylistFormat::Xspf, "<playlist><trackList>"},
        };
        for (const auto& [format, bytes] : lists) {
            SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " of " +
                         std::to_string(length));
            const auto one =
                playlist::ReadPlaylistSongs(format, bytes, "C:\\Music\\list", "C:\\Elsewhere\\",
                                            playlist::CachedProgramPathExists());
            for (const unsigned threads : {1u, 4u}) {
                EXPECT_EQ(playlist::ReadPlaylistSongsOnThreads(
                              format, bytes, "C:\\Music\\list", "C:\\Elsewhere\\",
                              [] { return playlist::CachedProgramPathExists(); }, threads),
                          one)
                    << threads << " threads";
            }
            if (one && length > 7) {
                EXPECT_GT(one->size(), static_cast<size_t>(length) / 3);
            }
        }
    }
}

}  // namespace
