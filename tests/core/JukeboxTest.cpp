// The jukebox core with a stand-in player: what each change tells its
// views, the track id of the entry that plays, one rule for a folder's
// queue from every way in, the cards' commands, the volume dial, and the
// editor's replacement at the moments a song can be in, and playlists read
// apart yet queued in the order they were opened, also at the end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "core/Jukebox.h"
#include "platform/DriveMap.h"
#include "player/PlaybackFixture.h"
#include "settings/SettingsTable.h"
#include "support/FakePlayer.h"
#include "support/TestSupport.h"

using namespace testsupport;
using Songs = std::vector<std::string>;

namespace {

// M:\ is a temporary folder: M:\Music holds two songs, M:\album a folder of
// songs in another order than made, with a playlist, a picture and a
// subfolder beside them.
class JukeboxCore : public ::testing::Test {
protected:
    void SetUp() override {
        config_.WriteDriveMap("C: fixed 00000000 " + root_.File("c") + "\nM: fixed 1a2b3c4d " +
                              root_.Path() + "\n");
        platform::drives::ReloadDriveMap();
        MakeDirs(root_.File("c"));
        MakeDirs(root_.File("Music"));
        MakeDirs(root_.File("album/Sub"));
        for (const char* n : {"Music/a.wav", "Music/b.wav", "album/B.wav", "album/a.wav",
                              "album/c.au", "album/Sub/deep.wav"})
            WriteFile(root_.File(n), "SONG");
        WriteFile(root_.File("album/mix.m3u"), "a.wav\r\n");
        WriteFile(root_.File("album/cover.jpg"), "JPEG");
        auto fake = std::make_unique<FakePlayer>();
        player_ = fake.get();
        jukebox_ = std::make_unique<core::Jukebox>(std::move(fake));
        // The player's news reaches the core as the program wires it.
        player_->onEndOfStream = [this](player::EndReason r) { jukebox_->SongEnded(r); };
        player_->onNextSongStarted = [this] { jukebox_->NextSongStarted(); };
        player_->onDurationChanged = [this] { jukebox_->DurationChanged(); };
        QObject::connect(jukebox_.get(), &core::Jukebox::Changed,
                         [this](const core::NowPlaying& now) { told_.push_back(now); });
        jukebox_->Start(10, Dial());
        jukebox_->ShowIdle();
    }
    void TearDown() override {
        jukebox_.reset();
        platform::drives::ReloadDriveMap();
    }
    static core::VolumeDial Dial() {
        return core::VolumeDial{
            [](int x) { return std::clamp(x, 0, 100); },
            [](int x) { return x * 40 - 4000; },
            [](int x) { return x / 100.0; },
            [](double s) { return static_cast<int>(s * 100 + 0.5); },
            [](int v) { return (v + 4000) / 40; },
        };
    }
    Songs Queue() const {
        Songs out;
        for (int i = 0; i < jukebox_->PlayList().Count(); ++i)
            out.push_back(jukebox_->PlayList().PathAt(i));
        return out;
    }
    // Each change is told once: no two tellings in a row are the same.
    void ExpectEachToldOnce() const {
        for (size_t i = 1; i < told_.size(); ++i) EXPECT_FALSE(told_[i] == told_[i - 1]) << i;
    }

