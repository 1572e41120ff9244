/*
 * Runs folder browsing against real temporary folders that a written drive map presents as C: and
 * D:. Tests lay out files under host paths, call the library with program paths such as C:\Music\,
 * and check the names, place, volume tag and page held in a BrowseState. Two things outlive a
 * state and are read back through settings and folder memory: the page last left in a folder, kept
 * per path and volume tag, and the "SongPath" setting, which says where the next start opens. A
 * changed drive map is reloaded before paths are looked up, and the state's lock is held by the
 * caller around calls that work on the state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "library/Browse.h"
#include "library/FolderMemory.h"
#include "platform/DriveMap.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace testsupport;
using library::BrowseState;
using Names = std::vector<std::string>;

namespace {

// The list's storage is longer than the listing it holds, so entryCount alone marks where the
// valid names end.
Names Valid(const BrowseState& s) {
    return Names(s.browseList.begin(), s.browseList.begin() + s.entryCount);
}

// A fresh registry and a drive map in which C: (serial 1a2b3c4d) is a
// temporary folder and D: (serial cafe0001) another.
class Browse : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is written before it is reloaded, so that the paths of this test's own temporary
        // folders are the ones in force when the test body starts.
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + c_.Path() + "\nD: cdrom cafe0001 " +
                              d_.Path() + "\n");
        platform::drives::ReloadDriveMap();
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }
    // Takes the lock for itself, so a test that already holds state_.lock calls
    // library::ListFolder directly instead. It does not set browseFolder or volumeTag, which a
    // test fills in where it needs them.
    int List(const std::string& place) {
        std::lock_guard guard(state_.lock);
        // ListFolder returns the number of names and the caller stores it; names and count agree
        // only after this assignment.
        state_.entryCount = library::ListFolder(state_, place);
        return state_.entryCount;
    }
    void Files(const std::string& folder, const Names& names) {
        MakeDirs(folder);
        for (const auto& n : names) WriteFile(folder + "/" + n, "");
    }

    ScopedConfigHome config_;
    TempDir c_, d_;
    BrowseState state_;
};

TEST_F(Browse, FolderListingOrderAndFilter) {
    MakeDirs(c_.File("Music/Rock"));
    // Five of the six entries are listed, as notes.txt has no known ending. Folders get no place
    // of their own: Rock sorts among the files and ends up last only because of its letter.
    Files(c_.File("Music"), {"ballad.WAV", "Intro.mp3", "notes.txt", "_top.mid", "2000.wma"});
    EXPECT_EQ(List("C:\\Music\\"), 5);
    EXPECT_EQ(Valid(state_), (Names{"2000.wma", "_top.mid", "ballad.WAV", "Intro.mp3", "Rock"}));
    // Storage grows in steps of a hundred, so 5 names take 100 places;
    // ShorterListingKeepsStorageAndCount shows 250 names taking 300.
    EXPECT_EQ(state_.browseList.size(), 100u);
}

TEST_F(Browse, WhichNamesAreListed) {
    // Of these, song.mp3x, h.mp, au and noending must be dropped. The match is on the whole end of
    // the name in any case. An ending normally needs its dot, so a bare "au" fails, but "midi" is
    // accepted without one and lets xmidi through.
    Files(c_.File("All"),
          {"sound.au", "song.mp3x", ".hidden.mp3", "x.midi", "xmidi", "a.AIFC", "b.aiff", "c.Aif",
           "d.SND", "e.rmi", "f.M3U", "g.wav", "h.mp", "au", "noending"});
    // Folders are listed whatever they are called, with a leading dot or with something that looks
    // like an ending.
    MakeDirs(c_.File("All/.secret"));
    MakeDirs(c_.File("All/Album.2000"));
    MakeDirs(c_.File("Elsewhere"));
    // Links are followed to learn their kind but judged by their own names: Linked counts as a
    // folder, link.mp3 as a file, and link.txt is dropped although it points to a song.
    std::filesystem::create_directory_symlink(c_.File("Elsewhere"), c_.File("All/Linked"));
    std::filesystem::create_symlink(c_.File("All/g.wav"), c_.File("All/link.mp3"));
    std::filesystem::create_symlink(c_.File("All/g.wav"), c_.File("All/link.txt"));
    List("C:\\All\\");
    EXPECT_EQ(Valid(state_), (Names{".hidden.mp3", ".secret", "a.AIFC", "Album.2000", "b.aiff",
                                    "c.Aif", "d.SND", "e.rmi", "f.M3U", "g.wav", "link.mp3",
                                    "Linked", "sound.au", "x.midi", "xmidi"}));
    // Beside each name, what it is on disk, whatever the name suggests.
    using library::OnDisk;
    // onDisk runs parallel to browseList, with the same index for the same entry, so it is cut at
    // entryCount too.
    const std::vector<OnDisk> kinds(state_.onDisk.begin(),
                                    state_.onDisk.begin() + state_.entryCount);
    EXPECT_EQ(kinds, (std::vector<OnDisk>{
                         OnDisk::File, OnDisk::Folder, OnDisk::File, OnDisk::Folder, OnDisk::File,
                         OnDisk::File, OnDisk::File, OnDisk::File, OnDisk::File, OnDisk::File,
                         OnDisk::File, OnDisk::Folder, OnDisk::File, OnDisk::File, OnDisk::File}));
    // Both arrays must grow together, or an index valid in one could lie outside the other.
    EXPECT_EQ(state_.onDisk.size(), state_.browseList.size());
    List("");
    EXPECT_EQ(state_.onDisk[0], OnDisk::Unknown) << "drives are told by their names";
}

TEST_F(Browse, TodaysEndingsAreListedAmongTheOldOnesInTheOneOrder) {
    // Seven of these twenty names must be dropped. Only the last ending counts, so song.flac.txt
    // fails; longer endings such as .wvx and .xspf8 do not match their beginnings; and wv and
    // xflac lack the dot.
    Files(c_.File("Now"),
          {"b.FLAC", "a.wav",  "c.ogg",   "c.oga", "d.Opus", "e.m4a", "f.aac",
           "g.wv",   "h.m3u8", "h.m3u",   "i.PLS", "j.xspf", "k.mp3", "song.flac.txt",
           "l.wvx",  "m.mp4",  "n.xspf8", "wv",    "xflac",  "o.ogg~"});
    List("C:\\Now\\");
    EXPECT_EQ(Valid(state_), (Names{"a.wav", "b.FLAC", "c.oga", "c.ogg", "d.Opus", "e.m4a", "f.aac",
                                    "g.wv", "h.m3u", "h.m3u8", "i.PLS", "j.xspf", "k.mp3"}));
    struct PlaylistCase {
        const char* name;
        bool playlist;
    };
    // The last ending decides here as well: a.m3u.mp3 is a song. The first element names its type
    // so that the type of the whole braced list can be deduced.
    for (const PlaylistCase c : {PlaylistCase{"a.m3u", true},
                                 {"a.M3U8", true},
                                 {"a.pls", true},
                                 {"a.XSPF", true},
                                 {"a.flac", false},
                                 {"a.wav", false},
                                 {"a.m3u.mp3", false}})
        EXPECT_EQ(library::IsPlaylistName(c.name), c.playlist) << c.name;
}

TEST(BrowseOrder, ByteWiseIgnoringCaseOfAToZOnly) {
    EXPECT_TRUE(library::BrowseLess("ab", "abc"));  // a prefix first
    EXPECT_FALSE(library::BrowseLess("abc", "ab"));
    EXPECT_TRUE(library::BrowseLess("B", "c"));
    // 'Z' is 0x5a, below '_' (0x5f), but compares as 'z' (0x7a), above it.
    EXPECT_TRUE(library::BrowseLess("_", "Z"));
    EXPECT_FALSE(library::BrowseLess("Z", "_"));
    EXPECT_TRUE(library::BrowseLess("2", "_"));
    // The first byte of this name is 0xC3, 195 when unsigned. Compared as a signed char it would
    // be -61 and sort before every ASCII letter.
    EXPECT_TRUE(library::BrowseLess("z", "\xC3\xA9"));  // bytes above 127 are unsigned
    EXPECT_TRUE(library::BrowseLess("[", "A"));         // '[' stays 0x5b, below 'a'
    EXPECT_FALSE(library::BrowseLess("a", "["));
    // Names that differ only in case must still have an order, exactly one of them coming first,
    // since a case-sensitive file system can hold both in one folder. Which one comes first is
    // left open here.
    EXPECT_NE(library::BrowseLess("Abc", "abc"), library::BrowseLess("abc", "Abc"));
}

TEST_F(Browse, DriveView) {
    config_.WriteDriveMap("A: removable auto /nonexistent-floppy\nC: fixed 1a2b3c4d " + c_.Path() +
                          "\nD: cdrom cafe0001 " + d_.Path() +
                          "\nE: remote auto /nonexistent-share\n");
    // SetUp has already loaded a map with two drives, so the rewritten one needs a reload of its
    // own.
    platform::drives::ReloadDriveMap();
    EXPECT_EQ(List(""), 4);
    // The two drives whose folders do not exist are listed all the same, by their bare letters.
    EXPECT_EQ(Valid(state_), (Names{"A:", "C: (Fixed drive)", "D: (CD drive)", "E:"}));

    std::lock_guard guard(state_.lock);
    // Only the drive letter of the entry goes into the path: "D: (CD drive)" becomes D:\, and the
    // description is left out.
    library::EnterEntry(state_, "D: (CD drive)");
    EXPECT_EQ(state_.browseFolder, "D:\\");
    EXPECT_EQ(state_.volumeTag, "cafe0001");
}

TEST_F(Browse, VolumeTags) {
    EXPECT_EQ(library::VolumeTagOf(""), "00000000");
    // A drive without its backslash is not taken as a place on the volume, so it gets the same
    // zero tag as the drive view and an unmapped drive.
    EXPECT_EQ(library::VolumeTagOf("C:"), "00000000");
    EXPECT_EQ(library::VolumeTagOf("C:\\Music\\"), "1a2b3c4d");
    EXPECT_EQ(library::VolumeTagOf("Q:\\"), "00000000");
}

TEST_F(Browse, EnterAndGoUpRememberPages) {
    MakeDirs(c_.File("Music/Rock"));
    Files(c_.File("Music"), {"a.mp3", "b.mp3"});
    // Held to the end of the test, because EnterEntry and GoUp are called with the lock already
    // taken.
    std::lock_guard guard(state_.lock);
    state_.volumeTag = "00000000";
    library::EnterEntry(state_, "C: (Fixed drive)");
    EXPECT_EQ(state_.browseFolder, "C:\\");
    EXPECT_EQ(state_.volumeTag, "1a2b3c4d");
    library::EnterEntry(state_, "Music");
    EXPECT_EQ(state_.browseFolder, "C:\\Music\\");
    EXPECT_EQ(state_.entryCount, 3);
    EXPECT_EQ(state_.pageOffset, 0);

    state_.pageOffset = 10;  // paged forward past the end of the list
    library::EnterEntry(state_, "Rock");
    EXPECT_EQ(state_.browseFolder, "C:\\Music\\Rock\\");
    EXPECT_EQ(state_.pageOffset, 0);
    EXPECT_EQ(state_.entryCount, 0);
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "C:\\Music\\");
    // The page comes back as 10 although the folder has only 3 entries: going up restores the
    // remembered page as it is, and only StartBrowsing is shown to clamp it.
    EXPECT_EQ(state_.pageOffset, 10);
    EXPECT_EQ(state_.volumeTag, "1a2b3c4d");
    EXPECT_EQ(Valid(state_), (Names{"a.mp3", "b.mp3", "Rock"}));
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\", "1a2b3c4d"), 10);

    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "C:\\");
    state_.pageOffset = 7;
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "");
    // Going up into the drive view leaves an empty tag, whereas starting in it gives "00000000".
    EXPECT_EQ(state_.volumeTag, "");
    EXPECT_EQ(state_.pageOffset, 0);
    EXPECT_EQ(Valid(state_), (Names{"C: (Fixed drive)", "D: (CD drive)"}));
    EXPECT_EQ(library::RecallFolderOffset("C:\\", "1a2b3c4d"), 0) << "the root's page is not kept";
    // In the drive view there is nowhere further up, so the place stays and the drives are still
    // listed.
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "");
    EXPECT_EQ(state_.entryCount, 2);
}

TEST_F(Browse, GoingStraightToAFolderRemembersAndRecallsPagesAsEnteringDoes) {
    MakeDirs(c_.File("Music/Rock"));
    Files(c_.File("Music/Rock"), {"b.mp3", "a.mp3"});
    Files(c_.File("Music"), {"x.mp3"});
    std::lock_guard guard(state_.lock);
    // From the drive view nothing is remembered.
    library::BrowseTo(state_, "C:\\Music\\");
    EXPECT_EQ(state_.browseFolder, "C:\\Music\\");
    EXPECT_EQ(state_.volumeTag, "1a2b3c4d");
    EXPECT_EQ(Valid(state_), (Names{"Rock", "x.mp3"}));
    // Page 7 belongs to Music and must be stored when BrowseTo leaves it, while page 3, stored on
    // the next line for Rock, must be the one recalled on arrival.
    state_.pageOffset = 7;
    library::RememberFolderOffset("C:\\Music\\Rock\\", "1a2b3c4d", 3);
    library::BrowseTo(state_, "C:\\Music\\Rock\\");
    EXPECT_EQ(state_.pageOffset, 3);
    EXPECT_EQ(Valid(state_), (Names{"a.mp3", "b.mp3"}));
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\", "1a2b3c4d"), 7);
}

TEST_F(Browse, ShorterListingKeepsStorageAndCount) {
    Files(c_.File("Big"), [] {
        Names n;
        // Counting from 1000 gives every number four digits, so byte order equals number order and
        // song1003.mp3 is sure to stand at index 3.
        for (int i = 0; i < 250; ++i) n.push_back("song" + std::to_string(1000 + i) + ".mp3");
        return n;
    }());
    Files(c_.File("Small"), {"a.mp3", "b.mp3", "c.mp3"});
    EXPECT_EQ(List("C:\\Big\\"), 250);
    EXPECT_EQ(state_.browseList.size(), 300u);
    EXPECT_EQ(List("C:\\Small\\"), 3);
    // A shorter listing does not shrink the storage. It overwrites the first 3 names and leaves
    // the other 247 old ones behind, so reading past entryCount would show songs of another
    // folder.
    EXPECT_EQ(state_.browseList.size(), 300u);
    EXPECT_EQ(Valid(state_), (Names{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(state_.browseList[3], "song1003.mp3") << "older names stay past the count";
}

TEST_F(Browse, UnreadableFolderGivesNothingAndGoUpStillWorks) {
    Files(c_.File("Music"), {"a.mp3"});
    WriteFile(c_.File("plain.mp3"), "");
    List("C:\\Music\\");
    // Three ways to fail: a folder that is not there, a file used as a folder, and a drive that is
    // not mapped. Each gives a count of 0 without touching the names already held.
    for (const std::string place : {"C:\\Gone\\", "C:\\plain.mp3\\", "Q:\\Music\\"})
        EXPECT_EQ(List(place), 0) << place;
    EXPECT_EQ(state_.browseList[0], "a.mp3") << "the list is untouched";

    // A folder that is there but cannot be read is stayed in, blank.
    MakeDirs(c_.File("Locked/Inner"));
    std::filesystem::permissions(c_.File("Locked/Inner"), std::filesystem::perms::none);
    std::lock_guard guard(state_.lock);
    state_.browseFolder = "C:\\Locked\\";
    state_.volumeTag = "1a2b3c4d";
    library::EnterEntry(state_, "Inner");
    EXPECT_EQ(state_.browseFolder, "C:\\Locked\\Inner\\");
    if (geteuid() != 0) {
        EXPECT_EQ(state_.entryCount, 0);  // root reads it all the same
    }
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "C:\\Locked\\");
    // The rights are given back so that the temporary tree can be opened again when it is cleared
    // away.
    std::filesystem::permissions(c_.File("Locked/Inner"), std::filesystem::perms::owner_all);
}

// A folder that has gone is never shown as a page of blank cards: the
// nearest folder above it that is still there is shown, and the page
// remembered for the vanished one is left as it was, for when it comes back.
TEST_F(Browse, AVanishedFolderGivesWayToTheNearestOneStillThere) {
    Files(c_.File("Music"), {"a.mp3", "b.mp3", "c.mp3"});
    MakeDirs(c_.File("Music/Rock/Live"));
    library::RememberFolderOffset("C:\\Music\\", "1a2b3c4d", 2);
    library::RememberFolderOffset("C:\\Music\\Rock\\", "1a2b3c4d", 3);
    std::lock_guard guard(state_.lock);
    state_.volumeTag = "1a2b3c4d";
    state_.browseFolder = "C:\\Music\\Rock\\";
    state_.entryCount = library::ListFolder(state_, state_.browseFolder);
    // Page 6 differs from the 3 already remembered for Rock, so the checks below can tell an
    // untouched record from an overwritten one.
    state_.pageOffset = 6;
    std::filesystem::remove_all(c_.File("Music/Rock"));

    // A folder card of the vanished folder: on up to its parent.
    library::EnterEntry(state_, "Live");
    // Live and Rock are both gone, so the search ends at Music, which opens on its own remembered
    // page 2.
    EXPECT_EQ(state_.browseFolder, "C:\\Music\\");
    EXPECT_EQ(state_.volumeTag, "1a2b3c4d");
    EXPECT_EQ(state_.pageOffset, 2);
    EXPECT_EQ(Valid(state_), (Names{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\Rock\\", "1a2b3c4d"), 3);

    // The up button in a vanished folder whose parent has gone too.
    state_.browseFolder = "C:\\Music\\Rock\\Live\\";
    state_.pageOffset = 6;
    std::filesystem::remove_all(c_.File("Music"));
    // Rock and Music are both missing by now, so one step up passes over them and lands on the
    // drive's root.
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "C:\\");
    EXPECT_EQ(state_.entryCount, 0);  // the temporary C: holds nothing else
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\Rock\\", "1a2b3c4d"), 3);

    // A drive that has gone (its folder removed): the drive view.
    state_.browseFolder = "Q:\\Music\\";
    state_.pageOffset = 4;
    library::GoUp(state_);
    EXPECT_EQ(state_.browseFolder, "");
    EXPECT_EQ(state_.volumeTag, "");
    EXPECT_EQ(state_.pageOffset, 0);
    EXPECT_EQ(Valid(state_), (Names{"C: (Fixed drive)", "D: (CD drive)"}));

    // Shutdown in a vanished folder stores the place but not its page.
    state_.browseFolder = "C:\\Music\\Rock\\";
    state_.volumeTag = "1a2b3c4d";
    state_.pageOffset = 9;
    library::RememberOnShutdown(state_);
    EXPECT_EQ(settings::ReadSetting("SongPath", "x"), "C:\\Music\\Rock\\");
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\Rock\\", "1a2b3c4d"), 3);
}

TEST_F(Browse, ListingDoesNotChangeTheCurrentDirectory) {
    Files(c_.File("Music"), {"a.mp3"});
    // The current directory belongs to the whole process, so a listing that changed it would alter
    // how relative paths resolve everywhere else.
    const auto before = std::filesystem::current_path();
    List("C:\\Music\\");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Browse, StartUpClampsTheRememberedPageAndShutdownSavesIt) {
    Names twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("t" + std::to_string(10 + i) + ".mp3");
    Files(c_.File("Music"), twelve);
    struct Case {
        int remembered, cards, expected;
    };
    // The offset is the index of the first card shown, limited to entries minus cards and never
    // below 0. With 12 entries, 30 on 10 cards becomes 12 - 10 = 2, 1 is already within the limit,
    // and 5 on 20 cards becomes 0 because 12 - 20 is negative.
    for (const Case c : {Case{30, 10, 2}, Case{1, 10, 1}, Case{5, 20, 0}}) {
        settings::WriteSetting("SongPath", "C:\\Music\\");
        library::RememberFolderOffset("C:\\Music\\", "1a2b3c4d", c.remembered);
        BrowseState s;
        std::lock_guard guard(s.lock);
        library::StartBrowsing(s, c.cards);
        EXPECT_EQ(s.browseFolder, "C:\\Music\\");
        EXPECT_EQ(s.volumeTag, "1a2b3c4d");
        EXPECT_EQ(s.entryCount, 12);
        EXPECT_EQ(s.pageOffset, c.expected) << c.remembered << " with " << c.cards << " cards";
    }

    {
        // A stored folder that lost its closing backslash still lists its entries.
        settings::WriteSetting("SongPath", "C:\\Music");
        BrowseState s;
        std::lock_guard guard(s.lock);
        library::StartBrowsing(s, 10);
        EXPECT_EQ(s.browseFolder, "C:\\Music\\");
        EXPECT_EQ(s.entryCount, 12);
    }

    {
        // A stored folder that has gone since: the nearest folder above it,
        // with its own page, clamped as usual.
        library::RememberFolderOffset("C:\\Music\\Gone\\Deeper\\", "1a2b3c4d", 7);
        // Music's own page 5 is recalled, not the 7 of the missing folder, and is then cut to 12 -
        // 10 = 2.
        library::RememberFolderOffset("C:\\Music\\", "1a2b3c4d", 5);
        for (const auto& [songPath, folder, tag, offset] :
             {std::tuple{"C:\\Music\\Gone\\Deeper\\", "C:\\Music\\", "1a2b3c4d", 2},
              std::tuple{"Q:\\Music\\", "", "00000000", 0}}) {
            SCOPED_TRACE(songPath);
            settings::WriteSetting("SongPath", songPath);
            BrowseState s;
            std::lock_guard guard(s.lock);
            library::StartBrowsing(s, 10);
            EXPECT_EQ(s.browseFolder, folder);
            EXPECT_EQ(s.volumeTag, tag);
            EXPECT_EQ(s.pageOffset, offset);
            // An empty folder string means the drive view with its two drives; otherwise Music
            // with its 12 songs is expected.
            EXPECT_EQ(s.entryCount, *folder ? 12 : 2);
        }
        EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\Gone\\Deeper\\", "1a2b3c4d"), 7);
    }

    BrowseState s;
    {
        std::lock_guard guard(s.lock);
        settings::WriteSetting("SongPath", "");
        library::StartBrowsing(s, 10);
        EXPECT_EQ(s.volumeTag, "00000000");
        EXPECT_EQ(Valid(s), (Names{"C: (Fixed drive)", "D: (CD drive)"}));
        library::EnterEntry(s, "C: (Fixed drive)");
        library::EnterEntry(s, "Music");
        // Differs from the 5 remembered for Music above, so the last check proves that shutdown
        // stored this page.
        s.pageOffset = 4;
        library::RememberOnShutdown(s);
    }
    EXPECT_EQ(settings::ReadSetting("SongPath", "x"), "C:\\Music\\");
    EXPECT_EQ(library::RecallFolderOffset("C:\\Music\\", "1a2b3c4d"), 4);
}

// A first start, with no "SongPath" stored: the user's music folder when it
// is there and a drive reaches it, else the drive view. The home folder
// lies on C:, and D: is the only other drive.
TEST_F(Browse, AFirstStartOpensTheMusicFolderWhenADriveReachesIt) {
    const std::string home = c_.File("home/me");
    Files(home + "/Music", {"b.mp3", "a.wav"});
    Files(home + "/Tunes", {"t.ogg"});
    TempDir elsewhere;  // on no drive of the map
    Files(elsewhere.File("Music"), {"x.mp3"});
    const std::string dirs = config_.Path() + "/user-dirs.dirs";
    // When the desktop's file names a folder, that choice is final: if it is missing, or is the
    // home folder itself, the drive view opens even though a Music folder exists in the home
    // folder.
    const struct {
        const char* what;
        std::string home;
        std::optional<std::string> userDirs;
        std::string folder;
        Names listed;
    } cases[] = {
        {"Music in the home folder",
         home,
         std::nullopt,
         "C:\\home\\me\\Music\\",
         {"a.wav", "b.mp3"}},
        {"the desktop's music folder",
         home,
         "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n",
         "C:\\home\\me\\Tunes\\",
         {"t.ogg"}},
        {"the desktop's folder is not there",
         home,
         "XDG_MUSIC_DIR=\"$HOME/Gone\"\n",
         "",
         {"C: (Fixed drive)", "D: (CD drive)"}},
        {"turned off",
         home,
         "XDG_MUSIC_DIR=\"$HOME/\"\n",
         "",
         {"C: (Fixed drive)", "D: (CD drive)"}},
        {"no Music folder",
         home + "/Tunes",
         std::nullopt,
         "",
         {"C: (Fixed drive)", "D: (CD drive)"}},
        {"no drive reaches it",
         elsewhere.Path(),
         std::nullopt,
         "",
         {"C: (Fixed drive)", "D: (CD drive)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvVar homeVar("HOME", c.home.c_str());
        // A case without this file must remove it, or the one written by an earlier case would
        // still decide the folder.
        if (c.userDirs)
            WriteFile(dirs, *c.userDirs);
        else
            std::filesystem::remove(dirs);
        BrowseState s;
        std::lock_guard guard(s.lock);
        library::StartBrowsing(s, 10);
        EXPECT_EQ(s.browseFolder, c.folder);
        EXPECT_EQ(Valid(s), c.listed);
        // Starting must not store the place it chose. If it did, the next case would find
        // "SongPath" and no longer be a first start.
        EXPECT_FALSE(settings::SettingStored("SongPath"));
    }

    // Once a shutdown has stored "SongPath", even as the drive view, that is
    // where every later start goes.
    ScopedEnvVar homeVar("HOME", home.c_str());
    std::filesystem::remove(dirs);
    // An empty value counts as stored and differs from having none. The home folder still holds
    // Music, so opening the drive view shows that the stored value won.
    settings::WriteSetting("SongPath", "");
    BrowseState s;
    std::lock_guard guard(s.lock);
    library::StartBrowsing(s, 10);
    EXPECT_EQ(s.browseFolder, "");
}

// Deep folders with UTF-8 names make "SongPath" far longer than 200 bytes;
// the jukebox must still start there, on the page it left, and keep it.
TEST_F(Browse, StartUpInADeepFolderWithALongPath) {
    std::string program = "C:\\", host = c_.Path(), name;
    // Builds the program path and the host path side by side. A level adds 17 bytes, or 18 once
    // the number has two digits, so the loop ends after 14 folders at 245 bytes, with name holding
    // the deepest one.
    for (int i = 0; program.size() < 230; ++i) {
        name = "Sch\xC3\xB6ne M\xC3\xBCsik " + std::to_string(i);
        program += name + "\\";
        host += "/" + name;
    }
    Names twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("t" + std::to_string(10 + i) + ".mp3");
    Files(host, twelve);
    settings::WriteSetting("SongPath", program);
    // 2 is the highest page that 12 entries on 10 cards allow, so clamping leaves it unchanged.
    library::RememberFolderOffset(program, "1a2b3c4d", 2);

    BrowseState s;
    std::lock_guard guard(s.lock);
    library::StartBrowsing(s, 10);
    EXPECT_EQ(s.browseFolder, program);
    EXPECT_EQ(s.entryCount, 12);
    EXPECT_EQ(s.pageOffset, 2);
    library::GoUp(s);
    // name is the last part of the path, so this returns to the same deep folder by way of its
    // parent.
    library::EnterEntry(s, name);
    EXPECT_EQ(s.browseFolder, program);
    s.pageOffset = 1;
    library::RememberOnShutdown(s);
    EXPECT_EQ(settings::ReadSetting("SongPath", "x"), program);
    EXPECT_EQ(library::RecallFolderOffset(program, "1a2b3c4d"), 1);
}

// A disc taken out and put back while its folders are shown: the tag of each
// place entered is read anew, and a folder's page is remembered under the tag
// of the disc it was shown from. The mount table stands in for the kernel's.
TEST(BrowseDiscChange, EachPlaceEnteredGetsTheTagOfWhatIsMountedNow) {
    ScopedConfigHome config;
    TempDir dir;
    const std::string cd = dir.File("cd"), table = dir.File("mounts");
    MakeDirs(cd + "/Sub");
    for (int i = 0; i < 15; ++i) WriteFile(cd + "/Sub/s" + std::to_string(10 + i) + ".mp3", "");
    // With "auto" in place of a fixed serial, the tag depends on what is mounted at the folder,
    // which the table below controls.
    config.WriteDriveMap("D: cdrom auto " + cd + "\n");
    // The table line must hold the path with its symbolic links resolved, as a real mount table
    // does; the temporary folder may be reached through a link.
    const std::string real = std::filesystem::canonical(cd).string();
    const std::string inserted = "/dev/sr0 " + real + " iso9660 ro 0 0\n";
    WriteFile(table, inserted);
    setenv("QV_MOUNT_TABLE", table.c_str(), 1);
    platform::drives::ReloadDriveMap();

    BrowseState s;
    std::lock_guard guard(s.lock);
    library::EnterEntry(s, "D: (CD drive)");
    const std::string disc = s.volumeTag;
    // If the inserted disc had the tag of an empty drive, the comparisons below could not tell the
    // two apart.
    ASSERT_NE(disc, "00000000");
    library::EnterEntry(s, "Sub");
    EXPECT_EQ(s.volumeTag, disc);
    s.pageOffset = 5;

    WriteFile(table, "");  // taken out
    // GoUp has to store page 5 under the tag the state still holds before it reads the tag of the
    // place it arrives at. In the other order the page would go to the empty drive's zero tag and
    // be lost to the disc.
    library::GoUp(s);
    EXPECT_EQ(s.browseFolder, "D:\\");
    EXPECT_EQ(s.volumeTag, "00000000") << "the empty drive";
    EXPECT_EQ(library::RecallFolderOffset("D:\\Sub\\", disc), 5)
        << "remembered for the disc it showed";

    WriteFile(table, inserted);  // put back
    library::EnterEntry(s, "Sub");
    EXPECT_EQ(s.volumeTag, disc);
    EXPECT_EQ(s.pageOffset, 5);

    // The variable is cleared before the reload so that later tests do not work from this
    // temporary table.
    unsetenv("QV_MOUNT_TABLE");
    platform::drives::ReloadDriveMap();
}

}  // namespace
