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
#include "core/Jukebox.h"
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
        // The fixture's members, the configuration home among them, are built before this runs.
        // The settings are written before the jukebox and the dialog are made, so both start with
        // them in place.
        platform::drives::ReloadDriveMap();
        settings::Write(settings::kInform, "3");
        settings::Write(settings::kAnimationState, "false");
        jukebox = core::MakeJukebox(std::chrono::seconds(10), [] {});
        dlg = std::make_unique<CJukeboxDlg>(*jukebox);
        dlg->Initialise();
        // What the desktop sees: the song, its state and the volume.
        seen = Desktop(jukebox->Now());
        // Connected after Initialise and after the first snapshot, so start-up is not counted in
        // changes. The lambda holds this without a context object; the connection ends with the
        // jukebox, which TearDown destroys while the fixture still lives.
        QObject::connect(jukebox.get(), &core::Jukebox::Changed, [this](const core::NowPlaying& n) {
            const core::NowPlaying view = Desktop(n);
            if (!(view == seen))
                ++changes;
            seen = view;
        });
    }
    void TearDown() override {
        // The dialog was given a reference to the jukebox, so it is closed and destroyed first.
        dlg->done(0);
        dlg.reset();
        jukebox.reset();
    }
    // The desktop's part of what the jukebox says.
    static core::NowPlaying Desktop(const core::NowPlaying& n) {
        // Fields not copied keep their defaults in every view, so a change in them alone, such as
        // the volume in hundredths, does not raise the count.
        core::NowPlaying view;
        view.active = n.active;
        view.paused = n.paused;
        view.trackId = n.trackId;
        view.hostPath = n.hostPath;
        view.displayName = n.displayName;
        view.title = n.title;
        view.lengthUs = n.lengthUs;
        view.volumeShare = n.volumeShare;
        return view;
    }
    std::string Song(const std::string& name, int seconds = 20) {
        // A failed EXPECT does not stop the test: the path is returned even when the tone could
        // not be made.
        EXPECT_TRUE(
            testsupport::MakeTone(music.File(name), {.seconds = double(seconds), .hz = 300}));
        return music.File(name);
    }
    std::vector<std::string> Queue() {
        std::vector<std::string> out;
        for (int i = 0; i < jukebox->PlayList().Count(); ++i)
            out.push_back(jukebox->PlayList().PathAt(i));
        return out;
    }

    // Members are destroyed in reverse order, so the configuration home and the music folder
    // outlast the jukebox and the dialog.
    testsupport::ScopedConfigHome home;
    testsupport::TempDir music;
    std::unique_ptr<core::Jukebox> jukebox;
    std::unique_ptr<CJukeboxDlg> dlg;
    core::NowPlaying seen;
    int changes = 0;
};

// The expected knob positions are 320 plus 70 times the share, so 0.1 gives 327. The hundredths
// fit -2500 plus 2500 times the share, so 0.5 gives -1250, except that share 0 drops to -4000. The
// inputs 7.0 and -3.0 check that values out of range are held at the ends.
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
        jukebox->SetVolumeShare(c.set);
        EXPECT_EQ(dlg->Layout().volumeKnob.x, c.knobX) << c.set;
        EXPECT_EQ(jukebox->Now().volume, c.hundredths) << c.set;
        EXPECT_DOUBLE_EQ(jukebox->Now().volumeShare, c.reads) << c.set;
    }
    // 0.5, 0, 1 and 0 again, then 0.1: the same value twice is no news.
    EXPECT_EQ(changes, 5);
    // Closing the dialog stores the volume. The last case left it at -2250, written as a sign and
    // seven digits.
    dlg->done(0);
    EXPECT_EQ(settings::Read(settings::kVolume), "-0002250");
}