    ScopedConfigHome config_;
    TempDir root_;
    Switches switches_{false, true};
    FakePlayer* player_ = nullptr;
    std::unique_ptr<core::Jukebox> jukebox_;
    std::vector<core::NowPlaying> told_;
};

TEST_F(JukeboxCore, EachChangeTellsTheViewsWhatPlaysWithATrackIdPerEntry) {
    EXPECT_FALSE(jukebox_->Now().active);
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! (idle)");
    jukebox_->OpenEntry("M:\\Music\\a.wav");
    jukebox_->OpenEntry("M:\\Music\\b.wav");
    core::NowPlaying now = jukebox_->Now();
    EXPECT_TRUE(now.active);
    EXPECT_FALSE(now.paused);
    EXPECT_EQ(now.hostPath, root_.File("Music/a.wav"));
    EXPECT_EQ(now.fileName, "a.wav");
    EXPECT_EQ(now.displayName, "a");
    EXPECT_EQ(now.windowTitle, "Quaverly! - a.wav");
    EXPECT_EQ(now.counter, 2);
    EXPECT_EQ(now.formatCode, 1);
    const std::string first = now.trackId;

    jukebox_->Pause();
    EXPECT_TRUE(jukebox_->Now().paused);
    EXPECT_EQ(jukebox_->Now().trackId, first) << "the same entry keeps its id";
    jukebox_->PlayPause();
    EXPECT_FALSE(jukebox_->Now().paused);

    // The end of a song comes from the player's news.
    const uint64_t runs = jukebox_->Now().recordChangerRuns;
    player_->Finish();
    now = jukebox_->Now();
    EXPECT_EQ(now.hostPath, root_.File("Music/b.wav"));
    EXPECT_NE(now.trackId, first);
    EXPECT_EQ(now.counter, 1);
    EXPECT_EQ(now.recordChangerRuns, runs + 1);

    // The same song again at another place of the list is another entry.
    jukebox_->OpenEntry("M:\\Music\\a.wav");
    player_->Finish();
    EXPECT_EQ(jukebox_->Now().hostPath, root_.File("Music/a.wav"));
    EXPECT_NE(jukebox_->Now().trackId, first);

    jukebox_->Stop();
    EXPECT_FALSE(jukebox_->Now().active);
    EXPECT_EQ(jukebox_->Now().counter, 3);
    EXPECT_EQ(jukebox_->Now().windowTitle, "Quaverly! (idle)");
    ExpectEachToldOnce();
}

// Playlists are read apart from the window, yet everything opened is
// queued as if each were read at once: in the order of opening, with the
// warning of one that cannot be opened between the songs of those before
// and after it, and the counter, the song started and the song prepared to
// follow without a gap just as the sequencing makes them when it opens the
// same entries one after another itself.
TEST_F(JukeboxCore, PlaylistsOpenedBackToBackAreQueuedInTheOrderOpened) {
    std::string big;
    for (int i = 0; i < 3000; ++i) big += i % 2 ? "b.wav\r\n" : "a.wav\r\n";
    WriteFile(root_.File("Music/big.m3u"), big);
    WriteFile(root_.File("Music/small.m3u"), "M:\\album\\c.au\r\nM:\\album\\B.wav\r\n");
    const std::vector<std::string> opened = {"M:\\Music\\big.m3u", "M:\\Music\\gone.m3u",
                                             "M:\\Music\\small.m3u", "M:\\Music\\b.wav"};
    std::vector<std::pair<std::string, Songs>> warnings;  // text, the queue then
    QObject::connect(jukebox_.get(), &core::Jukebox::Warning,
                     [&](const std::string& text) { warnings.emplace_back(text, Queue()); });
    for (const std::string& entry : opened) jukebox_->OpenEntry(entry);
    jukebox_->QueueFolder("M:\\album\\", false);
    jukebox_->OpenEntry("M:\\album\\mix.m3u");

    // The same entries opened by the sequencing itself, one after another.
    FakePlayer plainPlayer;
    CPlayList plainList;
    playbacktest::RecordingDisplay plainDisplay;
    player::CPlayback plain(plainPlayer, plainList, plainDisplay);
    for (const std::string& entry : opened) plain.OpenEntry(entry, "");
    plain.QueueSongs({"M:\\album\\a.wav", "M:\\album\\B.wav", "M:\\album\\c.au"});
    plain.OpenEntry("M:\\album\\mix.m3u", "");
    ASSERT_EQ(plainList.Count(), 3000 + 2 + 1 + 3 + 1);

    ASSERT_TRUE(WaitFor([&] { return jukebox_->PlayList().Count() == plainList.Count(); }))
        << jukebox_->PlayList().Count();
    Songs expected;
    for (int i = 0; i < plainList.Count(); ++i) expected.push_back(plainList.PathAt(i));
    EXPECT_EQ(Queue(), expected);
    EXPECT_EQ(expected[3000], "M:\\album\\c.au");
    EXPECT_EQ(expected.back(), "M:\\album\\a.wav");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, plainDisplay.warnings.at(0));
    EXPECT_EQ(warnings[0].second, Songs(expected.begin(), expected.begin() + 3000))
        << "the warning came out of its place among the songs";
    EXPECT_EQ(jukebox_->Now().counter, plain.SongsLeft());
    EXPECT_EQ(jukebox_->SongsLeft(), 3000 + 7);
    EXPECT_EQ(player_->handedOver, plainPlayer.handedOver);
    EXPECT_EQ(player_->handedOver, Songs{"M:\\Music\\a.wav"});
    EXPECT_EQ(player_->next, plainPlayer.next);
    EXPECT_EQ(player_->next, "M:\\Music\\b.wav");
    EXPECT_EQ(jukebox_->LastOpenedPath(), plain.LastOpenedPath());
    ExpectEachToldOnce();
}

