// The MiniBar: its shape, hit testing, pressed looks, boxes, stored place,
// drops and the way it stands in for the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "platform/DriveMap.h"
#include "playlist/PlayList.h"
#include "res/Bitmaps.h"
#include "res/Menus.h"
#include "settings/OptionFlags.h"
#include "settings/Settings.h"
#include "skin/Fonts.h"
#include "skin/TextBoxes.h"
#include "support/CommandsStub.h"
#include "support/TestSupport.h"
#include "ui/JukeboxHost.h"
#include "ui/MiniBarDlg.h"

namespace {

using Element = CMiniBarDlg::Element;

// The main window as the MiniBar sees it; every call is logged.
class MiniBarHost : public ui::JukeboxHost, public testsupport::CommandsStub {
public:
    // Both time texts are set from the start, so the bar has something to show whichever way
    // showElapsed stands.
    MiniBarHost() {
        showElapsed = true;
        elapsedText = "01:02";
        remainingText = "02:23";
    }
    // The flag is logged together with the name, so an expected list such as "Next(no changer)"
    // also fails when the bar asks for the record changer. Pause and Stop take no flag and log
    // their bare names.
    void Previous(bool rc) override { Log("Previous", rc); }
    void Play(bool rc) override { Log("Play", rc); }
    void Pause() override { calls.push_back("Pause"); }
    void Stop() override { calls.push_back("Stop"); }
    void Next(bool rc) override { Log("Next", rc); }
    void PlayPause(bool rc) override { Log("PlayPause", rc); }
    // The value is stored as well as logged: the time box test clicks several times in a row and
    // compares showElapsed before and after each click.
    void SetShowElapsed(bool on) override {
        showElapsed = on;
        calls.push_back("SetShowElapsed");
    }
    // Paths go to their own list in the order given, apart from `calls`, so the drop test can
    // compare the full sequence.
    void OpenPaths(const std::vector<std::string>& paths) override {
        opened.insert(opened.end(), paths.begin(), paths.end());
    }
    void ReplaceQueue(const std::vector<std::string>&) override { calls.push_back("ReplaceQueue"); }

    // The host is its own command receiver. Transport commands and window calls therefore land in
    // the same `calls` list, and their order relative to each other can be checked.
    core::Commands& Core() override { return *this; }
    QPoint DialogOffset() const override { return {53, 242}; }
    void PauseForMiniBar() override { calls.push_back("PauseForMiniBar"); }
    void ResumeAfterMiniBar() override { calls.push_back("ResumeAfterMiniBar"); }
    void ApplyAnimationSwitch() override {}
    // The command is logged before it is carried out. With ID_MINIBAR the toggle may end an open
    // bar, and the "Menu" entry must stand ahead of what follows from that.
    void RunMenuCommand(int command) override {
        calls.push_back("Menu " + std::to_string(command));
        if (command == res::ID_MINIBAR)
            ui::ToggleMiniBar(*this);
    }
    void CloseLikeCloseButton() override { calls.push_back("CloseLikeCloseButton"); }
    QWidget* MainWidget() override { return &main; }
    CMiniBarDlg* OpenMiniBar() const override { return miniBar; }
    void SetOpenMiniBar(CMiniBarDlg* bar) override { miniBar = bar; }
    // Not owned. It points to the bar while one exists and is null again once that bar is
    // destroyed, which the close button test checks on both sides.
    CMiniBarDlg* miniBar = nullptr;

    void Log(const std::string& name, bool withRecordChanger) {
        calls.push_back(name + (withRecordChanger ? "(changer)" : "(no changer)"));
    }

    // Tests compare this list as a whole, so a new entry logged by any override changes their
    // expected values.
    std::vector<std::string> calls;
    std::vector<std::string> opened;
    // A real widget, because the toggle tests check whether the main window is hidden and shown
    // again.
    QWidget main;
};

// Holds what each MiniBar test needs: a private settings folder, a logging host and helpers that
// send synthetic mouse events. The bars are built in the tests themselves, as several tests must
// prepare settings or the host first.
class MiniBarFixture : public ::testing::Test {
protected:
    // The on-top option is global state that the scoped settings folder does not cover. One test
    // switches it on, so it is put back to 0 after every test of this fixture.
    ~MiniBarFixture() override { settings::options::SetMinibarOnTop(0); }