TEST_F(JukeboxDesktopTest, TheSongThatPlaysItsStateAndATrackIdPerEntry) {
    EXPECT_FALSE(jukebox->Now().active);
    EXPECT_EQ(jukebox->PositionUs(), 0);
    const std::string a = Song("a.wav", 3), b = Song("b.wav");
    jukebox->OpenPaths({a, b});
    core::NowPlaying now = jukebox->Now();
    ASSERT_TRUE(now.active);
    EXPECT_FALSE(now.paused);
    EXPECT_EQ(now.hostPath, a);
    EXPECT_EQ(now.displayName, "a");
    EXPECT_TRUE(now.title.empty());
    // The length follows the hand-over from the player's bus.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return std::abs(jukebox->Now().lengthUs - 3'000'000) < 20'000; }));
    // Compared after the length has come in, so a later detail about the same song must not look
    // like a new track.
    EXPECT_EQ(jukebox->Now().trackId, now.trackId) << "the same entry keeps its id";

    jukebox->PlayPause();
    EXPECT_TRUE(jukebox->Now().paused);
    jukebox->PlayPause();
    EXPECT_FALSE(jukebox->Now().paused);
    // The position is in microseconds; the wait is for the song to be more than a tenth of a
    // second in.
    ASSERT_TRUE(testsupport::WaitFor([&] { return jukebox->PositionUs() > 100'000; }, 5s));

    jukebox->Next();
    const core::NowPlaying second = jukebox->Now();
    EXPECT_EQ(second.hostPath, b);
    EXPECT_NE(second.trackId, now.trackId);
    jukebox->Stop();
    EXPECT_FALSE(jukebox->Now().active);
    // Pause, resume, next and stop make four; the opening and the arriving length can add more,
    // hence a lower bound.
    EXPECT_GE(changes, 4);
}

TEST_F(JukeboxDesktopTest, AFolderQueuesItsSongsInListingOrderWithoutSubfoldersOrPlaylists) {
    testsupport::MakeDirs(music.File("album/Sub"));
    // B.wav is made before a.wav and also precedes it in byte order, so the expected a, B, c can
    // come from neither.
    for (const char* n : {"album/B.wav", "album/a.wav", "album/c.au", "album/Sub/deep.wav"})
        Song(n, 1);
    // Were the playlist read as well, a.wav would be queued twice.
    testsupport::WriteFile(music.File("album/mix.m3u"), "a.wav\r\n");
    jukebox->OpenPaths({music.File("album")});
    // The queue holds program paths with backslashes, so the host folder is converted before
    // comparing.
    const std::string folder = *platform::drives::ToProgramPath(music.File("album")) + "\\";
    EXPECT_EQ(Queue(),
              (std::vector<std::string>{folder + "a.wav", folder + "B.wav", folder + "c.au"}));
    // The song already playing is still counted among the three left.
    EXPECT_EQ(jukebox->Sequencing().SongsLeft(), 3);
    EXPECT_TRUE(jukebox->Sequencing().SongActive());
}

TEST_F(JukeboxDesktopTest, QuitWhileTheMiniBarIsShownEndsTheProgramAsItsCloseButton) {
    jukebox->OpenPaths({Song("a.wav")});
    bool barWasOpen = false;
    // Armed beforehand because ToggleMiniBar does not return until the MiniBar ends; the timer
    // fires while it is running. The flag proves that the bar was really open when Quit was
    // called.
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
    // Text buffered earlier must go to the real stderr, not into the file that is checked.
    fflush(stderr);
    const int saved = dup(2);
    const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    // Starts as true, so the check below passes only if Start itself returned false.
    bool started = true;
    {
        // The inner scope destroys the service while stderr is still redirected, so anything its
        // destructor prints is caught too.
        desktop::MprisService service(*jukebox);
        started = service.Start();
        jukebox->OpenPaths({Song("a.wav")});
    }
    // Flushed before descriptor 2 is put back, or buffered output would miss the file. Closing the
    // two spare descriptors afterwards leaves descriptor 2 open.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(started);
    EXPECT_TRUE(jukebox->Sequencing().SongActive());
    EXPECT_EQ(testsupport::ReadFile(errFile), "");
}

}  // namespace