// The program may end while a playlist is read: the shutdown stops the
// reader, nothing read arrives after it, and the core goes without waiting
// for the rest of the playlist.
TEST_F(JukeboxCore, AnEndWhileAPlaylistIsReadLeavesNothingBehind) {
    std::string huge;
    for (int i = 0; i < 100000; ++i) huge += i % 2 ? "b.wav\r\n" : "a.wav\r\n";
    WriteFile(root_.File("Music/huge.m3u"), huge);
    for (const bool shutdownFirst : {true, false}) {
        SCOPED_TRACE(shutdownFirst ? "shutdown, then the core goes" : "the core goes at once");
        jukebox_->OpenEntry("M:\\Music\\huge.m3u");
        jukebox_->OpenEntry("M:\\Music\\a.wav");
        EXPECT_EQ(jukebox_->PlayList().Count(), 0) << "a song went ahead of the playlist";
        if (shutdownFirst) {
            jukebox_->Shutdown();
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(jukebox_->PlayList().Count(), 0) << "songs arrived after the shutdown";
            EXPECT_TRUE(player_->handedOver.empty());
        }
        jukebox_.reset();
        // Whatever was posted to the core went with it.
        QCoreApplication::processEvents();
        SetUp();
    }
}

TEST_F(JukeboxCore, AFolderIsQueuedByOneRuleFromItsCardAndFromTheDesktop) {
    const Songs album = {"M:\\album\\a.wav", "M:\\album\\B.wav", "M:\\album\\c.au"};
    const uint64_t draws = jukebox_->Now().pageDraws;
    // The card's middle click: the cards stay where they are.
    jukebox_->QueueFolder("M:\\album\\", false);
    EXPECT_EQ(Queue(), album);
    EXPECT_EQ(jukebox_->BrowseFolder(), "");
    EXPECT_EQ(jukebox_->Now().pageDraws, draws);
    EXPECT_EQ(jukebox_->Now().counter, 3);

    // A second start, a drop or the desktop's service: the same songs in
    // the same order, and the cards go to the folder.
    jukebox_->Stop();
    jukebox_->OpenPaths({root_.File("album"), root_.File("Music/b.wav"), "/nowhere/at/all.wav"});
    Songs expected = album;
    expected.push_back("M:\\Music\\b.wav");
    EXPECT_EQ(Queue(), expected);
    EXPECT_EQ(jukebox_->BrowseFolder(), "M:\\album\\");
    EXPECT_EQ(jukebox_->Now().pageDraws, draws + 1);
    EXPECT_EQ(jukebox_->Now().hostPath, root_.File("album/a.wav"));
}

TEST_F(JukeboxCore, AFolderQueueTakesTodaysSongsAndLeavesEveryPlaylistOnItsCard) {
    MakeDirs(root_.File("now"));
    for (const char* n : {"b.FLAC", "a.wav", "c.ogg", "d.opus", "e.m4a", "f.aac", "g.wv", "h.m3u8",
                          "i.pls", "j.xspf", "k.m3u"})
        WriteFile(root_.File(std::string("now/") + n), "SONG");
    jukebox_->QueueFolder("M:\\now\\", false);
    EXPECT_EQ(Queue(),
              (Songs{"M:\\now\\a.wav", "M:\\now\\b.FLAC", "M:\\now\\c.ogg", "M:\\now\\d.opus",
                     "M:\\now\\e.m4a", "M:\\now\\f.aac", "M:\\now\\g.wv"}));
}