    static void Press(QWidget& w, QPoint p, QEvent::Type type = QEvent::MouseButtonPress) {
        // The last button argument is the state after the event, as Qt reports it: a release has
        // no button left down, while a press or move has the left one.
        QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        // sendEvent delivers at once, so the effects can be checked as soon as the helper returns.
        QApplication::sendEvent(&w, &e);
    }
    static void Click(QWidget& w, QPoint p) {
        Press(w, p);
        Press(w, p, QEvent::MouseButtonRelease);
    }
    static QPoint Middle(const skin::SkinElement& e) {
        return {e.x + e.width / 2, e.y + e.height / 2};
    }

    // Declared before host_ so that it is destroyed after it. A bar stores its place when it is
    // destroyed, and the bars local to a test are gone before either member.
    testsupport::ScopedConfigHome config_;
    MiniBarHost host_;
};

TEST_F(MiniBarFixture, ShapeIsTheCapsule) {
    const QRegion shape = CMiniBarDlg::MiniBarShape();
    EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 277, 31));
    // The region covers x 0 to 276 and y 0 to 30, so (277, 15) and (150, 31) lie one pixel outside
    // the bounding rectangle. (1, 1), (276, 0) and (276, 30) are inside that rectangle but cut off
    // by the round ends, while (15, 0) touches the top of the left end.
    struct Case {
        QPoint p;
        bool inside;
    } cases[] = {
        {{15, 15}, true},   {{1, 1}, false},    {{15, 0}, true},
        {{261, 30}, true},  {{270, 15}, true},  {{276, 0}, false},
        {{276, 30}, false}, {{277, 15}, false}, {{150, 31}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
    CMiniBarDlg bar(host_);
    // The mask has to be the same region, since it decides which pixels of the widget are visible
    // and take the mouse.
    EXPECT_EQ(bar.mask(), shape);
    EXPECT_EQ(bar.size(), QSize(277, 31));
}

TEST_F(MiniBarFixture, ButtonsAreHitOnlyInsideTheirOnePixelMargin) {
    CMiniBarDlg bar(host_);
    // The loop turns each number from 0 up to kElementCount into an element, so the enum values
    // must stay contiguous and start at 0.
    for (int i = 0; i < CMiniBarDlg::kElementCount; ++i) {
        const auto element = static_cast<Element>(i);
        const auto& e = bar.ElementAt(element);
        const int mx = e.x + e.width / 2, my = e.y + e.height / 2;
        SCOPED_TRACE(i);
        // The bounds are not symmetric. For a width of 24, offset 1 misses and 2 hits on the left,
        // while 22 hits and 23 misses on the right.
        EXPECT_EQ(bar.HitTest({e.x + 1, my}), std::nullopt);
        EXPECT_EQ(bar.HitTest({e.x + 2, my}), element);
        EXPECT_EQ(bar.HitTest({e.x + e.width - 2, my}), element);
        EXPECT_EQ(bar.HitTest({e.x + e.width - 1, my}), std::nullopt);
        // The same rule holds vertically, with x kept in the middle so that the row alone decides.
        EXPECT_EQ(bar.HitTest({mx, e.y + 1}), std::nullopt);
        EXPECT_EQ(bar.HitTest({mx, e.y + 2}), element);
        EXPECT_EQ(bar.HitTest({mx, e.y + e.height - 1}), std::nullopt);
    }
    // A click on the margin does not act: it starts a drag of the bar.
    const auto& play = bar.ElementAt(Element::Play);
    // Offsets 1 and width - 1 are the margin columns that missed in the loop above; here a whole
    // press and release there must leave the log empty.
    Click(bar, {play.x + 1, play.y + 12});
    Click(bar, {play.x + play.width - 1, play.y + 12});
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(MiniBarFixture, TransportButtonsRunTheActionsWithoutTheRecordChanger) {
    CMiniBarDlg bar(host_);
    for (auto e : {Element::Previous, Element::Play, Element::Pause, Element::Stop, Element::Next})
        Click(bar, Middle(bar.ElementAt(e)));
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"Previous(no changer)", "Play(no changer)",
                                                     "Pause", "Stop", "Next(no changer)"}));
    EXPECT_EQ(bar.result(), 0) << "a transport button must not end the bar";
}

TEST_F(MiniBarFixture, SpaceAndTheMediaKeysRunTheTransportWithoutTheRecordChanger) {
    CMiniBarDlg bar(host_);
    // The last two keys, M and Left, are there to do nothing: eight keys go in and six calls come
    // out. Space and the media play key both give PlayPause, unlike the bar's Play button, which
    // gives Play.
    for (int key : {int(Qt::Key_Space), int(Qt::Key_MediaPlay), int(Qt::Key_MediaPause),
                    int(Qt::Key_MediaStop), int(Qt::Key_MediaNext), int(Qt::Key_MediaPrevious),
                    int(Qt::Key_M), int(Qt::Key_Left)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
    }
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"PlayPause(no changer)", "PlayPause(no changer)", "Pause",
                                        "Stop", "Next(no changer)", "Previous(no changer)"}));
    EXPECT_EQ(bar.result(), 0);
}

