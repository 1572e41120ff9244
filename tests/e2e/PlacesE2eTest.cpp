// Where the windows stand, as the X server shows them, at every scale, with a
// window manager and without: a stored place that is not moved is saved back
// as it was; the dialogs open at their offset from the jukebox, also when the
// jukebox was never placed by the program; the MiniBar gives the jukebox
// back where it stood; and a drag moves the window by what the pointer moved.
#include <gtest/gtest.h>

#include <ostream>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

// Places in failure messages as x,y.
static void PrintTo(const QPoint& p, std::ostream* out) {
    *out << p.x() << "," << p.y();
}

namespace {

// A place that no scale of the table divides: Qt's coordinates at that
// scale cannot name it.
constexpr QPoint kOddPlace(101, 67);
// The built-in skin's offset of the dialogs from the jukebox's top-left, in
// skin pixels.
constexpr QPoint kDialogOffset(53, 242);

struct Screen {
    const char* scale;   // QT_SCALE_FACTOR
    bool windowManager;  // openbox, or none
};

std::string Describe(const Screen& s) {
    return std::string("scale ") + s.scale + (s.windowManager ? " with openbox" : " without a wm");
}

void PrintTo(const Screen& s, std::ostream* out) {
    *out << Describe(s);
}

double Factor(const Screen& s) {
    return std::atof(s.scale);
}

// A session wide enough for the jukebox at three times its size.
std::unique_ptr<e2e::XSession> SessionFor(const Screen& s) {
    return std::make_unique<e2e::XSession>(s.windowManager, "2560x2048x24");
}

// A point of the jukebox's face in the window's device pixels.
QPoint Face(QPoint skinPixel, double factor) {
    return (QPointF(skinPixel) * factor).toPoint();
}

// Where the window stands once it has stood still for a moment.
QPoint SettledPlace(e2e::Jukebox& jukebox, const std::string& win) {
    QPoint last = jukebox.WindowGeometry(win).topLeft();
    int same = 0;
    testsupport::WaitFor(
        [&] {
            const QPoint now = jukebox.WindowGeometry(win).topLeft();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 5;
        },
        5s);
    return last;
}

bool WaitForPlace(e2e::Jukebox& jukebox, const std::string& win, QPoint place) {
    return testsupport::WaitFor([&] { return jukebox.WindowGeometry(win).topLeft() == place; },
                                e2e::Scaled(5s));
}

std::string Text(QPoint p) {
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

std::optional<QPoint> SavedPlace(const e2e::Jukebox& jukebox, const char* x, const char* y) {
    auto sx = jukebox.Setting(x), sy = jukebox.Setting(y);
    if (!sx || !sy)
        return std::nullopt;
    return QPoint(std::atoi(sx->c_str()), std::atoi(sy->c_str()));
}

class Places : public ::testing::TestWithParam<Screen> {};

// Started at a stored place and not moved, the jukebox is saved where it
// stood, ended with Escape and with the close button (which minimises the
// window before it ends).
TEST_P(Places, AStoredPlaceNotMovedIsSavedBackAsItWas) {
    const Screen s = GetParam();
    auto x = SessionFor(s);
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.SetEnv("QT_SCALE_FACTOR", s.scale);
    jukebox.Preset("Quaverly Xpos", std::to_string(kOddPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kOddPlace.y()));
    jukebox.Preset("AnimationState", "false");
    for (const bool closeButton : {false, true}) {
        const std::string ending = closeButton ? ", the close button" : ", Escape";
        ASSERT_TRUE(jukebox.Start());
        auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win);
        EXPECT_TRUE(WaitForPlace(jukebox, *win, kOddPlace))
            << Describe(s) << ending << ": at " << Text(jukebox.WindowGeometry(*win).topLeft());
        if (closeButton) {
            const QPoint button = Face({408 + 12, 176 + 12}, Factor(s));
            jukebox.Click(*win, button.x(), button.y());
        } else {
            jukebox.Key(*win, "Escape");
        }
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(SavedPlace(jukebox, "Quaverly Xpos", "Quaverly Ypos"), kOddPlace)
            << Describe(s) << ending;
    }
}

// The dialogs of the menu (About, Options, Edit Playlist) open at the
// offset from where the jukebox stands, on a fresh start, when nothing but
// the window system has placed it.
TEST_P(Places, OnAFreshStartTheDialogsOpenAtTheirOffsetFromTheJukebox) {
    const Screen s = GetParam();
    auto x = SessionFor(s);
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.SetEnv("QT_SCALE_FACTOR", s.scale);
    jukebox.Preset("AnimationState", "false");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    const QPoint jukeboxPlace = SettledPlace(jukebox, *win);
    const QPoint expected = jukeboxPlace + Face(kDialogOffset, Factor(s));
    const struct {
        int item;
        const char* name;
    } dialogs[] = {{1, "^About Quaverly!$"}, {2, "^Options$"}, {3, "^Edit Playlist$"}};
    for (const auto& d : dialogs) {
        ASSERT_TRUE(jukebox.PickContextMenuItem(*win, Face({226, 150}, Factor(s)).x(),
                                                Face({226, 150}, Factor(s)).y(), d.item))
            << d.name;
        auto dialog = jukebox.WaitForWindow(d.name);
        ASSERT_TRUE(dialog) << d.name;
        EXPECT_TRUE(WaitForPlace(jukebox, *dialog, expected))
            << Describe(s) << ": " << d.name << " at "
            << Text(jukebox.WindowGeometry(*dialog).topLeft()) << ", the jukebox at "
            << Text(jukeboxPlace) << ", expected " << Text(expected);
        jukebox.Key(*dialog, "Escape");
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return x
                    ->Capture("xdotool search --onlyvisible --name '" + std::string(d.name) +
                              "' 2>/dev/null")
                    .empty();
            },
            e2e::Scaled(5s)))
            << d.name;
    }
    EXPECT_EQ(jukebox.WindowGeometry(*win).topLeft(), jukeboxPlace);
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(SavedPlace(jukebox, "Quaverly Xpos", "Quaverly Ypos"), jukeboxPlace) << Describe(s);
}

