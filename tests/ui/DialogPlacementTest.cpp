// Where the secondary dialogs open, the About box's closing keys, and the
// version lines they paint.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "DialogTestHost.h"
#include "platform/DialogTemplate.h"
#include "res/Menus.h"
#include "support/TestSupport.h"
#include "ui/AboutDlg.h"
#include "ui/OptionsDlg.h"
#include "ui/PlaylistDlg.h"

namespace {

// A MiniBar stand-in: the host only records which MiniBar is open and
// placement never looks at it.
CMiniBarDlg* SomeMiniBar() {
    // Only the address matters: it is non-null and stays valid for the whole run. The pointer must
    // never be dereferenced, as no dialog stands behind it.
    static char token;
    return reinterpret_cast<CMiniBarDlg*>(&token);
}

// Members are built in this order and destroyed in reverse: the configuration home and program
// folder are in place before the host exists and outlive it. programFolder reads programDir's
// path, so it has to stay below it.
class DialogPlacement : public ::testing::Test {
protected:
    testsupport::ScopedConfigHome config;
    testsupport::TempDir programDir;
    dialogtest::ScopedProgramFolder programFolder{programDir.Path()};
    dialogtest::DialogTestHost host;
};

TEST_F(DialogPlacement, DialogsOpenAtTheDialogOffsetUnlessTheMiniBarIsShown) {
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [this] { return std::make_unique<ui::CPlaylistDlg>(host); },
        [this] { return std::make_unique<ui::COptionsDlg>(host); },
        [this] { return std::make_unique<ui::CAboutDlg>(host); },
    };
    // The same offset as DialogTestHost::DialogOffset, counted from the main window's client
    // corner: a corner at (120, 80) gives (173, 322).
    const QPoint expected = host.main.mapToGlobal(QPoint(0, 0)) + QPoint(53, 242);
    for (const auto& make : makers) {
        host.SetOpenMiniBar(nullptr);
        auto moved = make();
        // The dialog is never shown, so this is the position its constructor chose.
        EXPECT_EQ(moved->pos(), expected) << moved->objectName().toStdString();

        host.SetOpenMiniBar(SomeMiniBar());
        auto kept = make();
        // Qt sets WA_Moved once a widget has been given a position. Checking the attribute rather
        // than pos() shows that the constructor left the placement alone, whatever the default
        // position is.
        EXPECT_FALSE(kept->testAttribute(Qt::WA_Moved)) << kept->objectName().toStdString();
    }
}

TEST_F(DialogPlacement, AboutClosesWithOkEnterAndEscape) {
    // Three ways to close, each tried on a dialog of its own. click() and sendEvent() both act
    // before they return, so visibility can be checked straight afterwards without running the
    // event loop.
    const std::function<void(ui::CAboutDlg&)> closers[] = {
        [](ui::CAboutDlg& d) { d.ControlAs<QPushButton>(platform::IDOK)->click(); },
        [](ui::CAboutDlg& d) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&d, &key);
        },
        [](ui::CAboutDlg& d) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&d, &key);
        },
    };
    for (const auto& close : closers) {
        ui::CAboutDlg dlg(host);
        dlg.show();
        close(dlg);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// The largest difference in a single channel, from 0 to 255. The background (142, 156, 172)
// against (0, 40, 250) differs by 142, 116 and 78, which gives 142.
int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(DialogPlacement, TheVersionLineIsPaintedInItsBoxInEachDialogsBlue) {
    // Covers x 24 to 123 and y 6 to 23. QRect's right() and bottom() are the last pixels inside,
    // hence the <= in the loops.
    const QRect box(QPoint(24, 6), QSize(100, 18));
    const QRgb background = qRgb(142, 156, 172);
    ui::CAboutDlg about(host);
    ui::COptionsDlg options(host);
    const std::pair<platform::TemplateDialog*, QRgb> cases[] = {{&about, qRgb(0, 40, 250)},
                                                                {&options, qRgb(0, 40, 172)}};
    for (const auto& [dlg, colour] : cases) {
        const std::string name = dlg->objectName().toStdString();
        // The client area is painted over the dialog's own background.
        const QImage client = dlg->grab(dlg->Client()->geometry()).toImage();
        // The text is antialiased: its strongest pixel is the pen colour,
        // the others blend it with the background.
        int inked = 0;
        // Starts at distance 0, so the first pixel that differs at all replaces it; of equally
        // distant pixels the first one found stays.
        QRgb strongest = background;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = client.pixel(x, y);
                // Differences of up to 8 in a channel still count as background, here and in the
                // check of the blank rows.
                if (Distance(p, background) > 8)
                    ++inked;
                if (Distance(p, background) > Distance(strongest, background))
                    strongest = p;
            }
        EXPECT_GT(inked, 60) << name;
        // The two blues differ by 78 in their blue channel, so a tolerance of 12 still catches a
        // dialog painted in the other one's colour.
        EXPECT_LE(Distance(strongest, colour), 12) << name;
        // Bottom-aligned: the top rows of the box and the rows just above
        // and below it are plain background.
        for (const int y : {box.top(), box.top() + 3, box.top() - 1, box.bottom() + 1})
            for (int x = box.left(); x <= box.right(); ++x)
                ASSERT_LE(Distance(client.pixel(x, y), background), 8) << name << " row " << y;
    }
}

// Runs through all four combinations of the two flags, so that a check mark wired to the wrong
// flag shows up when they differ.
TEST(ContextMenu, HoldsTheCommandsInOrderAndChecksMiniBarAndShuffleWhenAsked) {
    for (const bool miniBar : {false, true})
        for (const bool shuffle : {false, true}) {
            // A new menu for each pass keeps the entries of one combination out of the count of
            // the next.
            QMenu menu;
            res::FillContextMenu(menu, miniBar, shuffle);
            const QList<QAction*> actions = menu.actions();
            // An ASSERT, not an EXPECT: with fewer than five actions the indexing below would run
            // past the end of the list.
            ASSERT_EQ(actions.size(), 5);
            const std::pair<const char*, int> expected[] = {{"About", 32775},
                                                            {"Options", 32773},
                                                            {"Edit Playlist", 32774},
                                                            {"MiniBar", 32776},
                                                            {"Shuffle", 32777}};
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(actions[i]->text(), expected[i].first);
                EXPECT_EQ(res::CommandOf(actions[i]), expected[i].second);
            }
            EXPECT_EQ(actions[3]->isChecked(), miniBar);
            EXPECT_EQ(actions[4]->isChecked(), shuffle);
            EXPECT_FALSE(actions[0]->isChecked());
        }
    // QMenu::exec() returns null when the menu is dismissed without a choice; 0 is none of the
    // five command numbers, so that case cannot be taken for a command.
    EXPECT_EQ(res::CommandOf(nullptr), 0);
}

}  // namespace