TEST_F(MiniBarFixture, APressedButtonShowsItsRightHalfUntilReleased) {
    CMiniBarDlg bar(host_);
    const auto& pause = bar.ElementAt(Element::Pause);
    const QRect r(pause.x, pause.y, pause.width, pause.height);
    // Converted to RGB32 because comparing two QImages also takes their format into account, not
    // just the colours.
    const QImage bitmap = res::BuiltInBitmap(226).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(48, 24));
    // If the two halves were alike, the comparisons below would pass even for a button that never
    // changes its look.
    ASSERT_NE(bitmap.copy(0, 0, 24, 24), bitmap.copy(24, 0, 24, 24));

    Press(bar, Middle(pause));
    EXPECT_EQ(bar.PressedElement(), Element::Pause);
    EXPECT_EQ(bar.Picture().copy(r), bitmap.copy(24, 0, 24, 24));
    Press(bar, Middle(pause), QEvent::MouseButtonRelease);
    EXPECT_EQ(bar.PressedElement(), std::nullopt);
    EXPECT_EQ(bar.Picture().copy(r), bitmap.copy(0, 0, 24, 24));
}

TEST_F(MiniBarFixture, CounterIsBlankAtZeroAndShowsTheNumberOtherwise) {
    // The count is set before the bar is built, because the picture is read right after
    // construction.
    host_.songsLeft = 0;
    CMiniBarDlg bar(host_);
    const QRect box = CMiniBarDlg::kTrackNumberBox;
    const QImage blank = bar.Picture().copy(box);
    // Counts the pixels in the box that are not opaque black; a blank counter must have none.
    int lit = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) lit += blank.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(lit, 0);

    const QImage before = bar.Picture();
    bar.ShowMiniTrackNumber(12);
    const QImage after = bar.Picture();
    // The expected digits are drawn here with the same font, size and colours instead of being
    // stored as an image, so the comparison holds whatever font the machine supplies.
    Surface reference(QSize(277, 31));
    skin::DrawTextBox(reference, box, "12", skin::MakeSkinFont("Arial Bold", 110),
                      QColor(180, 255, 240), Qt::black);
    EXPECT_EQ(after.copy(box), reference.Snapshot().copy(box));
    // The comparison above would also hold if both pictures had come out empty. At least one pixel
    // in the exact text colour rules that out.
    bool brightest = false;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            brightest |= after.pixel(x, y) == qRgb(180, 255, 240);
    EXPECT_TRUE(brightest) << "the digits are drawn in the bar's text colour";
    // Nothing outside the box changed.
    QImage outside = after;
    QImage outsideBefore = before;
    // Painting the box red in both copies removes the one area that may differ, so the images are
    // equal exactly when nothing else changed. The copies detach when painted, which leaves
    // `before` and `after` as they were.
    for (QImage* img : {&outside, &outsideBefore}) {
        QPainter p(img);
        p.fillRect(box, Qt::red);
    }
    EXPECT_EQ(outside, outsideBefore);
}

TEST_F(MiniBarFixture, TheTimeBoxSwitchesBetweenElapsedAndRemaining) {
    CMiniBarDlg bar(host_);
    // The cases pin the box to x 180 to 214 and y 9 to 22, edges included. It has no dead margin
    // as the buttons do: (180, 9) and (214, 22) both toggle, and one pixel further out does not.
    struct Case {
        QPoint p;
        bool toggles;
    } cases[] = {
        {{197, 15}, true},  {{180, 9}, true},  {{214, 22}, true},  {{179, 15}, false},
        {{215, 15}, false}, {{197, 8}, false}, {{197, 23}, false},
    };
    for (const auto& c : cases) {
        host_.calls.clear();
        // The state carries over from case to case, so each result is judged against the value
        // just before the click. Three toggling cases take it from true to false, true and false
        // again.
        const bool before = host_.showElapsed;
        Click(bar, c.p);
        SCOPED_TRACE(std::to_string(c.p.x()) + "," + std::to_string(c.p.y()));
        EXPECT_EQ(host_.showElapsed, c.toggles ? !before : before);
        EXPECT_EQ(host_.calls, c.toggles ? std::vector<std::string>{"SetShowElapsed"}
                                         : std::vector<std::string>{});
        EXPECT_EQ(bar.PressedElement(), std::nullopt);
    }
}

