// The window's outline as a user meets it: the face shows inside the
// jukebox's outline, the desktop outside it, and the pointer reaches the
// program only inside.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "res/Bitmaps.h"

using namespace std::chrono_literals;

namespace {

TEST(FaceE2e, TheFaceShowsInsideTheOutlineAndTheDesktopOutside) {
    e2e::XSession x(false);
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "100");
    jukebox.Preset("Quaverly Ypos", "60");
    jukebox.Preset("AnimationState", "false");  // a still picture
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*win).topLeft() == QPoint(100, 60); }, 5s));

    const QImage face = res::BuiltInBitmap(130);
    ASSERT_FALSE(face.isNull());
    QImage shot;
    // Points of the face that no control covers, inside the outline.
    const QPoint inside[] = {{100, 100}, {60, 200}, {399, 300}, {52, 494}};
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x.Screenshot();
            for (QPoint p : inside)
                if (shot.pixel(p + QPoint(100, 60)) != face.pixel(p))
                    return false;
            return true;
        },
        10s))
        << "the face does not show inside the outline";
    // Outside the outline but inside the window's rectangle: the bare root
    // window, the same colour as far away from the window.
    const QRgb desktop = shot.pixel(1200, 1000);
    const QPoint outside[] = {{3, 3}, {20, 20}, {440, 15}, {600, 300}, {226, 505}};
    for (QPoint p : outside)
        EXPECT_EQ(shot.pixel(p + QPoint(100, 60)), desktop) << p.x() << "," << p.y();

    // A right click outside the outline reaches the desktop, not the program:
    // no menu opens. Inside, the program's menu does.
    const int before = x.VisibleWindowCount();
    jukebox.Click(*win, 20, 20, 3);
    EXPECT_FALSE(testsupport::WaitFor([&] { return x.VisibleWindowCount() > before; }, 1500ms));
    jukebox.Click(*win, 226, 150, 3);
    EXPECT_TRUE(testsupport::WaitFor([&] { return x.VisibleWindowCount() > before; }, 5s));
    x.Run("xdotool key Escape");
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

}  // namespace
