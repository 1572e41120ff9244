// The sequencing's shuffle and seeking over the fake player: each song once
// per pass in an order of chance with the counter counting down, a new mix
// each pass with repeat (without a gap, and never the song that just ended
// first), the queued order back when shuffle goes off; a seek's place, the
// time display at once, the next button past the end, and the next song
// told to the player again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlaybackFixture.h"
#include "playlist/PlayList.h"
#include "support/TestSupport.h"

using testsupport::Switches;
using Songs = std::vector<std::string>;

namespace {

class ShuffleAndSeek : public playbacktest::PlaybackFixture {
protected:
    void SetUp() override {
        for (int i = 1; i <= 6; ++i) {
            drive_.AddSong("Music/" + std::to_string(i) + ".mp3");
            songs_.push_back("C:\\Music\\" + std::to_string(i) + ".mp3");
        }
    }
    void QueueAll() { playback_.QueueSongs(songs_); }
    Songs List() const {
        Songs out;
        for (int i = 0; i < list_.Count(); ++i) out.push_back(list_.PathAt(i));
        return out;
    }
    // The songs started from now until the jukebox is idle (or n songs).
    Songs PlayOn(size_t n, bool withoutAGap) {
        Songs played{player_.file};
        counters_ = {playback_.SongsLeft()};
        while (playback_.SongActive() && played.size() < n) {
            withoutAGap ? player_.FinishWithoutAGap() : player_.Finish();
            if (playback_.SongActive()) {
                played.push_back(player_.file);
                counters_.push_back(playback_.SongsLeft());
            }
        }
        return played;
    }
    static Songs Sorted(Songs s) {
        std::sort(s.begin(), s.end());
        return s;
    }

    Songs songs_;
    std::vector<int> counters_;
};

TEST_F(ShuffleAndSeek, EachSongPlaysOnceInAnOrderOfChanceAndTheCounterCountsDown) {
    Switches sw(false, true);
    std::set<Songs> orders;
    for (int run = 0; run < 8; ++run) {
        for (bool withoutAGap : {false, true}) {
            SCOPED_TRACE(withoutAGap ? "without a gap" : "ends handed over");
            playback_.StopAction();
            playback_.SetShuffle(true);
            QueueAll();
            EXPECT_EQ(Sorted(List()), Sorted(songs_));
            const Songs played = PlayOn(100, withoutAGap);
            EXPECT_EQ(played, List()) << "the editor shows the order of play";
            EXPECT_EQ(Sorted(played), Sorted(songs_));
            EXPECT_EQ(counters_, (std::vector<int>{6, 5, 4, 3, 2, 1}));
            EXPECT_FALSE(playback_.SongActive());
            orders.insert(played);
            playback_.SetShuffle(false);
        }
    }
    // Sixteen mixes of six songs all alike would be one chance in 720^15.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(ShuffleAndSeek, RepeatMixesEachPassAnewWithoutAGap) {
    Switches sw(true, true);
    playback_.SetShuffle(true);
    QueueAll();
    std::set<Songs> passes;
    std::string ended;
    for (int pass = 0; pass < 6; ++pass) {
        SCOPED_TRACE(pass);
        const Songs played = PlayOn(6, true);
        EXPECT_EQ(Sorted(played), Sorted(songs_));
        EXPECT_EQ(counters_, (std::vector<int>{6, 5, 4, 3, 2, 1}));
        EXPECT_NE(played.front(), ended) << "the song that ended a pass does not begin the next";
        ended = played.back();
        passes.insert(played);
        // The first song of the next pass was prepared and taken up.
        EXPECT_FALSE(player_.next.empty());
        player_.FinishWithoutAGap();
    }
    EXPECT_EQ(player_.handedOver.size(), 1u) << "every song followed without a gap";
    EXPECT_GT(passes.size(), 1u);
}

TEST_F(ShuffleAndSeek, SwitchedMidwayOnlyTheSongsToComeChangeTheirOrder) {
    Switches sw(false, true);
    QueueAll();
    player_.Finish();  // 2 plays; 3 to 6 are to come
    playback_.SetShuffle(true);
    Songs list = List();
    EXPECT_EQ(Songs(list.begin(), list.begin() + 2), Songs(songs_.begin(), songs_.begin() + 2));
    EXPECT_EQ(Sorted(Songs(list.begin() + 2, list.end())),
              Sorted(Songs(songs_.begin() + 2, songs_.end())));
    EXPECT_EQ(player_.next, list[2]) << "the next song is the mix's";
    EXPECT_EQ(playback_.SongsLeft(), 5);

    // A song queued now goes somewhere among those to come.
    drive_.AddSong("Music/7.mp3");
    playback_.OpenEntry("C:\\Music\\7.mp3", "");
    list = List();
    EXPECT_EQ(std::find(list.begin(), list.begin() + 2, "C:\\Music\\7.mp3"), list.begin() + 2);
    EXPECT_EQ(playback_.SongsLeft(), 6);

    // Off: the songs to come go back to the order they were queued in.
    player_.Finish();  // the mix's first song plays
    const std::string third = player_.file;
    playback_.SetShuffle(false);
    Songs expected = songs_;
    expected.push_back("C:\\Music\\7.mp3");
    expected.erase(std::find(expected.begin(), expected.end(), third));
    expected.insert(expected.begin() + 2, third);
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(player_.next, expected[3]);
    // The next pass plays the whole list as it was queued.
    playback_.StopAction();
    playback_.PlayAction();
    Songs queued = songs_;
    queued.push_back("C:\\Music\\7.mp3");
    EXPECT_EQ(PlayOn(100, false), queued);
}

TEST_F(ShuffleAndSeek, ASeekMovesTheSongAndTheTimeDisplayAtOnce) {
    Switches sw(false, true);
    player_.durations[songs_[0]] = 200;
    playback_.OpenEntry(songs_[0], "");
    playback_.OpenEntry(songs_[1], "");
    playback_.SetShowElapsed(true);
    ASSERT_TRUE(playback_.CanSeek());
    const int shown = display_.timeShown;

    EXPECT_TRUE(playback_.SeekTo(62));
    EXPECT_EQ(player_.seeks, std::vector<double>{62});
    EXPECT_EQ(playback_.ElapsedText(), "01:02");
    EXPECT_EQ(playback_.RemainingText(), "02:18");
    EXPECT_EQ(display_.timeShown, shown + 1);
    EXPECT_EQ(player_.next, songs_[1]) << "told again after the seek";

    struct Case {
        double offset;
        double place;  // -1: the next button
    } cases[] = {{10, 72}, {-20, 52}, {-100, 0}, {190, 190}, {10, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const bool sought = playback_.SeekBy(c.offset);
        if (c.place < 0) {
            EXPECT_FALSE(sought);
            EXPECT_EQ(player_.file, songs_[1]);
        } else {
            EXPECT_TRUE(sought);
            EXPECT_EQ(player_.position, c.place);
        }
    }

    // Paused it can be sought; stopped, idle, or without a length it cannot.
    playback_.PreviousAction();
    playback_.PauseAction();
    EXPECT_TRUE(playback_.SeekTo(30));
    EXPECT_EQ(player_.state, player::PlayState::Paused);
    EXPECT_EQ(playback_.ElapsedText(), "00:30");
    playback_.StopAction();
    EXPECT_FALSE(playback_.CanSeek());
    EXPECT_FALSE(playback_.SeekBy(10));
    playback_.OpenEntry(songs_[2], "");
    EXPECT_FALSE(playback_.CanSeek()) << "no length known";
    player_.LearnDuration(50);
    EXPECT_TRUE(playback_.CanSeek());
}

}  // namespace
