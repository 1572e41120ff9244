// The jukebox window driven offscreen: dropped files, card clicks that ask
// the file system, the volume slider, and the settings its shutdown writes.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/JukeboxDlg.h"
#include "core/Jukebox.h"
#include "library/Browse.h"
#include "platform/DriveMap.h"
#include "settings/SettingsTable.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace {

// Each test writes its settings and songs first, then calls Start, which builds a real jukebox and
// a window bound to it. Input goes in as Qt events sent to the window, and the results are read
// from the jukebox's state, the window title and the stored settings. Songs are made at host paths
// but queued under program paths, so expectations pass through the conversion here, which needs a
// path the drive map covers. Whatever happens after the event handler returns, such as reading a
// playlist or reaching a song's end, is polled with WaitFor.
std::string ProgramPath(const std::string& host) {
    return *platform::drives::ToProgramPath(host);
}

// Holds one jukebox and one window per test. SetUp creates neither, so a test can still write
// files and settings before it calls Start.
class JukeboxDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's members are constructed before SetUp runs, so the map is read again with
        // this test's own configuration home in place.
        platform::drives::ReloadDriveMap();
        settings::Write(settings::kInform, "3");
        settings::Write(settings::kAnimationState, "false");
    }
    // The song path is stored before the window initialises, so a value written later would miss
    // the start. The window gets the jukebox by reference, which is why the jukebox is made first.
    void Start(const std::string& songPath) {
        settings::Write(settings::kSongPath, songPath);
        jukebox = core::MakeJukebox(std::chrono::seconds(10), [] {});
        dlg = std::make_unique<CJukeboxDlg>(*jukebox);
        dlg->Initialise();
    }
    // The window goes before the jukebox it refers to. The check covers a test that ends before
    // Start has made a window.
    void TearDown() override {
        if (dlg)
            dlg->done(0);
        dlg.reset();
        jukebox.reset();
    }
    // Both events are delivered synchronously, so the mime data and the events can live on the
    // stack. A failed assertion here leaves only this helper, not the calling test.
    void Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // As a file manager's drop arrives: the drag enters, then drops.
        QDragEnterEvent enter(QPoint(200, 300), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(200, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.get(), &drop);
    }
    // Coordinates are relative to the window, not to a control. Press and release share one point,
    // so no drag is made.
    void ClickAt(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(dlg.get(), Qt::LeftButton, mods, QPoint(x, y));
        QTest::mouseRelease(dlg.get(), Qt::LeftButton, mods, QPoint(x, y));
    }
    // Copies the paths in list order, so a later change to the queue does not alter a result
    // already taken.
    std::vector<std::string> Queue() {
        std::vector<std::string> out;
        for (int i = 0; i < jukebox->PlayList().Count(); ++i)
            out.push_back(jukebox->PlayList().PathAt(i));
        return out;
    }

    // Declared first and so destroyed last: the configuration home outlasts the window and the
    // jukebox even when they are released by the members' own destruction.
    testsupport::ScopedConfigHome home;
    testsupport::TempDir music;
    std::unique_ptr<core::Jukebox> jukebox;
    std::unique_ptr<CJukeboxDlg> dlg;
};

TEST_F(JukeboxDlgTest, DroppedFilesAreQueuedInTheOrderGivenWithSpacesAndNonAsciiNames) {
    // The names are deliberately unsorted: sorting them would put "a.wav" ahead of "b side.wav"
    // and fail the comparison below.
    const std::string names[] = {"b side.wav", "Ärger – live.wav", "a.wav"};
    for (const auto& n : names)
        ASSERT_TRUE(testsupport::MakeTone(music.File(n), {.seconds = 3, .hz = 300}));
    Start("");
    QList<QUrl> urls;
    for (const auto& n : names) urls << QUrl::fromLocalFile(QString::fromStdString(music.File(n)));
    Drop(urls);
    std::vector<std::string> expected;
    for (const auto& n : names) expected.push_back(ProgramPath(music.File(n)));
    EXPECT_EQ(Queue(), expected);
    // The counter includes the song now playing: three dropped, one started, still 3.
    EXPECT_EQ(jukebox->Sequencing().SongsLeft(), 3);
    EXPECT_TRUE(jukebox->Sequencing().SongActive());
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Quaverly! - b side.wav");
}

TEST_F(JukeboxDlgTest, ADroppedPlaylistQueuesItsSongs) {
    ASSERT_TRUE(testsupport::MakeTone(music.File("one.wav"), {.seconds = 3, .hz = 300}));
    ASSERT_TRUE(testsupport::MakeTone(music.File("two.wav"), {.seconds = 3, .hz = 300}));
    // A playlist written on Linux: line feeds only, one absolute host path.
    testsupport::WriteFile(music.File("mix.m3u"), "one.wav\n" + music.File("two.wav") + "\n");
    // Relative entries are completed with the folder being browsed.
    Start(ProgramPath(music.Path()) + "\\");
    Drop({QUrl::fromLocalFile(QString::fromStdString(music.File("mix.m3u")))});
    // The playlist is read apart, and its songs come in one step.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !Queue().empty(); }));
    EXPECT_EQ(Queue(), (std::vector<std::string>{ProgramPath(music.File("one.wav")),
                                                 ProgramPath(music.File("two.wav"))}));
    // Two songs are counted, so the playlist file itself takes no place in the queue.
    EXPECT_EQ(jukebox->Sequencing().SongsLeft(), 2);
}