TEST_F(MiniBarFixture, StoredPlaceIsAppliedOnlyWhenBothAreBelow20000) {
    // Both numbers must be below 20000, and one at the limit is enough to reject the pair: "20000"
    // with "5" fails just as "5" with "20000" does. There is no matching limit for negative
    // values, so -40 is applied as it stands.
    struct Case {
        const char* x;
        const char* y;
        bool applied;
        QPoint at;
    } cases[] = {
        {"-40", "300", true, {-40, 300}}, {"20000", "5", false, {}}, {"5", "20000", false, {}},
        {nullptr, nullptr, false, {}},  // never stored: the defaults "30000"
        {"abc", "12", true, {0, 12}},   // not a number counts as 0
    };
    // The option is on for all cases, yet the window flag is expected only where the place was
    // applied: the bar ties staying on top to having a stored place.
    settings::options::SetMinibarOnTop(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x ? c.x : "(missing)");
        // Each case gets an empty settings folder, otherwise the missing-value case would find
        // what an earlier case left. The bar is declared after it and so is destroyed first,
        // storing its place in this folder.
        testsupport::ScopedConfigHome fresh;
        if (c.x)
            settings::WriteSetting("Minibar Xpos", c.x);
        if (c.y)
            settings::WriteSetting("Minibar Ypos", c.y);
        auto bar = std::make_unique<CMiniBarDlg>(host_);
        EXPECT_EQ(bar->PositionApplied(), c.applied);
        EXPECT_EQ(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.applied);
        if (c.applied) {
            EXPECT_EQ(bar->pos(), c.at);
        }
        // Reading a missing place stored its default.
        if (!c.x) {
            // The fallback passed here is "?", so "30000" must come from a value that was already
            // stored.
            EXPECT_EQ(settings::ReadSetting("Minibar Xpos", "?"), "30000");
        }
    }
}

TEST_F(MiniBarFixture, APlaceNoScreenShowsComesBackOnThePrimaryScreen) {
    // A monitor that was unplugged leaves coordinates such as these.
    settings::WriteSetting("Minibar Xpos", "19000");
    // Both values are below 20000, so the place counts as stored and PositionApplied is true; the
    // correction is a separate step that changes where the bar ends up.
    settings::WriteSetting("Minibar Ypos", "-9000");
    CMiniBarDlg bar(host_);
    ASSERT_TRUE(bar.PositionApplied());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole 277 x 31 rectangle has to fit in the available area, not just its corner.
    EXPECT_TRUE(screen.contains(QRect(bar.pos(), QSize(277, 31))))
        << bar.pos().x() << "," << bar.pos().y();
}

TEST_F(MiniBarFixture, CloseButtonEndsTheBarWithItsOwnResultAndThePlaceIsStored) {
    {
        CMiniBarDlg bar(host_);
        EXPECT_EQ(host_.OpenMiniBar(), &bar);
        bar.move(123, 45);
        Click(bar, Middle(bar.ElementAt(Element::Close)));
        EXPECT_EQ(bar.result(), CMiniBarDlg::kClosedResult);
        // The click alone stores nothing. The setting still holds the default written when the bar
        // was built, and 123 appears once the bar is destroyed at the end of this block.
        EXPECT_EQ(settings::ReadSetting("Minibar Xpos", "none"), "30000");
    }
    EXPECT_EQ(host_.OpenMiniBar(), nullptr);
    EXPECT_EQ(settings::ReadSetting("Minibar Xpos", "none"), "123");
    EXPECT_EQ(settings::ReadSetting("Minibar Ypos", "none"), "45");
}

TEST_F(MiniBarFixture, DroppedFilesReachTheJukeboxInOrder) {
    testsupport::TempDir music;
    config_.WriteDriveMap("C: fixed auto /\nM: fixed auto " + music.Path() + "\n");
    // The new map has to be loaded before the drop, since writing the file alone does not replace
    // the map already in memory.
    platform::drives::ReloadDriveMap();
    testsupport::MakeDirs(music.File("sub"));
    for (const char* name : {"b.wav", "a.mp3", "sub/c.m3u"})
        testsupport::WriteFile(music.File(name), "x");

    CMiniBarDlg bar(host_);
    QMimeData data;
    // The order b, a, sub/c is deliberately not alphabetical, so sorting anywhere on the way to
    // OpenPaths would show.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(music.File("b.wav"))),
                  QUrl::fromLocalFile(QString::fromStdString(music.File("a.mp3"))),
                  QUrl::fromLocalFile(QString::fromStdString(music.File("sub/c.m3u")))});
    // Qt hands a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 15), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 15), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &drop);
    EXPECT_EQ(host_.opened, (std::vector<std::string>{music.File("b.wav"), music.File("a.mp3"),
                                                      music.File("sub/c.m3u")}));
    platform::drives::ReloadDriveMap();
}

