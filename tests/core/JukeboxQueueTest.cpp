// The queue kept across a restart: the file's reader against damaged,
// cut and hostile bytes, the plan that says how a saved queue comes back,
// and the jukebox saving at one "shutdown" and taking the queue up at the
// next "start", with a stand-in player.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "core/Jukebox.h"
#include "core/QueueFile.h"
#include "platform/DriveMap.h"
#include "settings/SettingsTable.h"
#include "support/FakePlayer.h"
#include "support/TestSupport.h"

using namespace testsupport;
using Songs = std::vector<std::string>;

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

core::SavedQueue ThreeSongs() {
    core::SavedQueue q;
    q.songs = {"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"};
    q.cursor = 2;
    q.songsLeft = 2;
    q.current = "C:\\Music\\b.mp3";
    q.positionMs = 61250;
    q.lengthSeconds = 180;
    return q;
}

const std::string kHead = "Quaverly! queue 1\n";

TEST(QueueFile, TheWrittenBytesAreTheDocumentedTextAndReadBack) {
    const std::string bytes = core::FormatQueue(ThreeSongs());
    EXPECT_EQ(bytes, kHead +
                         "cursor 2\nleft 2\nposition-ms 61250\nlength 180\n"
                         "current C:\\Music\\b.mp3\n"
                         "song C:\\Music\\a.mp3\nsong C:\\Music\\b.mp3\nsong C:\\Music\\c.mp3\n"
                         "end\n");
    EXPECT_EQ(core::ParseQueue(bytes), ThreeSongs());
}

