// The jukebox as the desktop pieces see it, driven offscreen: the volume as a
// share of the knob's range, the song that plays with its state and track
// id, the change listener, whole folders queued, and Quit while the MiniBar
// stands in for the jukebox.
#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#include <QTimer>

#include "app/JukeboxDlg.h"
#include "desktop/MprisService.h"
#include "platform/DriveMap.h"
#include "settings/SettingsTable.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"
#include "ui/MiniBarDlg.h"

using namespace std::chrono_literals;

namespace {

class JukeboxDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives::ReloadDriveMap();
        settings::Write(settings::kInform, "3");
        settings::Write(settings::kAnimationState, "false");
        dlg = std::make_unique<CJukeboxDlg>();
        dlg->Initialise();
        dlg->SetChangeListener([this] { ++changes; });
    }
    void TearDown() override {
        dlg->SetChangeListener(nullptr);
        dlg->done(0);
        dlg.reset();
    }
    std::string Song(const std::string& name, int seconds = 20) {
        EXPECT_TRUE(
            testsupport::MakeTone(music.File(name), {.seconds = double(seconds), .hz = 300}));
        return music.File(name);
    }
    std::vector<std::string> Queue() {
        std::vector<std::string> out;
        for (int i = 0; i < dlg->PlayList().Count(); ++i) out.push_back(dlg->PlayList().PathAt(i));
        return out;
    }

    testsupport::ScopedConfigHome home;
    testsupport::TempDir music;
    std::unique_ptr<CJukeboxDlg> dlg;
    int changes = 0;
};

TEST_F(JukeboxDesktopTest, TheVolumeIsTheKnobsShareOfItsRangeAndEachChangeIsTold) {
    struct Case {
        double set;
        int knobX, hundredths;
        double reads;
    } cases[] = {
        {0.5, 355, -1250, 0.5}, {0.0, 320, -4000, 0.0},  {1.0, 390, 0, 1.0},
        {7.0, 390, 0, 1.0},     {-3.0, 320, -4000, 0.0}, {0.1, 327, -2250, 0.1},
    };
    for (const Case& c : cases) {
        dlg->SetVolume(c.set);
        EXPECT_EQ(dlg->Layout().volumeKnob.x, c.knobX) << c.set;
        EXPECT_EQ(dlg->VolumeHundredths(), c.hundredths) << c.set;
        EXPECT_DOUBLE_EQ(dlg->Volume(), c.reads) << c.set;
    }
    // 0.5, 0, 1 and 0 again, then 0.1: the same value twice is no news.
    EXPECT_EQ(changes, 5);
    dlg->done(0);
    EXPECT_EQ(settings::Read(settings::kVolume), "-0002250");
}

TEST_F(JukeboxDesktopTest, TheSongThatPlaysItsStateAndATrackIdPerEntry) {
    EXPECT_FALSE(dlg->Current().active);
    EXPECT_EQ(dlg->PositionUs(), 0);
    const std::string a = Song("a.wav", 3), b = Song("b.wav");
    dlg->QueuePaths({a, b});
    desktop::NowPlaying now = dlg->Current();
    ASSERT_TRUE(now.active);
    EXPECT_FALSE(now.paused);
    EXPECT_EQ(now.hostPath, a);
    EXPECT_EQ(now.displayName, "a");
    EXPECT_TRUE(now.title.empty());
    // The length follows the hand-over from the player's bus.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return std::abs(dlg->Current().lengthUs - 3'000'000) < 20'000; }));
    EXPECT_EQ(dlg->Current().trackId, now.trackId) << "the same entry keeps its id";

    dlg->PlayPause();
    EXPECT_TRUE(dlg->Current().paused);
    dlg->PlayPause();
    EXPECT_FALSE(dlg->Current().paused);
    ASSERT_TRUE(testsupport::WaitFor([&] { return dlg->PositionUs() > 100'000; }, 5s));

    dlg->Next();
    const desktop::NowPlaying second = dlg->Current();
    EXPECT_EQ(second.hostPath, b);
    EXPECT_NE(second.trackId, now.trackId);
    dlg->Stop();
    EXPECT_FALSE(dlg->Current().active);
    EXPECT_GE(changes, 4);
}

TEST_F(JukeboxDesktopTest, AFolderQueuesItsSongsInListingOrderWithoutSubfoldersOrPlaylists) {
    testsupport::MakeDirs(music.File("album/Sub"));
    for (const char* n : {"album/B.wav", "album/a.wav", "album/c.au", "album/Sub/deep.wav"})
        Song(n, 1);
    testsupport::WriteFile(music.File("album/mix.m3u"), "a.wav\r\n");
    dlg->QueuePaths({music.File("album")});
    const std::string folder = *drives::ToProgramPath(music.File("album")) + "\\";
    EXPECT_EQ(Queue(),
              (std::vector<std::string>{folder + "a.wav", folder + "B.wav", folder + "c.au"}));
    EXPECT_EQ(dlg->Playback().SongsLeft(), 3);
    EXPECT_TRUE(dlg->Playback().SongActive());
}

TEST_F(JukeboxDesktopTest, QuitWhileTheMiniBarIsShownEndsTheProgramAsItsCloseButton) {
    dlg->QueuePaths({Song("a.wav")});
    bool barWasOpen = false;
    QTimer::singleShot(300, [&] {
        barWasOpen = dlg->OpenMiniBar() != nullptr;
        dlg->Quit();
    });
    ui::ToggleMiniBar(*dlg);  // runs the MiniBar until Quit ends it
    EXPECT_TRUE(barWasOpen);
    EXPECT_EQ(dlg->OpenMiniBar(), nullptr);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(settings::Read(settings::kSongPath), "") << "the shutdown has saved its settings";
    EXPECT_EQ(settings::Read(settings::kVolume), "00000000");
}

TEST_F(JukeboxDesktopTest, WithoutASessionBusTheServiceStaysAwayWithoutAWord) {
    // A bus that has gone away; the jukebox plays on and nothing is printed.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + music.File("no-bus")).c_str(), 1);
    testsupport::TempDir errDir;
    const std::string errFile = errDir.File("stderr.txt");
    fflush(stderr);
    const int saved = dup(2);
    const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    bool started = true;
    {
        desktop::MprisService service(*dlg);
        started = service.Start();
        dlg->QueuePaths({Song("a.wav")});
    }
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(started);
    EXPECT_TRUE(dlg->Playback().SongActive());
    EXPECT_EQ(testsupport::ReadFile(errFile), "");
}

}  // namespace
