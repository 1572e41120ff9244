// Hit testing and page arithmetic of the main window.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/Paging.h"
#include "skin/SkinLayout.h"
#include "ui/JukeboxInput.h"

using ui::HitTarget;

namespace {

class HitTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        skin::InitBuiltInSkin(layout);
        skin::FinishGeometry(layout);
    }
    skin::SkinLayout layout;
};

TEST_F(HitTestFixture, EdgesAreStrictOnTheLeftAndTopAndInclusiveOnTheRightAndBottom) {
    const auto& play = layout.playButton;  // 176, 20, 24, 24
    struct Case {
        int px, py;
        bool hit;
    } cases[] = {
        {play.x, play.y + 5, false},  // leftmost column
        {play.x + 5, play.y, false},  // top row
        {play.x + 1, play.y + 1, true},
        {play.x + play.width - 1, play.y + play.height - 1, true},  // rightmost column, bottom row
        {play.x + play.width, play.y + 5, false},
    };
    for (const Case& c : cases) {
        ui::Hit h = ui::HitTest(layout, c.px, c.py);
        EXPECT_EQ(h.target == HitTarget::PlayButton, c.hit) << c.px << "," << c.py;
    }
}

TEST_F(HitTestFixture, APressOnAnEdgeFallsThroughToTheWindowDrag) {
    // The up button's top-left corner lies on the face, not on another element.
    EXPECT_EQ(ui::HitTest(layout, layout.upButton.x, layout.upButton.y).target, HitTarget::Nothing);
    EXPECT_EQ(ui::HitTest(layout, 5, 5).target, HitTarget::Nothing);
}

TEST_F(HitTestFixture, CardsAreFoundInCardOrder) {
    ui::Hit h = ui::HitTest(layout, 226 + 10, 243 + 10);  // card 5: second column, first row
    EXPECT_EQ(h.target, HitTarget::Card);
    EXPECT_EQ(h.card, 5);
    h = ui::HitTest(layout, 55 + 10, 443 + 10);
    EXPECT_EQ(h.card, 4);
}

TEST_F(HitTestFixture, AHiddenElementLetsThePressThroughToTheNextInOrder) {
    // Put the help button over the play button, then hide it: play must win.
    layout.helpButton = layout.playButton;
    layout.helpButton.width = 0;
    EXPECT_EQ(ui::HitTest(layout, 180, 25).target, HitTarget::PlayButton);
    // Visible again, the earlier element in the order still wins over it.
    layout.helpButton.width = 24;
    EXPECT_EQ(ui::HitTest(layout, 180, 25).target, HitTarget::PlayButton);
}

TEST_F(HitTestFixture, TimeBoxIsTestedByItsRectangle) {
    EXPECT_EQ(ui::HitTest(layout, 328 + 10, 157 + 10).target, HitTarget::TimeBox);
    EXPECT_EQ(ui::HitTest(layout, 328, 157 + 10).target, HitTarget::Nothing);
}

TEST(Paging, ArrowsClampToTheLastFullPageAndToZero) {
    // 23 entries, page size 10, offset 13: Ctrl and plain clicks both stay at 13.
    EXPECT_EQ(library::PageForward(13, true, 10, 23), 13);
    EXPECT_EQ(library::PageForward(13, false, 10, 23), 13);
    EXPECT_EQ(library::PageForward(0, false, 10, 23), 10);
    EXPECT_EQ(library::PageForward(0, true, 10, 23), 1);
    // Fewer entries than cards: always the first page.
    EXPECT_EQ(library::PageForward(0, false, 10, 7), 0);
    EXPECT_EQ(library::PageBack(13, false, 10), 3);
    EXPECT_EQ(library::PageBack(3, false, 10), 0);
    EXPECT_EQ(library::PageBack(3, true, 10), 2);
}

TEST(LetterJump, FindsTheFirstEntryAtOrAfterTheLetter) {
    // Entries 0 to 14 begin with a to l, entry 15 with Q, the rest with later letters.
    std::vector<std::string> list;
    const char* firsts = "aabbccddeffghkl";
    for (int i = 0; i < 15; ++i) list.push_back(std::string(1, firsts[i]) + "song");
    list.push_back("Queen");
    for (int i = 16; i < 40; ++i) list.push_back("r" + std::to_string(i));
    list.resize(100, "zzz left from an older listing");
    EXPECT_EQ(library::LetterJumpOffset(list, 40, 'm', 10), 15);
    EXPECT_EQ(library::LetterJumpOffset(list, 40, 'q', 10), 15);
    EXPECT_EQ(library::LetterJumpOffset(list, 40, 'z', 10), 30);  // no such entry: last full page
    EXPECT_EQ(library::LetterJumpOffset(list, 40, 'a', 10), 0);
    EXPECT_EQ(library::LetterJumpOffset(list, 3, 'z', 10), 0);
}

TEST(LetterJump, OnlyLetterKeysCount) {
    EXPECT_EQ(ui::LetterForKey(Qt::Key_M, false), 'm');
    EXPECT_EQ(ui::LetterForKey(Qt::Key_A, false), 'a');
    EXPECT_FALSE(ui::LetterForKey(Qt::Key_5, true).has_value());  // keypad
    EXPECT_FALSE(ui::LetterForKey(Qt::Key_M, true).has_value());
    EXPECT_FALSE(ui::LetterForKey(Qt::Key_F5, false).has_value());  // function key
    EXPECT_FALSE(ui::LetterForKey(Qt::Key_1, false).has_value());
}

}  // namespace