TEST(QueueFile, PathsKeepEveryByteWithControlCharactersAndPercentEscaped) {
    core::SavedQueue q;
    // Latin-1 bytes that are no UTF-8, a newline, a tab, DEL and a percent
    // sign in names a Linux file system allows.
    q.songs = {
        "C:\\Musik\\Gr\xFC\xDF"
        "e.mp3",
        "C:\\odd\nname\t%41\x7F.wav", "C:\\\xE4\xB8\xAD.flac"};
    q.cursor = 1;
    q.songsLeft = 3;
    q.current = q.songs[0];
    const std::string bytes = core::FormatQueue(q);
    EXPECT_NE(bytes.find("song C:\\Musik\\Gr\xFC\xDF"
                         "e.mp3\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("song C:\\odd%0Aname%09%2541%7F.wav\n"), std::string::npos);
    EXPECT_EQ(core::ParseQueue(bytes), q);
}

TEST(QueueFile, DamagedCutAndHostileBytesAreNoQueue) {
    const std::string good = core::FormatQueue(ThreeSongs());
    const std::string fields = "cursor 2\nleft 2\nposition-ms 61250\nlength 180\n";
    const std::string songs = "current C:\\a.mp3\nsong C:\\a.mp3\nsong C:\\b.mp3\n";
    const struct HostileCase {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
        {"text of something else", "#EXTM3U\nC:\\a.mp3\n"},
        {"another version", "Quaverly! queue 2\n" + fields + songs + "end\n"},
        {"a header with a line end of another system",
         "Quaverly! queue 1\r\n" + fields + songs + "end\n"},
        {"no end", good.substr(0, good.size() - 4)},
        {"cut inside a song", good.substr(0, good.size() - 12)},
        {"no line end after end", good.substr(0, good.size() - 1)},
        {"bytes after end", good + "song C:\\d.mp3\n"},
        {"a field missing", kHead + "cursor 2\nleft 2\nlength 180\n" + songs + "end\n"},
        {"fields out of order",
         kHead + "left 2\ncursor 2\nposition-ms 0\nlength 0\n" + songs + "end\n"},
        {"cursor past the list",
         kHead + "cursor 3\nleft 1\nposition-ms 0\nlength 0\n" + songs + "end\n"},
        {"counter past the list",
         kHead + "cursor 1\nleft 4\nposition-ms 0\nlength 0\n" + songs + "end\n"},
        {"a negative cursor",
         kHead + "cursor -1\nleft 2\nposition-ms 0\nlength 0\n" + songs + "end\n"},
        {"a number too long",
         kHead + "cursor 1\nleft 2\nposition-ms 1000000000000\nlength 0\n" + songs + "end\n"},
        {"a number with a blank",
         kHead + "cursor 1 \nleft 2\nposition-ms 0\nlength 0\n" + songs + "end\n"},
        {"a bad escape", kHead + fields + "current C:\\a%4.mp3\n" + "end\n"},
        {"an escape cut at the end", kHead + fields + "current C:\\a.mp%3\nend\n"},
        {"an escape of no hex digits", kHead + fields + "current C:\\a%GG.mp3\nend\n"},
        {"a raw control character", kHead + fields + "current C:\\a\r.mp3\nend\n"},
        {"a song too short for the list", kHead + fields + "current \nsong C\nend\n"},
        {"an empty song line", kHead + fields + "current \nsong \nend\n"},
        {"an unknown line among the songs",
         kHead + fields + "current \nsong C:\\a.mp3\nshuffle 1\nend\n"},
    };
    for (const HostileCase& c : cases) EXPECT_EQ(core::ParseQueue(c.bytes), std::nullopt) << c.what;
}

TEST(QueueFile, EveryCutAndEverySingleByteChangeIsRefusedOrReadsAsItWouldBeWritten) {
    const std::string good = core::FormatQueue(ThreeSongs());
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(core::ParseQueue(good.substr(0, n)), std::nullopt) << "cut at " << n;
    for (size_t i = 0; i < good.size(); ++i) {
        for (const char b : {'x', '\n', '%', '9', '\0', '\xFF'}) {
            std::string bytes = good;
            bytes[i] = b;
            const std::optional<core::SavedQueue> q = core::ParseQueue(bytes);
            if (!q)
                continue;
            // Whatever is taken is a queue the jukebox could have written.
            EXPECT_LE(q->cursor, static_cast<int>(q->songs.size())) << i;
            EXPECT_LE(q->songsLeft, static_cast<int>(q->songs.size()) + 1) << i;
            EXPECT_EQ(core::ParseQueue(core::FormatQueue(*q)), q) << i;
        }
    }
}

TEST(QueueFile, APositionPastTheSongsEndStartsItFromItsBeginning) {
    const struct {
        std::int64_t positionMs;
        int length;
        std::int64_t taken;
    } cases[] = {
        {61250, 180, 61250},
        {180900, 180, 180900},  // the length is whole seconds: within a second of it
        {181001, 180, 0},
        {999999999, 180, 0},
        {999999999, 0, 999999999},  // the length was not known
    };
    for (const auto& c : cases) {
        core::SavedQueue q = ThreeSongs();
        q.positionMs = c.positionMs;
        q.lengthSeconds = c.length;
        const auto read = core::ParseQueue(core::FormatQueue(q));
        ASSERT_TRUE(read) << c.positionMs;
        EXPECT_EQ(read->positionMs, c.taken) << c.positionMs;
        EXPECT_EQ(read->songs, q.songs);
    }
}

TEST(QueueFile, TheFileBesideTheDatabaseIsReadOnlyWhenItIsARegularFileOfItsSize) {
    ScopedConfigHome home;
    const std::string path = core::QueueFilePath();
    EXPECT_EQ(path, home.ProgramConfigFolder() + "/queue");
    EXPECT_EQ(core::ReadQueueFile(), std::nullopt);  // none yet
    ASSERT_TRUE(core::WriteQueueFile(ThreeSongs()));
    EXPECT_EQ(core::ReadQueueFile(), ThreeSongs());
    // Written whole through a temporary file: nothing else is left beside it.
    EXPECT_EQ(ReadFile(path), core::FormatQueue(ThreeSongs()));

    // Huge: a sparse file claiming more than the bound is not read at all.
    ASSERT_EQ(::truncate(path.c_str(), off_t{65} << 20), 0);
    EXPECT_EQ(core::ReadQueueFile(), std::nullopt);
    core::RemoveQueueFile();
    EXPECT_FALSE(FileExists(path));

    // A FIFO of that name would block a plain open; a folder reads as nothing.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(core::ReadQueueFile(), std::nullopt);
    core::RemoveQueueFile();  // not ours: left alone
    EXPECT_TRUE(FileExists(path));
    ::unlink(path.c_str());
    MakeDirs(path);
    EXPECT_EQ(core::ReadQueueFile(), std::nullopt);
    EXPECT_FALSE(core::WriteQueueFile(ThreeSongs()));
}

bool AllThere(const std::string&) {
    return true;
}

TEST(ResumePlan, ACurrentSongIsHeldAtItsPointAndAnIdleListAtItsNextSong) {
    const core::SavedQueue playing = ThreeSongs();
    core::ResumePlan plan = core::PlanResume(playing, AllThere);
    EXPECT_EQ(plan.songs, playing.songs);
    EXPECT_EQ(plan.current, "C:\\Music\\b.mp3");
    EXPECT_EQ(plan.cursor, 2);
    EXPECT_EQ(plan.songsLeft, 2);
    EXPECT_DOUBLE_EQ(plan.positionSeconds, 61.25);
    EXPECT_EQ(plan.lengthSeconds, 180);

    // Stopped: the cursor at the top and the whole list on the counter.
    core::SavedQueue stopped = playing;
    stopped.current.clear();
    stopped.cursor = 0;
    stopped.songsLeft = 3;
    plan = core::PlanResume(stopped, AllThere);
    EXPECT_EQ(plan.current, "C:\\Music\\a.mp3");
    EXPECT_EQ(plan.cursor, 1);
    EXPECT_EQ(plan.songsLeft, 3);
    EXPECT_EQ(plan.positionSeconds, 0);

    // Idle after the first song's predecessor was asked for: Play would
    // start the second.
    stopped.cursor = 1;
    plan = core::PlanResume(stopped, AllThere);
    EXPECT_EQ(plan.current, "C:\\Music\\b.mp3");
    EXPECT_EQ(plan.cursor, 2);
    EXPECT_EQ(plan.songsLeft, 2);
}

TEST(ResumePlan, ASongWhoseFileHasGoneIsNotHeldButPassedOverAtItsTurn) {
    auto allBut = [](const std::string& gone) {
        return [gone](const std::string& p) { return p != gone; };
    };
    core::ResumePlan plan = core::PlanResume(ThreeSongs(), allBut("C:\\Music\\b.mp3"));
    EXPECT_EQ(plan.current, "");
    EXPECT_EQ(plan.cursor, 1);  // Play takes b up again, and passes over it
    EXPECT_EQ(plan.songsLeft, 2);
    EXPECT_EQ(plan.songs, ThreeSongs().songs);

    // The current song no longer in the list (deleted in the editor while
    // it played): the cursor stays.
    core::SavedQueue edited = ThreeSongs();
    edited.current = "C:\\Music\\gone.mp3";
    plan = core::PlanResume(edited, allBut("C:\\Music\\gone.mp3"));
    EXPECT_EQ(plan.current, "");
    EXPECT_EQ(plan.cursor, 2);

    core::SavedQueue stopped = ThreeSongs();
    stopped.current.clear();
    stopped.cursor = 0;
    stopped.songsLeft = 3;
    plan = core::PlanResume(stopped, allBut("C:\\Music\\a.mp3"));
    EXPECT_EQ(plan.current, "");
    EXPECT_EQ(plan.cursor, 0);
    EXPECT_EQ(plan.songsLeft, 3);
}

// One run of the jukebox after another over the same configuration home:
// M:\ is a temporary folder with three songs in M:\Music.
class QueueAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("M: fixed 1a2b3c4d " + root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
        MakeDirs(root_.File("Music"));
        for (const char* n : {"Music/a.wav", "Music/b.wav", "Music/c.wav", "Music/d.wav"})
            WriteFile(root_.File(n), "SONG");
        NewRun();
    }
    void TearDown() override {
        jukebox_.reset();
        platform::drives::ReloadDriveMap();
    }
    // The shutdown of the run before (when there is one), then a new start
    // up to the point where the window takes the queue up.
    void NewRun(bool resume = false) {
        if (jukebox_) {
            jukebox_->SaveState();
            jukebox_->Shutdown();
        }
        auto fake = std::make_unique<FakePlayer>();
        player_ = fake.get();
        player_->durations = {{"M:\\Music\\a.wav", 200}, {"M:\\Music\\b.wav", 180}};
        jukebox_ = std::make_unique<core::Jukebox>(std::move(fake));
        player_->onEndOfStream = [this](player::EndReason r) { jukebox_->SongEnded(r); };
        jukebox_->Start(10, core::VolumeDial{
                                [](int x) { return std::clamp(x, -10000, 0); },
                                [](int x) { return x; },
                                [](int x) { return (x + 10000) / 10000.0; },
                                [](double s) { return static_cast<int>(s * 10000) - 10000; },
                                [](int v) { return v; },
                            });
        jukebox_->ShowIdle();
        if (resume)
            jukebox_->ResumeQueue();
    }
    void QueueThreeAndPlayTheSecondTo(double seconds) {
        for (const char* n : {"a", "b", "c"})
            jukebox_->OpenEntry(std::string("M:\\Music\\") + n + ".wav");
        player_->Finish();
        player_->position = seconds;
    }
    Songs Queue() const {
        Songs out;
        for (int i = 0; i < jukebox_->PlayList().Count(); ++i)
            out.push_back(jukebox_->PlayList().PathAt(i));
        return out;
    }
    const Songs kThree{"M:\\Music\\a.wav", "M:\\Music\\b.wav", "M:\\Music\\c.wav"};

    ScopedConfigHome config_;
    TempDir root_;
    Switches switches_{false, true};
    FakePlayer* player_ = nullptr;
    std::unique_ptr<core::Jukebox> jukebox_;
};

TEST_F(QueueAcrossRuns, TheSecondOfThreeComesBackPausedAtItsPointAndPlayGoesOnFromThere) {
    QueueThreeAndPlayTheSecondTo(61.6);
    EXPECT_EQ(jukebox_->Now().counter, 2);
    NewRun(true);

    EXPECT_EQ(Queue(), kThree);
    EXPECT_EQ(jukebox_->PlayList().Cursor(), 2);
    const core::NowPlaying& now = jukebox_->Now();
    EXPECT_TRUE(now.active);
    EXPECT_TRUE(now.paused);
    EXPECT_EQ(now.counter, 2);
    EXPECT_EQ(now.windowTitle, "Quaverly! - b.wav");
    EXPECT_EQ(now.timeText, "01:59");  // remaining of 180 s after 61
    EXPECT_EQ(jukebox_->ElapsedText(), "01:01");
    EXPECT_EQ(jukebox_->PositionUs(), 61600000);
    EXPECT_EQ(player_->handedOver, Songs{"M:\\Music\\b.wav"});
    EXPECT_EQ(player_->heldAt, std::vector<double>{61.6});
    EXPECT_EQ(player_->state, player::PlayState::Paused);
    // Nothing sounds at the start, whatever Autoplay says.
    EXPECT_EQ(player_->plays, 0);
    // The song to follow without a gap is ready for when it plays.
    EXPECT_EQ(player_->next, "M:\\Music\\c.wav");

    jukebox_->Play();
    EXPECT_EQ(player_->state, player::PlayState::Playing);
    EXPECT_EQ(player_->handedOver.size(), 1u);  // went on, not handed over again
    EXPECT_FALSE(jukebox_->Now().paused);
    player_->Finish();
    EXPECT_EQ(player_->file, "M:\\Music\\c.wav");
    EXPECT_EQ(jukebox_->Now().counter, 1);
}

TEST_F(QueueAcrossRuns, SongsOpenedAfterTheStartAreQueuedBehindTheQueueTakenUp) {
    QueueThreeAndPlayTheSecondTo(10);
    NewRun(true);
    // The operands of the start and a second start's hand-over come here.
    jukebox_->OpenPaths({root_.File("Music/d.wav")});
    EXPECT_EQ(Queue(), (Songs{kThree[0], kThree[1], kThree[2], "M:\\Music\\d.wav"}));
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! - b.wav");
    EXPECT_TRUE(jukebox_->Now().paused);
    EXPECT_EQ(jukebox_->Now().counter, 3);
    EXPECT_EQ(player_->handedOver, Songs{"M:\\Music\\b.wav"});
}

TEST_F(QueueAcrossRuns, AStoppedListComesBackWithItsFirstSongHeldAtTheBeginning) {
    QueueThreeAndPlayTheSecondTo(10);
    jukebox_->Stop();
    EXPECT_EQ(jukebox_->Now().counter, 3);
    NewRun(true);
    EXPECT_EQ(Queue(), kThree);
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! - a.wav");
    EXPECT_TRUE(jukebox_->Now().paused);
    EXPECT_EQ(jukebox_->Now().counter, 3);
    EXPECT_EQ(player_->heldAt, std::vector<double>{0});
}

TEST_F(QueueAcrossRuns, AGoneSongIsPassedOverAtItsTurnAndNothingStartsByItself) {
    QueueThreeAndPlayTheSecondTo(30);
    ::unlink(root_.File("Music/b.wav").c_str());
    NewRun(true);
    EXPECT_EQ(Queue(), kThree);
    EXPECT_FALSE(jukebox_->Now().active);
    EXPECT_EQ(jukebox_->Now().counter, 2);
    EXPECT_TRUE(player_->handedOver.empty());
    jukebox_->Play();
    player_->Pump();  // b cannot be played
    EXPECT_EQ(player_->handedOver, (Songs{"M:\\Music\\b.wav", "M:\\Music\\c.wav"}));
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! - c.wav");
    EXPECT_EQ(jukebox_->Now().counter, 1);
}

TEST_F(QueueAcrossRuns, AHeldSongThatCannotBePlayedGivesWayToTheNextOneHeldToo) {
    QueueThreeAndPlayTheSecondTo(30);
    WriteFile(root_.File("Music/b.wav"), "no longer a song");
    NewRun(true);
    EXPECT_EQ(player_->handedOver, Songs{"M:\\Music\\b.wav"});
    player_->Pump();  // b cannot be played
    EXPECT_EQ(player_->handedOver, (Songs{"M:\\Music\\b.wav", "M:\\Music\\c.wav"}));
    EXPECT_EQ(player_->heldAt, (std::vector<double>{30, 0}));
    EXPECT_EQ(player_->state, player::PlayState::Paused);
    EXPECT_EQ(player_->plays, 0);
    EXPECT_TRUE(jukebox_->Now().paused);
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! - c.wav");
    EXPECT_EQ(jukebox_->Now().counter, 1);
    jukebox_->Play();
    EXPECT_EQ(player_->state, player::PlayState::Playing);
}

TEST_F(QueueAcrossRuns, WithTheSettingOffNothingIsKeptNorTakenUp) {
    QueueThreeAndPlayTheSecondTo(30);
    // A queue file from a run while the setting was on.
    NewRun();
    QueueThreeAndPlayTheSecondTo(30);
    ASSERT_TRUE(FileExists(core::QueueFilePath()));
    settings::WriteSwitch(settings::kResumeQueue, false);
    NewRun(true);
    EXPECT_FALSE(FileExists(core::QueueFilePath()));
    EXPECT_EQ(jukebox_->PlayList().Count(), 0);
    EXPECT_FALSE(jukebox_->Now().active);

    // A file put there between two runs is not taken up either.
    jukebox_->Shutdown();
    jukebox_.reset();
    ASSERT_TRUE(core::WriteQueueFile(ThreeSongs()));
    NewRun(true);
    EXPECT_EQ(jukebox_->PlayList().Count(), 0);
    EXPECT_TRUE(player_->handedOver.empty());
}

TEST_F(QueueAcrossRuns, ADamagedFileStartsEmptyWithTheRestOfTheStateAsSaved) {
    QueueThreeAndPlayTheSecondTo(30);
    jukebox_->SetVolumeDial(-1234);
    jukebox_->SetShowElapsed(true);
    {
        std::lock_guard lock(jukebox_->Browse()->lock);
        jukebox_->Browse()->browseFolder = "M:\\Music\\";
    }
    jukebox_->SaveState();
    const std::string bytes = ReadFile(core::QueueFilePath());
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() / 2), std::string("\0\0\0\0", 4), std::string()}) {
        jukebox_->Shutdown();
        jukebox_.reset();
        WriteFile(core::QueueFilePath(), damaged);
        NewRun(true);
        EXPECT_EQ(jukebox_->PlayList().Count(), 0);
        EXPECT_FALSE(jukebox_->Now().active);
        EXPECT_TRUE(player_->handedOver.empty());
        EXPECT_EQ(jukebox_->Now().volume, -1234);
        EXPECT_TRUE(jukebox_->ShowElapsed());
        EXPECT_EQ(jukebox_->BrowseFolder(), "M:\\Music\\");
    }
}

}  // namespace
