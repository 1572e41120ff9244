/*
 * Pins down how a song list's cursor moves as songs are taken forwards and backwards, and which
 * entries and cursor positions the list accepts. The cursor is 0 before the first song; after a
 * take it is the one-based place of the song just returned, so it is also the zero-based index of
 * the next one. Whether stepping past an end wraps depends on a repeat setting held outside the
 * list, so the tests that do this fix it with a RepeatSwitch first.
 */
#include <gtest/gtest.h>

#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"

namespace {

// Holds the repeat option at one value for a scope and puts the former value back on leaving it,
// so that one test's choice does not reach the next.
class RepeatSwitch {
public:
    explicit RepeatSwitch(bool on) : old_(settings::options::RepeatPlay()) {
        settings::options::SetRepeatPlay(on);
    }
    ~RepeatSwitch() { settings::options::SetRepeatPlay(old_); }

private:
    bool old_;
};

CPlayList FiveSongs() {
    CPlayList list;
    for (const char* p : {"C:\\1.mp3", "C:\\2.mp3", "C:\\3.mp3", "C:\\4.mp3", "C:\\5.mp3"})
        list.Add(p);
    return list;
}

TEST(PlayList, RemainingCountFollowsTheCursor) {
    struct Case {
        int taken;
        int remaining;
    };
    // The count is the songs left plus one: with 5 songs and 3 taken it is 5 - 3 + 1 = 3, and
    // after the last song it is still 1.
    for (const Case c : {Case{0, 6}, Case{1, 5}, Case{3, 3}, Case{5, 1}}) {
        CPlayList list = FiveSongs();
        for (int i = 0; i < c.taken; ++i) list.NextPath();
        EXPECT_EQ(list.Cursor(), c.taken);
        EXPECT_EQ(list.RemainingCount(), c.remaining) << "after taking " << c.taken;
    }
}

TEST(PlayList, NextPathAtTheEnd) {
    {
        RepeatSwitch repeat(false);
        CPlayList list = FiveSongs();
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(list.NextPath(), "C:\\" + std::to_string(i) + ".mp3");
        EXPECT_EQ(list.NextPath(), "");
        EXPECT_EQ(list.Cursor(), 5);
    }
    {
        RepeatSwitch repeat(true);
        CPlayList list = FiveSongs();
        for (int i = 0; i < 5; ++i) list.NextPath();
        EXPECT_EQ(list.NextPath(), "C:\\1.mp3");
        EXPECT_EQ(list.Cursor(), 1);
    }
}

TEST(PlayList, PreviousPathStepsBackAndWrapsOnlyWithRepeat) {
    {
        RepeatSwitch repeat(false);
        CPlayList list = FiveSongs();
        for (int i = 0; i < 3; ++i) list.NextPath();
        EXPECT_EQ(list.PreviousPath(), "C:\\2.mp3");
        EXPECT_EQ(list.Cursor(), 2);
        EXPECT_EQ(list.PreviousPath(), "C:\\1.mp3");
        EXPECT_EQ(list.Cursor(), 1);
        // At the first song without repeat the cursor stays at 1 rather than falling back to 0.
        EXPECT_EQ(list.PreviousPath(), "");
        EXPECT_EQ(list.Cursor(), 1);
    }
    {
        RepeatSwitch repeat(true);
        CPlayList list = FiveSongs();
        list.NextPath();
        EXPECT_EQ(list.PreviousPath(), "C:\\5.mp3");
        EXPECT_EQ(list.Cursor(), 5);
    }
    for (bool on : {false, true}) {
        RepeatSwitch repeat(on);
        CPlayList empty;
        EXPECT_EQ(empty.PreviousPath(), "");
        EXPECT_EQ(empty.NextPath(), "");
        EXPECT_EQ(empty.Cursor(), 0);
    }
}

TEST(PlayList, AddSetCursorAndClear) {
    CPlayList list;
    EXPECT_FALSE(list.Add("a"));
    EXPECT_FALSE(list.Add(""));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Add("ab"));
    EXPECT_EQ(list.Count(), 1);

    // More than one growth step of storage keeps every entry in order.
    for (int i = 0; i < 25; ++i) list.Add("C:\\song" + std::to_string(i) + ".mp3");
    ASSERT_EQ(list.Count(), 26);
    EXPECT_EQ(list.PathAt(0), "ab");
    EXPECT_EQ(list.PathAt(25), "C:\\song24.mp3");
    EXPECT_EQ(list.PathAt(26), "");
    EXPECT_EQ(list.PathAt(-1), "");

    list.SetCursor(7);
    EXPECT_EQ(list.Cursor(), 7);
    // Count() is one past the last index and is refused, although taking the last song does leave
    // the cursor there.
    list.SetCursor(list.Count());
    EXPECT_EQ(list.Cursor(), 7);
    list.SetCursor(-1);
    EXPECT_EQ(list.Cursor(), 7);
    // Index 0 holds "ab", so index 7 is song6.
    EXPECT_EQ(list.NextPath(), "C:\\song6.mp3");

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Cursor(), 0);
    EXPECT_EQ(list.PathAt(0), "");
    list.Add("C:\\again.mp3");
    EXPECT_EQ(list.NextPath(), "C:\\again.mp3");
}

}  // namespace
