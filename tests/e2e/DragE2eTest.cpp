// The jukebox has no title bar: it is dragged by any spot of its face that is
// no control, with a window manager and without one.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

void DragTheFace(bool withWindowManager) {
    e2e::XSession x(withWindowManager);
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Quaverly Xpos", "100");
    jukebox.Preset("Quaverly Ypos", "50");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*win).topLeft() == QPoint(100, 50); }, 5s));
    const QRect before = jukebox.WindowGeometry(*win);
    // The record changer's window is face, not a control.
    const int sx = before.x() + 226, sy = before.y() + 100;
    // A person's pace, stretched as the harness stretches its waits: a
    // program slowed by a sanitizer must have taken the press before the
    // pointer moves on.
    const std::string pause =
        " sleep " + std::to_string(static_cast<double>(e2e::Scaled(100ms).count()) / 1000.0) + " ";
    x.Run("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + pause +
          "mousedown 1" + pause + "mousemove " + std::to_string(sx + 20) + " " +
          std::to_string(sy + 10) + pause + "mousemove " + std::to_string(sx + 80) + " " +
          std::to_string(sy + 60) + pause + pause + "mouseup 1");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            QRect now = jukebox.WindowGeometry(*win);
            return now.x() >= before.x() + 60 && now.y() >= before.y() + 40;
        },
        5s))
        << "window at " << jukebox.WindowGeometry(*win).x() << ","
        << jukebox.WindowGeometry(*win).y();
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_GE(std::atoi(jukebox.Setting("Quaverly Xpos").value_or("0").c_str()), 160);
}

TEST(DragE2e, WithoutAWindowManager) {
    DragTheFace(false);
}
TEST(DragE2e, WithAWindowManager) {
    DragTheFace(true);
}

}  // namespace