TEST_F(JukeboxCore, TheCardsCommandsMoveTheBrowseStateAndAskForOneDrawEach) {
    jukebox_->OpenPaths({root_.File("album")});
    ASSERT_EQ(jukebox_->BrowseFolder(), "M:\\album\\");
    uint64_t draws = jukebox_->Now().pageDraws;
    struct Step {
        const char* name;
        std::function<void()> run;
        std::string folder;
    } steps[] = {
        {"page forward", [&] { jukebox_->PageBy(true, false); }, "M:\\album\\"},
        {"letter", [&] { jukebox_->JumpToLetter('s'); }, "M:\\album\\"},
        {"up", [&] { jukebox_->GoUp(); }, "M:\\"},
        {"up again", [&] { jukebox_->GoUp(); }, ""},
        {"redraw", [&] { jukebox_->RedrawPage(); }, ""},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(jukebox_->BrowseFolder(), step.folder) << step.name;
        EXPECT_EQ(jukebox_->Now().pageDraws, ++draws) << step.name;
    }
    // In the drive view the card of M: enters it; a song's card queues it.
    int m = -1;
    {
        std::lock_guard lock(jukebox_->Browse()->lock);
        for (int i = 0; i < jukebox_->Browse()->entryCount; ++i)
            if (jukebox_->Browse()->browseList[static_cast<size_t>(i)].rfind("M:", 0) == 0)
                m = i;
    }
    ASSERT_GE(m, 0);
    jukebox_->PageBy(false, false);
    jukebox_->ClickCard(m);
    EXPECT_EQ(jukebox_->BrowseFolder(), "M:\\");
    jukebox_->Stop();
    const int before = jukebox_->PlayList().Count();
    jukebox_->ClickCard(999);  // a blank card
    EXPECT_EQ(jukebox_->PlayList().Count(), before);
}

TEST_F(JukeboxCore, TheVolumeFollowsTheDialAndItsShare) {
    struct Case {
        double share;
        int place, volume;
    } cases[] = {{0.5, 50, -2000}, {0.0, 0, -4000}, {1.0, 100, 0}, {3.0, 100, 0}, {-1.0, 0, -4000}};
    for (const Case& c : cases) {
        jukebox_->SetVolumeShare(c.share);
        EXPECT_EQ(jukebox_->Now().volumeDial, c.place) << c.share;
        EXPECT_EQ(jukebox_->Now().volume, c.volume) << c.share;
    }
    jukebox_->SetVolumeDial(250);
    EXPECT_EQ(jukebox_->Now().volumeDial, 100) << "held to the dial";
    jukebox_->SetVolumeDial(25);
    EXPECT_DOUBLE_EQ(jukebox_->Now().volumeShare, 0.25);
    jukebox_->SaveState();
    EXPECT_EQ(settings::ReadVolume(), -3000);
    ExpectEachToldOnce();
}

// The editor's OK while the first song plays, while it is paused, while it
// waits for Play (autoplay off) and while the jukebox is idle: the counter
// shown follows the edit and the song that plays is not handed over again.
TEST_F(JukeboxCore, TheEditorsReplacementAtEachMomentOfASong) {
    enum class Moment { Playing, Paused, Waiting, Idle };
    for (const Moment moment : {Moment::Playing, Moment::Paused, Moment::Waiting, Moment::Idle}) {
        SCOPED_TRACE(static_cast<int>(moment));
        jukebox_->Stop();
        jukebox_->ReplaceQueue({});
        Switches autoplay{false, moment != Moment::Waiting};
        jukebox_->SetSwitches(settings::options::CurrentSwitches());
        jukebox_->OpenEntry("M:\\Music\\a.wav");
        jukebox_->OpenEntry("M:\\Music\\b.wav");
        jukebox_->OpenEntry("M:\\album\\a.wav");
        if (moment == Moment::Paused)
            jukebox_->Pause();
        if (moment == Moment::Idle)
            jukebox_->Stop();
        const size_t handed = player_->handedOver.size();
        const core::NowPlaying before = jukebox_->Now();

        // b.wav deleted.
        jukebox_->ReplaceQueue({"M:\\Music\\a.wav", "M:\\album\\a.wav"});
        EXPECT_EQ(player_->handedOver.size(), handed);
        EXPECT_EQ(jukebox_->Now().active, before.active);
        EXPECT_EQ(jukebox_->Now().paused, before.paused);
        EXPECT_EQ(jukebox_->Now().trackId, before.trackId);
        EXPECT_EQ(jukebox_->Now().counter, 2);
        // The song to follow without a gap is the one now after the cursor,
        // and none while the jukebox waits or is idle.
        const bool gapless = moment == Moment::Playing || moment == Moment::Paused;
        EXPECT_EQ(player_->next, gapless ? "M:\\album\\a.wav" : "");
    }
}

