// Where a window comes back to: as stored while any screen shows some of
// it, on the primary screen once none does.
#include "platform/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenPlacement, APlaceNoScreenShowsComesBackOnThePrimaryScreen) {
    const QSize jukebox(735, 575);
    // Two monitors side by side; the primary one has a panel along its top.
    const QList<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    const QRect primaryArea(0, 30, 1280, 994);
    struct Case {
        QPoint stored, expected;
        const char* what;
    };
    for (const Case& c : {
             Case{{120, 80}, {120, 80}, "wholly on a screen"},
             Case{{3000, 900}, {3000, 900}, "partly on the second screen"},
             Case{{-700, -500}, {-700, -500}, "a corner showing at the top left"},
             Case{{1270, 1020}, {1270, 1020}, "a corner showing between the screens"},
             Case{{5000, 4000}, {1280 - 735, 1024 - 575}, "beyond every screen"},
             Case{{-735, 100}, {0, 100}, "just left of the first screen"},
             Case{{200, 1080}, {200, 1024 - 575}, "below both screens"},
             Case{{-20000, -20000}, {0, 30}, "far up and left: below the panel"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ReachablePlace(c.stored, jukebox, screens, primaryArea), c.expected);
    }
}

TEST(ScreenPlacement, AWindowLargerThanThePrimaryAreaGoesToItsTopLeft) {
    const QList<QRect> screens = {QRect(0, 0, 640, 480)};
    EXPECT_EQ(platform::ReachablePlace({5000, 4000}, {735, 575}, screens, screens[0]),
              QPoint(0, 0));
}

TEST(ScreenPlacement, WithoutScreensThePlaceIsKept) {
    EXPECT_EQ(platform::ReachablePlace({5000, 4000}, {735, 575}, {}, {}), QPoint(5000, 4000));
}

}  // namespace
