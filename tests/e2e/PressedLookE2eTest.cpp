// Pressed looks never outlive the press: the minimise button is drawn normal
// when the window comes back, and a card whose click opened a message box is
// drawn normal once the box is closed.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

class PressedLookE2e : public ::testing::Test {
protected:
    void StartIn(const std::string& hostFolder) {
        std::string folder = e2e::ProgramFolder(hostFolder);
        jukebox.Preset("SongPath", folder);
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        // The page is drawn once the same picture comes twice.
        QImage last;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            QImage now = Look(QRect(e2e::kCardX, e2e::kCardY, e2e::kCardW, e2e::kCardH));
            const bool settled = !now.isNull() && now == last;
            last = now;
            return settled;
        }));
    }
    // The window's picture inside r (client coordinates).
    QImage Look(const QRect& r) const {
        return x.Screenshot().copy(r.translated(jukebox.WindowGeometry(win).topLeft()));
    }
    bool Visible() const {
        return !x.Capture(
                     "xdotool search --onlyvisible --name '^Quaverly! \\(idle\\)$' 2>/dev/null")
                    .empty();
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string win;
};

TEST_F(PressedLookE2e, TheMinimiseButtonIsDrawnNormalWhenTheWindowComesBack) {
    StartIn(music.Path());
    const QRect button(399, 142, 24, 24);
    const QImage normal = Look(button);
    jukebox.Click(win, button.center().x(), button.center().y());
    ASSERT_TRUE(testsupport::WaitFor([&] { return !Visible(); }, 5s))
        << "the window was not minimised";
    x.Run("xdotool windowactivate " + win + " >/dev/null 2>&1");
    ASSERT_TRUE(testsupport::WaitFor([&] { return Visible(); }, 5s))
        << "the window did not come back";
    EXPECT_TRUE(testsupport::WaitFor([&] { return Look(button) == normal; }, 5s))
        << "the minimise button is still drawn pressed";
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

TEST_F(PressedLookE2e, ACardWhoseClickOpenedAMessageBoxIsDrawnNormalOnceItCloses) {
    // A playlist that cannot be opened: a link to nothing.
    std::filesystem::create_symlink(music.File("nowhere"), music.File("broken.m3u"));
    jukebox.SetEnv("QUAVERLY_MESSAGE_AUTOCLOSE", "0");  // the box stays until it is answered
    StartIn(music.Path());
    const QRect card(e2e::kCardX, e2e::kCardY, e2e::kCardW, e2e::kCardH);
    const QImage normal = Look(card);
    jukebox.Click(win, card.center().x(), card.center().y());
    auto box = jukebox.WaitForWindow("^Quaverly!$", 10s);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(jukebox.Messages(), std::vector<std::string>{"Quaverly!|Cannot open m3u file"});
    jukebox.Key(*box, "Return");
    x.Run("xdotool keyup Return");
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return x.Capture("xdotool search --onlyvisible --name '^Quaverly!$' 2>/dev/null")
                .empty();
        },
        5s))
        << "the message box did not close";
    EXPECT_TRUE(testsupport::WaitFor([&] { return Look(card) == normal; }, 5s))
        << "the card is still drawn pressed";
    jukebox.Key(win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
}

}  // namespace