// Repeat play and shuffle from the menu or the desktop, and repeat play
// from the Options: stored at once, and told to the views from every side.
TEST_F(JukeboxCore, RepeatAndShuffleAreStoredAndToldFromEverySide) {
    jukebox_->SetRepeat(true);
    EXPECT_EQ(settings::Read(settings::kRepeatPlay), "true");
    EXPECT_TRUE(settings::options::RepeatPlay());
    EXPECT_TRUE(told_.back().repeat);
    jukebox_->SetRepeat(false);
    EXPECT_EQ(settings::Read(settings::kRepeatPlay), "false");
    EXPECT_FALSE(told_.back().repeat);

    // The Options' OK hands the core all six switches: it sets and stores
    // them, and the player's start follows the autoplay switch.
    settings::options::SwitchValues values = settings::options::CurrentSwitches();
    values[settings::options::Switch::RepeatPlay] = true;
    values[settings::options::Switch::Autoplay] = false;
    values[settings::options::Switch::PathInList] = true;
    jukebox_->SetSwitches(values);
    EXPECT_EQ(settings::options::CurrentSwitches(), values);
    EXPECT_EQ(settings::Read(settings::kRepeatPlay), "true");
    EXPECT_EQ(settings::Read(settings::kAutoplayState), "false");
    EXPECT_FALSE(player_->autoStart);
    EXPECT_TRUE(told_.back().repeat);
    values[settings::options::Switch::Autoplay] = true;
    jukebox_->SetSwitches(values);
    EXPECT_EQ(settings::Read(settings::kAutoplayState), "true");
    EXPECT_TRUE(player_->autoStart);

    EXPECT_FALSE(jukebox_->Now().shuffle);
    jukebox_->SetShuffle(true);
    EXPECT_EQ(settings::Read(settings::kShuffle), "true");
    EXPECT_TRUE(told_.back().shuffle);
    // The next start shuffles from the first song queued.
    core::Jukebox next(std::make_unique<FakePlayer>());
    next.Start(10, Dial());
    EXPECT_TRUE(next.Now().shuffle);
    EXPECT_TRUE(next.Sequencing().Shuffle());
    ExpectEachToldOnce();
}

TEST_F(JukeboxCore, EachSeekIsToldWithTheNewPlace) {
    player_->durations["M:\\Music\\a.wav"] = 100;
    jukebox_->SetShowElapsed(true);
    EXPECT_FALSE(jukebox_->Now().canSeek) << "nothing plays";
    jukebox_->SeekTo(5'000'000);
    EXPECT_EQ(jukebox_->Now().seeks, 0u);
    jukebox_->OpenEntry("M:\\Music\\a.wav");
    jukebox_->OpenEntry("M:\\Music\\b.wav");
    EXPECT_TRUE(jukebox_->Now().canSeek);

    jukebox_->SeekTo(30'000'000);
    EXPECT_EQ(jukebox_->Now().seeks, 1u);
    EXPECT_EQ(jukebox_->Now().seekedToUs, 30'000'000);
    EXPECT_EQ(jukebox_->Now().timeText, "00:30");
    EXPECT_EQ(jukebox_->PositionUs(), 30'000'000);
    jukebox_->SeekBy(-40'000'000);
    EXPECT_EQ(jukebox_->Now().seeks, 2u);
    EXPECT_EQ(jukebox_->Now().seekedToUs, 0);
    EXPECT_EQ(jukebox_->Now().timeText, "00:00");
    // Past the end it is the next button: b.wav, whose length is not known,
    // cannot be sought in.
    jukebox_->SeekBy(100'000'000);
    EXPECT_EQ(jukebox_->Now().fileName, "b.wav");
    EXPECT_EQ(jukebox_->Now().seeks, 2u);
    EXPECT_FALSE(jukebox_->Now().canSeek);
    ExpectEachToldOnce();
}

}  // namespace
