// What a click on a card does with its entry: enter it or open it. The file
// system decides where it can; the entry's text where it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "library/EntryAction.h"
#include "platform/DriveMap.h"
#include "support/TestSupport.h"

using namespace testsupport;
using library::DecideEntry;
using library::EntryAction;

namespace {

// C: is a temporary folder holding C:\Music with entries of every kind the
// listing shows, and some the listing never shows but a click may still
// meet (the folder changed after it was listed).
class DecideEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 1a2b3c4d " + c_.Path() + "\nD: cdrom auto " + d_.Path() +
                              "\n");
        platform::drives::ReloadDriveMap();
        for (const char* folder : {"Music/Rock", "Music/Vol. 2", "Music/R.E.M.", "Music/x.mp3"})
            MakeDirs(c_.File(folder));
        for (const char* file :
             {"song.mp3", "Party.m3u", "mix.M3U8", "radio.pls", "xmidi", "ballad.WAV", "sound.au"})
            WriteFile(c_.File("Music/") + file, "");
        std::filesystem::create_directory_symlink(c_.File("Music/Rock"), c_.File("Music/Linked"));
        std::filesystem::create_symlink(c_.File("Music/song.mp3"), c_.File("Music/link.mp3"));
        ASSERT_EQ(::mkfifo(c_.File("Music/pipe.mp3").c_str(), 0600), 0);
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    ScopedConfigHome config_;
    TempDir c_, d_;
};

TEST_F(DecideEntryTest, EntersFoldersAndDrivesAndOpensEverythingElse) {
    struct Case {
        const char* folder;
        const char* entry;
        EntryAction action;
    } cases[] = {
        // The drive view: only the text tells, and drives carry no dot.
        {"", "C: (Fixed drive)", EntryAction::Enter},
        {"", "D: (CD drive)", EntryAction::Enter},
        {"", "A:", EntryAction::Enter},
        // Folders, whatever their names say.
        {"C:\\Music\\", "Rock", EntryAction::Enter},
        {"C:\\Music\\", "Vol. 2", EntryAction::Enter},
        {"C:\\Music\\", "R.E.M.", EntryAction::Enter},
        {"C:\\Music\\", "x.mp3", EntryAction::Enter},
        {"C:\\Music\\", "Linked", EntryAction::Enter},
        // Songs of each kind, playlists of each kind, and a song without a
        // dot in its name.
        {"C:\\Music\\", "song.mp3", EntryAction::Open},
        {"C:\\Music\\", "ballad.WAV", EntryAction::Open},
        {"C:\\Music\\", "sound.au", EntryAction::Open},
        {"C:\\Music\\", "xmidi", EntryAction::Open},
        {"C:\\Music\\", "Party.m3u", EntryAction::Open},
        {"C:\\Music\\", "mix.M3U8", EntryAction::Open},
        {"C:\\Music\\", "radio.pls", EntryAction::Open},
        {"C:\\Music\\", "link.mp3", EntryAction::Open},
        // Not a folder: opened (the player refuses what it cannot play).
        {"C:\\Music\\", "pipe.mp3", EntryAction::Open},
        // Gone since the listing: the text decides.
        {"C:\\Music\\", "Gone", EntryAction::Enter},
        {"C:\\Music\\", "gone.mp3", EntryAction::Open},
        // A folder that has gone, and a drive that is not mapped.
        {"C:\\Vanished\\", "Rock", EntryAction::Enter},
        {"C:\\Vanished\\", "song.mp3", EntryAction::Open},
        {"Q:\\Music\\", "Vol. 2", EntryAction::Open},
        {"Q:\\Music\\", "Rock", EntryAction::Enter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideEntry(c.folder, c.entry), c.action) << c.folder << c.entry;
}

TEST_F(DecideEntryTest, TheFileSystemIsAskedAtTheMomentOfTheClick) {
    // A folder that became a file (or the other way round) since it was
    // listed goes by what it is now.
    EXPECT_EQ(DecideEntry("C:\\Music\\", "Vol. 2"), EntryAction::Enter);
    std::filesystem::remove(c_.File("Music/Vol. 2"));
    WriteFile(c_.File("Music/Vol. 2"), "");
    EXPECT_EQ(DecideEntry("C:\\Music\\", "Vol. 2"), EntryAction::Open);
    std::filesystem::remove(c_.File("Music/xmidi"));
    MakeDirs(c_.File("Music/xmidi"));
    EXPECT_EQ(DecideEntry("C:\\Music\\", "xmidi"), EntryAction::Enter);
}

}  // namespace