TEST_F(JukeboxDlgTest, CardClicksAskTheFileSystemWhetherAnEntryIsAFolder) {
    testsupport::MakeDirs(music.File("Vol. 2"));
    ASSERT_TRUE(testsupport::MakeTone(music.File("Vol. 2/in.wav"), {.seconds = 3, .hz = 300}));
    Start(ProgramPath(music.Path()) + "\\");
    // With a single entry, card 0 can only be the folder, so the click below cannot land on
    // another one.
    ASSERT_EQ(jukebox->Browse()->entryCount, 1);
    ClickAt(55 + 85, 243 + 24);  // card 0: "Vol. 2", a folder despite its dot
    EXPECT_EQ(jukebox->Browse()->browseFolder, ProgramPath(music.File("Vol. 2")) + "\\");
    // Entering the folder must not queue the song inside it.
    EXPECT_EQ(jukebox->PlayList().Count(), 0);
}

TEST_F(JukeboxDlgTest, TheVolumeSliderSendsItsValuesAndTheShutdownSavesThem) {
    Start("");
    // The scale is not linear: x runs from 320 to 390 for -4000 to 0, yet the first pixel already
    // gains 1535 and the midpoint, 355, gives -1250 rather than -2000.
    ClickAt(320, 226);  // the knob's left end
    EXPECT_EQ(jukebox->Now().volume, -4000);
    ClickAt(321, 226);
    EXPECT_EQ(jukebox->Now().volume, -2465);
    ClickAt(390, 226);
    EXPECT_EQ(jukebox->Now().volume, 0);
    ClickAt(355, 226);
    EXPECT_EQ(jukebox->Now().volume, -1250);
    // The time box toggles between elapsed and remaining time.
    ClickAt(328 + 20, 157 + 10);
    EXPECT_TRUE(jukebox->Sequencing().ShowElapsed());
    // Closing is what writes the settings read below. The window object still exists, so TearDown
    // calls done a second time.
    dlg->done(0);
    // The volume is stored as a sign and seven digits, so -1250 becomes "-0001250"; a plain number
    // would not match.
    EXPECT_EQ(settings::Read(settings::kVolume), "-0001250");
    EXPECT_EQ(settings::Read(settings::kElapsedState), "true");
    EXPECT_EQ(settings::Read(settings::kSongPath), "");
}

}  // namespace

namespace {

// Songs that cannot be played do not stall the jukebox: it goes on with the
// next one by itself, says nothing, and stays responsive.
TEST_F(JukeboxDlgTest, UnplayableSongsAreSkippedWithoutAWord) {
    testsupport::TempDir logDir;
    const std::string log = logDir.File("messages.log");
    // Both variables are set before Start, so they already hold while the window and the jukebox
    // are built. They belong to the whole process, hence the unsetting at the end.
    setenv("QUAVERLY_MESSAGE_LOG", log.c_str(), 1);
    setenv("QUAVERLY_MESSAGE_AUTOCLOSE", "1", 1);
    // The songs really play to their end, so short tones keep the test well inside its 15 second
    // limit.
    ASSERT_TRUE(testsupport::MakeTone(music.File("first.wav"), {.seconds = 0.4, .hz = 300}));
    ASSERT_TRUE(testsupport::MakeTone(music.File("last.wav"), {.seconds = 0.4, .hz = 300}));
    testsupport::WriteFile(music.File("empty.mp3"), "");
    testsupport::WriteFile(music.File("notes.mp3"), "These are my notes, not a song.\n");
    Start("");
    QList<QUrl> urls;
    // Three bad songs stand in a row, one of them a file that was not created, so a single skip is
    // not enough to reach "last.wav".
    for (const char* n : {"first.wav", "empty.mp3", "missing.mp3", "notes.mp3", "last.wav"})
        urls << QUrl::fromLocalFile(QString::fromStdString(music.File(n)));
    Drop(urls);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Quaverly! - first.wav");
    // The title cannot name the last song and say idle at once, so the first sighting is
    // remembered across polls. Waiting for idle alone would also pass if the jukebox gave up
    // before "last.wav".
    bool sawLast = false;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            sawLast = sawLast || dlg->windowTitle() == "Quaverly! - last.wav";
            return sawLast && dlg->windowTitle() == "Quaverly! (idle)";
        },
        15s))
        << dlg->windowTitle().toStdString();
    EXPECT_EQ(testsupport::ReadFile(log), "");
    unsetenv("QUAVERLY_MESSAGE_LOG");
    unsetenv("QUAVERLY_MESSAGE_AUTOCLOSE");
}

TEST_F(JukeboxDlgTest, AListOfOnlyUnplayableSongsWithRepeatStopsAfterOnePass) {
    // Repeat is stored before Start so that it is already on when the songs are dropped.
    settings::Write(settings::kRepeatPlay, "true");
    testsupport::WriteFile(music.File("a.mp3"), "");
    testsupport::WriteFile(music.File("b.mp3"), "not audio");
    Start("");
    Drop({QUrl::fromLocalFile(QString::fromStdString(music.File("a.mp3"))),
          QUrl::fromLocalFile(QString::fromStdString(music.File("b.mp3")))});
    ASSERT_TRUE(testsupport::WaitFor([&] { return !jukebox->Sequencing().SongActive(); }, 10s));
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Quaverly! (idle)");
    // It stays stopped rather than going round again.
    EXPECT_FALSE(testsupport::WaitFor([&] { return jukebox->Sequencing().SongActive(); }, 1500ms));
}

}  // namespace
