// Skin files with the most extreme numbers a line can hold: every picture of
// the main window is still drawn without overflow (the sanitizer build turns
// any overflow into a failure), what lies outside the window draws nothing,
// and the animations end when told.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "SkinTestSupport.h"
#include "WorkerTestSupport.h"
#include "library/BrowseState.h"
#include "skin/CardRenderer.h"
#include "skin/Drawing.h"
#include "skin/SkinFile.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"

namespace {

using skintest::BuiltInSkinLines;
using skintest::JoinLines;
using workertest::ScreenLog;

// Takes the built-in skin text, swaps some or all of its numbers for values at the ends of the int
// range, and loads each variant into a fresh layout. One test calls the drawing functions directly
// on an off-screen surface and looks at the finished picture; the other runs the animation workers
// against a logged screen and counts what they drew once they have stopped. Both walk the same
// table of cases, whose flag says whether the result must stay empty. The load order is fixed:
// built-in values, skin file, finished geometry.
constexpr int kMin = -2147483647 - 1, kMax = 2147483647;

// Line numbers of the skin file by what they hold.
const std::set<int>& PositionLines() {
    static const std::set<int> lines = [] {
        std::set<int> s = {2,   3,   23,  24,  26,  31,  32,  110, 112,
                           133, 134, 137, 138, 141, 142, 152, 153};
        // Each start opens a run of four lines, two positions and then two sizes: 37 puts 37 and
        // 38 in this set, and 39 and 40 in SizeLines().
        for (int first : {37, 42, 47, 52, 57, 62, 67, 72, 77, 82, 87, 92, 97, 102, 148}) {
            s.insert(first);
            s.insert(first + 1);
        }
        return s;
    }();
    return lines;
}
const std::set<int>& SizeLines() {
    static const std::set<int> lines = [] {
        std::set<int> s = {21, 22, 29, 30, 111, 113, 116, 117, 135, 136, 139, 140, 143};
        // These starts must match the list in PositionLines(), or a line would fall into both sets
        // or neither.
        for (int first : {37, 42, 47, 52, 57, 62, 67, 72, 77, 82, 87, 92, 97, 102, 148}) {
            s.insert(first + 2);
            s.insert(first + 3);
        }
        return s;
    }();
    return lines;
}

struct HostileCase {
    const char* name;
    // Gets the line number and the built-in value and returns the number to write; returning
    // builtIn leaves the line unchanged.
    std::function<int(int line, int builtIn)> value;
    bool allOutside;  // every position is off the window: nothing may be drawn
};

std::vector<std::string> Lines(const HostileCase& c) {
    auto lines = BuiltInSkinLines();
    for (int n = 2; n < 154; ++n)
        if (lines[n].find_first_not_of("-0123456789") == std::string::npos)
            lines[n] = std::to_string(c.value(n, std::stoi(lines[n])));
    return lines;
}

// The mask drops the alpha byte, so opaque black (0xff000000) counts as black. An image with no
// pixels passes too, which is why the drawing test also checks the size.
bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

class HostileSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.File("Test");
        testsupport::MakeDirs(folder_);
        // The bitmaps are written once per test; the cases then overwrite only Test.qsk in this
        // folder.
        skintest::WriteBitmaps(folder_);
        browse_.browseFolder = "C:\\Music\\";
        browse_.browseList = {"Album", "a.mp3", "list.m3u", "New_Song.wav"};
        browse_.entryCount = 4;
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir dir_;
    std::string folder_;
    library::BrowseState browse_;
};

const std::vector<HostileCase>& HostileCases() {
    // The inner lambda copies v, because it is stored in the static table and outlives the call to
    // pos.
    const auto pos = [](int v) {
        return [v](int n, int b) { return PositionLines().count(n) ? v : b; };
    };
    // The case at kMax - 5 leaves room for exactly five more: adding a size of 5 still fits an
    // int, adding 6 does not. It reaches sums that start in range and end outside it.
    static const std::vector<HostileCase> cases = {
        {"positions at the lowest int", pos(kMin), true},
        {"positions at the highest int", pos(kMax), true},
        {"positions just below the highest int", pos(kMax - 5), true},
        {"sizes at the highest int", [](int n, int b) { return SizeLines().count(n) ? kMax : b; },
         false},
        {"sizes at the lowest int", [](int n, int b) { return SizeLines().count(n) ? kMin : b; },
         false},
        {"lowest positions, highest sizes",
         [](int n, int b) {
             // No line is in both sets, so the order of the two tests does not matter. Here kMin +
             // kMax is -1, so something that starts off the window can reach back to its edge.
             return PositionLines().count(n) ? kMin : SizeLines().count(n) ? kMax : b;
         },
         false},  // a pitch of the highest int brings the second column of cards to -1
        {"highest positions and sizes",
         [](int n, int b) {
             // Unlike the case above, start and size have the same sign, so their sum lies beyond
             // the int range instead of near zero.
             return PositionLines().count(n) ? kMax - 5 : SizeLines().count(n) ? kMax : b;
         },
         true},
        {"every number at the lowest int", [](int, int) { return kMin; }, true},
        {"every number at the highest int", [](int, int) { return kMax; }, true},
    };
    return cases;
}

