// The scrolling title under the real pointer, in the built-in face's strip
// and in the Neon skin's: a title too long for its strip scrolls one cycle
// and stands still; while the pointer rests on the strip it scrolls on, and
// once the pointer has gone (out of the strip, or out of the window) it
// stops at the end of the cycle.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A face's title strip and its first card, in client coordinates.
struct HoverFace {
    const char* skin;
    QRect strip;
    QPoint firstCard;
};
const HoverFace kHoverFaces[] = {
    {"(none)", QRect(57, 187, 100, 17), QPoint(55 + 170 / 2, 243 + 48 / 2)},
    {"Neon", QRect(128, 186, 194, 18), QPoint(80 + 95 / 2, 254 + 54 / 2)},
};

class TitleHoverE2e : public ::testing::TestWithParam<HoverFace> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        // Its name, less the ending, is the title: far wider than the strip.
        ASSERT_TRUE(testsupport::MakeTone(music.File(kSong), {.seconds = 120, .hz = 300}));
        std::string folder = e2e::ProgramFolder(music.Path());
        jukebox.Preset("Skin", GetParam().skin);
        jukebox.Preset("SongPath", folder);
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        where = jukebox.WindowGeometry(win);
    }

    QImage Strip() const { return x.Screenshot().copy(kStrip.translated(where.topLeft())); }
    // The strip has not moved for a good while: well over the 50 ms step of
    // this font, and long enough that a busy machine holding the program up
    // for a moment is not taken for a title that has stopped.
    bool StandsStill(QImage* still = nullptr) const {
        const auto since = Clock::now();
        const QImage first = Strip();
        int looks = 1;
        while (looks < 3 || Clock::now() - since < 1500ms) {
            if (Strip() != first)
                return false;
            ++looks;
        }
        if (still)
            *still = first;
        return true;
    }
    bool WaitStill(std::chrono::milliseconds timeout, QImage* still = nullptr) const {
        return testsupport::WaitFor([&] { return StandsStill(still); }, timeout);
    }
    void PointerAt(QPoint screenPoint) const {
        x.Run("xdotool mousemove " + std::to_string(screenPoint.x()) + " " +
              std::to_string(screenPoint.y()));
    }
    QPoint OnStrip() const { return where.topLeft() + kStrip.center(); }
    QPoint OutsideTheWindow() const {
        return where.right() + 40 < 1280 ? QPoint(where.right() + 40, where.center().y())
                                         : QPoint(where.left() - 40, where.center().y());
    }

    static constexpr const char* kSong = "Moonlight on the Long Highway.wav";
    const QRect kStrip = GetParam().strip;
    const QPoint kFirstCard = GetParam().firstCard;
    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string win;
    QRect where;
};

TEST_P(TitleHoverE2e, HoverScrollsTheTitleOnAndLeavingStopsItAtTheEndOfTheCycle) {
    jukebox.Click(win, kFirstCard.x(), kFirstCard.y());
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowName(win) == std::string("Quaverly! - ") + kSong; }, 15s))
        << jukebox.WindowName(win);
    const auto handedOver = Clock::now();

    // The first cycle, with the pointer on the card it clicked: then still.
    QImage still;
    ASSERT_TRUE(WaitStill(60s, &still)) << "the title never stopped after its first cycle";
    const auto cycle =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - handedOver);
    ASSERT_NE(still, QImage(still.size(), still.format())) << "no title in the strip";

    for (bool outOfTheWindow : {true, false}) {
        SCOPED_TRACE(outOfTheWindow ? "leaving the window" : "leaving the strip");
        // One move onto the strip, and the pointer rests there.
        PointerAt(OnStrip());
        const auto hovered = Clock::now();
        ASSERT_TRUE(testsupport::WaitFor([&] { return Strip() != still; }, 10s))
            << "hovering did not make the title scroll";
        // It goes on past the end of a whole cycle while the pointer stays.
        while (Clock::now() - hovered < cycle * 3 / 2) ASSERT_FALSE(StandsStill());

        PointerAt(outOfTheWindow ? OutsideTheWindow() : where.topLeft() + kFirstCard);
        ASSERT_TRUE(WaitStill(cycle * 2 + 10s, &still)) << "the title kept scrolling";
        // Still for good, not only for a moment.
        EXPECT_TRUE(StandsStill());
        EXPECT_EQ(Strip(), still);
    }
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Faces, TitleHoverE2e, ::testing::ValuesIn(kHoverFaces),
                         [](const testing::TestParamInfo<HoverFace>& face) {
                             return std::string(face.param.skin) == "Neon" ? "Neon" : "BuiltIn";
                         });

}  // namespace