// Twice to the MiniBar and back, then the MiniBar's close button: the
// jukebox comes back where it stood each time and is saved there as the
// program ends; the bar, first shown where the window system put it, comes
// back where it stood too.
TEST_P(Places, OnAFreshStartTheMiniBarGivesTheJukeboxBackWhereItStood) {
    const Screen s = GetParam();
    auto x = SessionFor(s);
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.SetEnv("QT_SCALE_FACTOR", s.scale);
    jukebox.Preset("AnimationState", "false");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    const QPoint jukeboxPlace = SettledPlace(jukebox, *win);
    std::optional<QPoint> barPlace;
    for (int round = 1; round <= 3; ++round) {
        const QPoint menuAt = Face({226, 150}, Factor(s));
        ASSERT_TRUE(jukebox.PickContextMenuItem(*win, menuAt.x(), menuAt.y(), 4));
        auto bar = jukebox.WaitForWindow("^Quaverly!$");
        ASSERT_TRUE(bar) << "round " << round;
        const QPoint place = SettledPlace(jukebox, *bar);
        if (barPlace) {
            EXPECT_EQ(place, *barPlace) << Describe(s) << ", round " << round << ": the bar";
        }
        barPlace = place;
        if (round == 3)
            break;
        // The restore button.
        const QPoint restore = Face({221 + 12, 3 + 12}, Factor(s));
        jukebox.Click(*bar, restore.x(), restore.y());
        auto back = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(back) << "round " << round;
        win = back;
        EXPECT_TRUE(WaitForPlace(jukebox, *win, jukeboxPlace))
            << Describe(s) << ", round " << round << ": back at "
            << Text(jukebox.WindowGeometry(*win).topLeft()) << ", not " << Text(jukeboxPlace);
    }
    // The bar's close button ends the program.
    auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);
    const QPoint close = Face({248 + 12, 3 + 12}, Factor(s));
    jukebox.Click(*bar, close.x(), close.y());
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(SavedPlace(jukebox, "Quaverly Xpos", "Quaverly Ypos"), jukeboxPlace) << Describe(s);
    EXPECT_EQ(SavedPlace(jukebox, "Minibar Xpos", "Minibar Ypos"), barPlace) << Describe(s);
}

// The first drag of a window the program never placed moves it by what the
// pointer moved, and it is saved where it was let go.
TEST_P(Places, TheFirstDragOfAFreshWindowMovesItByThePointersMove) {
    const Screen s = GetParam();
    auto x = SessionFor(s);
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.SetEnv("QT_SCALE_FACTOR", s.scale);
    jukebox.Preset("AnimationState", "false");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    const QPoint before = SettledPlace(jukebox, *win);
    // The record changer's window is face, not a control.
    const QPoint start = before + Face({226, 100}, Factor(s));
    const QPoint by(200, 100);
    const std::string pause =
        " sleep " + std::to_string(static_cast<double>(e2e::Scaled(100ms).count()) / 1000.0) + " ";
    const auto move = [](QPoint p) {
        return "mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y());
    };
    x->Run("xdotool " + move(start) + pause + "mousedown 1" + pause + move(start + by / 4) + pause +
           move(start + by / 2) + pause + move(start + by) + pause + pause + "mouseup 1");
    EXPECT_TRUE(WaitForPlace(jukebox, *win, before + by))
        << Describe(s) << ": from " << Text(before) << " to "
        << Text(jukebox.WindowGeometry(*win).topLeft()) << " for a move of " << Text(by);
    const QPoint after = jukebox.WindowGeometry(*win).topLeft();
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(SavedPlace(jukebox, "Quaverly Xpos", "Quaverly Ypos"), after) << Describe(s);
}

std::string RowName(const ::testing::TestParamInfo<Screen>& row) {
    std::string scale = row.param.scale;
    for (char& c : scale)
        if (c == '.')
            c = '_';
    return "Scale" + scale + (row.param.windowManager ? "Openbox" : "NoWm");
}

INSTANTIATE_TEST_SUITE_P(Screens, Places,
                         ::testing::Values(Screen{"1", true}, Screen{"2", true}, Screen{"3", true},
                                           Screen{"1.25", true}, Screen{"1", false},
                                           Screen{"2", false}, Screen{"3", false},
                                           Screen{"1.25", false}),
                         RowName);

}  // namespace