TEST_F(HostileSkinTest, EveryPictureIsDrawnWithoutHarm) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(folder_ + "/Test.qsk", JoinLines(Lines(c)));
        // A new layout for each case keeps numbers of the previous skin from leaking into this
        // one.
        skin::SkinLayout layout;
        skin::InitBuiltInSkin(layout);
        // Extreme numbers are no reason to refuse a file, so loading must succeed. A failure here
        // ends the whole test, not just this case.
        ASSERT_TRUE(skin::ApplySkinFileIn(layout, folder_, "Test", nullptr));
        skin::FinishGeometry(layout);
        // The results are not compared: these calls only have to get through their arithmetic
        // without overflow. The same holds for the window shape below.
        for (int volume : {-10000, -2500, 0}) {
            const int x = skin::KnobXForVolume(layout, volume);
            skin::VolumeForKnobX(layout, x);
            skin::ClampKnobX(layout, kMin);
            skin::ClampKnobX(layout, kMax);
        }
        skin::BuildWindowShape(layout);

        Surface back(skin::kMainClientSize);
        skin::ComposeBackBuffer(back, layout, browse_, true);
        for (int k = 0; k < skin::CardCount(layout); ++k)
            skin::DrawCard(back, layout, browse_, k, 1, true);
        for (const skin::SkinElement* e :
             {&layout.leftArrow, &layout.rightArrow, &layout.playButton, &layout.closeButton,
              &layout.volumeTrack, &layout.volumeKnob}) {
            skin::DrawElement(back, *e, 0);
            skin::DrawElement(back, *e, 1);
        }
        // The frame number is multiplied by the frame width to find the place in the strip, so
        // kMax goes past an int for any width above 1.
        for (int frame : {0, 5, kMax}) skin::DrawElementFrame(back, layout.formatLamp, frame);
        skin::DrawTimeText(back, layout, "12:34");
        skin::DrawTrackNumber(back, layout, 99);
        skin::DrawStaticTitle(back, layout, "A title longer than any strip could hold");
        skin::DrawVolumeSlider(back, layout);
        // Taken after all the drawing, so one black picture shows that none of the calls above
        // left a mark.
        const QImage picture = back.Snapshot();
        EXPECT_EQ(picture.size(), skin::kMainClientSize);
        if (c.allOutside) {
            EXPECT_TRUE(AllBlack(picture)) << "drawn although every position is off the window";
        } else {  // the face has no size of its own and is still drawn
            EXPECT_FALSE(AllBlack(picture));
        }
    }
}

TEST_F(HostileSkinTest, AnimationsDrawNothingOffTheWindowAndEndWhenTold) {
    // Must be on before the workers run, or an empty log would prove nothing.
    settings::options::SetAnimations(1);
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(folder_ + "/Test.qsk", JoinLines(Lines(c)));
        skin::SkinLayout layout;
        skin::InitBuiltInSkin(layout);
        ASSERT_TRUE(skin::ApplySkinFileIn(layout, folder_, "Test", nullptr));
        skin::FinishGeometry(layout);

        // Declared before the workers, so it is destroyed after them and they never draw to a
        // screen that is gone.
        ScreenLog log(skin::kMainClientSize);
        skin::DrawingWorkers workers(log.screen);
        workers.StartWorkers(layout.bubbles, layout.recordChanger,
                             {[] {}, [](const QRect&) {}, {}});
        workers.StartTitleScroller(
            skin::TitleScrollerParams::FromLayout(layout, skin::kMainClientSize.width()));
        workers.ApplyAnimationSwitch();
        workers.StartRecordChanger();
        workers.SetTitleText("A title longer than any strip could hold");
        workers.WakeTitleScroller();
        // Gives the workers time to draw; stopped at once, they could pass the count below without
        // having tried.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));

        // The clock starts before the wake-up call, so the limit of 4000 ms covers both the
        // request to stop and the wait.
        const auto start = workertest::Clock::now();
        workers.WakeForStop();
        EXPECT_EQ(workers.WaitForWorkers(), 0);
        EXPECT_LT(workertest::MillisBetween(start, workertest::Clock::now()), 4000);
        if (c.allOutside) {
            // Read only after the wait, so drawing done while stopping is counted as well.
            EXPECT_EQ(log.Count(), 0u) << "drawn although every position is off the window";
        }
    }
}

}  // namespace
