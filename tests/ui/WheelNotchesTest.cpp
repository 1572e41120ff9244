// Wheel deltas summed into notches: a wheel's clicks one by one, a
// touchpad's small steps adding up, and turning back.
#include <gtest/gtest.h>

#include <vector>

#include "ui/TransportKeys.h"

namespace {

TEST(WheelNotches, SmallStepsAddUpToNotchesAndTheRestWaits) {
    struct Case {
        const char* what;
        std::vector<int> deltas;
        std::vector<int> notches;
    } cases[] = {
        {"a wheel's clicks", {120, 120, -120}, {1, 1, -1}},
        {"two clicks at once", {240}, {2}},
        {"a touchpad's steps", {30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
        {"turning back cancels a partial notch", {60, -60, -60, -60}, {0, 0, 0, -1}},
        {"a big step leaves its rest", {200, 40}, {1, 1}},
    };
    for (const Case& c : cases) {
        ui::WheelNotches wheel;
        std::vector<int> got;
        for (int d : c.deltas) got.push_back(wheel.Add(d));
        EXPECT_EQ(got, c.notches) << c.what;
    }
    ui::WheelNotches wheel;
    wheel.Add(100);
    wheel.Reset();
    EXPECT_EQ(wheel.Add(100), 0) << "a reset forgets the partial notch";
}

}  // namespace