TEST_F(MiniBarFixture, TheContextMenuHasMiniBarCheckedAndSendsCommandsToTheMainWindow) {
    CMiniBarDlg bar(host_);
    bool checked = false;
    // Sending the context menu event does not return until the menu has closed, so the choice has
    // to come from a timer that is already running by then.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        // The popup is null until the menu is up; the timer then simply tries again at its next
        // tick.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            // The loop goes on after Options has been chosen, so the check mark is read whether
            // the MiniBar entry stands before or after it.
            if (res::CommandOf(a) != res::ID_OPTIONS) {
                if (res::CommandOf(a) == res::ID_MINIBAR)
                    checked = a->isChecked();
                continue;
            }
            // Return triggers the menu's active action, so Options is made active first.
            menu->setActiveAction(a);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
            picker.stop();
        }
    });
    picker.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 15),
                            bar.mapToGlobal(QPoint(100, 15)));
    QApplication::sendEvent(&bar, &event);
    EXPECT_TRUE(checked);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"Menu " + std::to_string(res::ID_OPTIONS)});
}

// Runs ToggleMiniBar while `during` acts on the open bar from the event loop.
void RunToggle(MiniBarHost& host, const std::function<void(CMiniBarDlg&)>& during) {
    QTimer poke;
    poke.setSingleShot(false);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // A bar registers with the host when it is constructed, before it is shown, so a non-null
        // pointer alone would be too early to click.
        if (CMiniBarDlg* bar = host.OpenMiniBar(); bar && bar->isVisible()) {
            // Stopped before the callback runs, so `during` acts once even if it lets the event
            // loop run.
            poke.stop();
            during(*bar);
        }
    });
    poke.start(10);
    // Returns when the bar has ended, which is why the timer is started first.
    ui::ToggleMiniBar(host);
}

TEST_F(MiniBarFixture, RestoreBringsTheMainWindowBack) {
    host_.main.show();
    bool mainHiddenMeanwhile = false;
    RunToggle(host_, [&](CMiniBarDlg& bar) {
        // Has to be read while the bar is up, because the main window is visible again by the time
        // RunToggle returns.
        mainHiddenMeanwhile = !host_.main.isVisible();
        Click(bar, Middle(bar.ElementAt(Element::Restore)));
    });
    EXPECT_TRUE(mainHiddenMeanwhile);
    EXPECT_TRUE(host_.main.isVisible());
    EXPECT_EQ(host_.OpenMiniBar(), nullptr);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"PauseForMiniBar", "ResumeAfterMiniBar"}));
    EXPECT_NE(settings::ReadSetting("Minibar Xpos", "none"), "30000") << "the place was stored";
}

TEST_F(MiniBarFixture, CloseEndsTheMainWindowLikeItsCloseButton) {
    host_.main.show();
    RunToggle(host_, [&](CMiniBarDlg& bar) { Click(bar, Middle(bar.ElementAt(Element::Close))); });
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"PauseForMiniBar", "ResumeAfterMiniBar",
                                                     "CloseLikeCloseButton"}));
    // CloseLikeCloseButton merely logs in this host, so a visible window here would mean the
    // toggle had shown it again before closing.
    EXPECT_FALSE(host_.main.isVisible());
}

// The "MiniBar" command given while the bar is up (from the bar's own menu)
// ends the bar as its restore button does and brings the main window back.
TEST_F(MiniBarFixture, TheMiniBarCommandClosesAnOpenBar) {
    host_.main.show();
    // This calls ToggleMiniBar a second time from inside the first. The nested call ends the open
    // bar instead of making another, so PauseForMiniBar appears once and the outer call does the
    // resuming.
    RunToggle(host_, [&](CMiniBarDlg&) { host_.RunMenuCommand(res::ID_MINIBAR); });
    EXPECT_EQ(host_.OpenMiniBar(), nullptr);
    EXPECT_TRUE(host_.main.isVisible());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"PauseForMiniBar",
                                                     "Menu " + std::to_string(res::ID_MINIBAR),
                                                     "ResumeAfterMiniBar"}));
}

}  // namespace
