// The secondary windows as a user meets them: the notification question at
// the first start, the Options dialog and the About box from the right-click
// menu, each leaving its mark in the registry.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "platform/DialogTemplate.h"

using namespace std::chrono_literals;

namespace {

// The stored Inform value drives this test: preset to 0 it brings up the question, and the button
// clicked must leave 3 behind.
TEST(DialogsE2e, TheFirstStartAsksOnceAndDontAskAgainIsRemembered) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    {
        // The jukebox is built on the X session, so it is declared after it and destroyed before
        // it.
        e2e::Jukebox jukebox(x);
        jukebox.Preset("Inform", "0");
        ASSERT_TRUE(jukebox.Start());
        // The anchors matter: without the $ the pattern would also match the main window, whose
        // title goes on with "(idle)".
        auto question = jukebox.WaitForWindow("^Quaverly!$");
        ASSERT_TRUE(question) << "no notification question";
        // No jukebox yet: the question comes first.
        EXPECT_FALSE(jukebox.WaitForWindow("^Quaverly! \\(idle\\)$", 300ms));
        QPoint dont = e2e::DialogCentre(150, 90, 55, 14);
        jukebox.Click(*question, dont.x(), dont.y());
        auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win);
        // Read while the jukebox still runs, so the answer must be stored by the time the main
        // window is up, not at exit.
        EXPECT_EQ(jukebox.Setting("Inform"), "3");
        jukebox.Key(*win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
    }
}

// One start is enough: the question appeared with Inform at 1, so finding 1 again after exit means
// the next start meets the same condition.
TEST(DialogsE2e, AskMeLaterComesBackAtTheNextStart) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    jukebox.Preset("Inform", "1");
    ASSERT_TRUE(jukebox.Start());
    auto question = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(question);
    QPoint later = e2e::DialogCentre(80, 90, 55, 14);
    jukebox.Click(*question, later.x(), later.y());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    // Checked after the exit, so a change written while closing would be caught too.
    EXPECT_EQ(jukebox.Setting("Inform"), "1");
}

TEST(DialogsE2e, OptionsFromTheMenuStoresATickedBoxOnOk) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(
        jukebox.PickContextMenuItem(*win, 226, 150, 2));  // About, Options, Edit Playlist, MiniBar
    auto options = jukebox.WaitForWindow("^Options$");
    ASSERT_TRUE(options) << "no Options dialog";
    QPoint repeat = e2e::DialogCentre(5, 105, 54, 10);
    // Aims 20 pixels left of the control's centre, at the same height.
    jukebox.Click(*options, repeat.x() - 20, repeat.y());
    QPoint ok = e2e::DialogCentre(180, 130, 35, 15);
    jukebox.Click(*options, ok.x(), ok.y());
    // The click is handled in the jukebox's own process, so the setting is polled for up to 5
    // seconds instead of being read once.
    ASSERT_TRUE(testsupport::WaitFor([&] { return jukebox.Setting("Repeat Play") == "true"; }, 5s));
    EXPECT_EQ(jukebox.Setting("Skin"), "(none)");
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

TEST(DialogsE2e, AboutOpensFromTheMenuAndClosesWithEnter) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226, 150, 1));
    auto about = jukebox.WaitForWindow("^About Quaverly!$");
    ASSERT_TRUE(about) << "no About box";
    jukebox.Key(*about, "Return");
    // The search prints the ids of visible windows with that title, so empty output means the box
    // has gone.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^About Quaverly!$' 2>/dev/null")
                .empty();
        },
        5s));
    // Return must close only the About box; the jukebox itself ends with the Escape sent to its
    // main window.
    EXPECT_TRUE(jukebox.Running());
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace
