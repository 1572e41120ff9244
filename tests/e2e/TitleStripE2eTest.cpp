// The title strip of the built-in face on the real screen, at the usual
// density and at twice it: idle, its window is the picture pixel for pixel;
// a song whose stream has a title shows that title there, and one without
// shows the name the jukebox makes of the file, scrolled once through the
// strip when it is wider than the strip. Nothing outside the strip changes.
#include <gtest/gtest.h>

#include "e2e/E2eHarness.h"
#include "platform/Surface.h"
#include "res/Bitmaps.h"
#include "skin/Drawing.h"
#include "skin/SkinLayout.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "support/SoundFiles.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr QPoint kStripWindowAt(100, 60);
// The strip's window in the face with its bezel, a little more than the
// strip itself, so that a title drawn beyond the strip would be seen.
constexpr QRect kWindow(48, 180, 117, 31);
constexpr const char* kLongName = "b Moonlight on the Long Highway";

// The face as the jukebox shows the strip with `title` still in it, drawn
// by the program's own code at the given scale; the strip moved right by
// `shift` skin pixels (and cut at its right edge) as a title that has
// scrolled through its whole cycle stands.
QImage StripAsShown(int scale, const std::string& title, int shift = 0) {
    skin::SkinLayout layout;
    layout.scale = scale;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    Surface face(skin::kMainClientSize, scale);
    skin::DrawBitmapAt(face, layout.mainFace, 0, 0);
    skin::DrawStaticTitle(face, layout, "");
    layout.titleStripX += shift;
    layout.titleStripW -= shift;
    skin::DrawStaticTitle(face, layout, title);
    return face.Snapshot();
}

// Pixels of `a` that differ from `b`; every one when their sizes differ. The
// screen's pictures and the program's own have other formats and scales.
int PixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

class TitleStripE2e : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        ASSERT_EQ(testsupport::Run("gst-launch-1.0 -q audiotestsrc num-buffers=2000 ! taginject "
                                   "tags=title=Aurora ! audioconvert ! flacenc ! filesink "
                                   "location='" +
                                   music.File("a.flac") + "'"),
                  0);
        ASSERT_TRUE(testsupport::MakeTone(music.File(std::string(kLongName) + ".wav"),
                                          {.seconds = 60, .hz = 300}));
        jukebox.SetEnv("QT_SCALE_FACTOR", std::to_string(scale));
        jukebox.Preset("Quaverly Xpos", std::to_string(kStripWindowAt.x()));
        jukebox.Preset("Quaverly Ypos", std::to_string(kStripWindowAt.y()));
        // Neither bubbles nor the record changer: a still face.
        jukebox.Preset("AnimationState", "false");
        jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
        ASSERT_TRUE(jukebox.Start());
        auto w = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(w);
        win = *w;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowGeometry(win).topLeft() == kStripWindowAt; }, 5s));
    }

    // The strip's window on the screen, in screen pixels.
    QImage Window() const {
        return x.Screenshot().copy(
            QRect(kStripWindowAt + kWindow.topLeft() * scale, kWindow.size() * scale));
    }
    QImage WindowOf(const QImage& face) const {
        return face.copy(QRect(kWindow.topLeft() * scale, kWindow.size() * scale));
    }
    // Waits until the window shows `want`; false (with the pixels that still
    // differ told) when it does not within the time.
    bool WaitForWindowPicture(const QImage& want, std::chrono::milliseconds timeout) const {
        QImage seen;
        if (testsupport::WaitFor([&] { return PixelsApart(seen = Window(), want) == 0; }, timeout))
            return true;
        ADD_FAILURE() << PixelsApart(seen, want) << " pixels of the title's window differ";
        return false;
    }
    void ClickAt(QPoint skinPoint) {
        jukebox.Click(win, skinPoint.x() * scale, skinPoint.y() * scale);
    }
    bool WaitForTitle(const std::string& title) {
        return testsupport::WaitFor([&] { return jukebox.WindowName(win) == title; }, 15s);
    }

    const int scale = GetParam();
    e2e::XSession x{false, "1600x1200x24"};
    e2e::Jukebox jukebox{x};
    testsupport::TempDir music;
    std::string win;
};

TEST_P(TitleStripE2e, ShowsTheTagsTitleElseTheNameAndTouchesNothingAroundIt) {
    // Idle: the window of the strip is the picture drawn at this scale.
    const QImage art = res::BuiltInBitmapAt(130, scale);
    ASSERT_EQ(art.size(), QSize(450, 510) * scale);
    ASSERT_TRUE(WaitForWindowPicture(WindowOf(art), 10s));
    ASSERT_EQ(PixelsApart(WindowOf(StripAsShown(scale, "")), WindowOf(art)), 0);

    // A song whose stream has a title: the tags' title, not its name "a".
    ClickAt({e2e::kCardX + e2e::kCardW / 2, e2e::kCardY + e2e::kCardH / 2});
    ASSERT_TRUE(WaitForTitle("Quaverly! - a.flac")) << jukebox.WindowName(win);
    EXPECT_TRUE(WaitForWindowPicture(WindowOf(StripAsShown(scale, "Aurora")), 15s))
        << "the title from the tags is not what the strip shows";

    // A song without one, queued and reached with the next button: its name,
    // too wide for the strip, scrolls through it once and stands still
    // where it began, moved on by all but the last steps of its cycle.
    ClickAt({e2e::kCardX + e2e::kCardW / 2, e2e::kCardY + e2e::kPitchY + e2e::kCardH / 2});
    ClickAt({286 + 12, 29 + 12});
    ASSERT_TRUE(WaitForTitle(std::string("Quaverly! - ") + kLongName + ".wav"))
        << jukebox.WindowName(win);
    std::vector<QImage> seen;
    const auto since = Clock::now();
    while (Clock::now() - since < 3s) {
        const QImage now = Window();
        if (seen.empty() || PixelsApart(now, seen.back()) > 0)
            seen.push_back(now);
    }
    EXPECT_GE(seen.size(), 5u) << "the name did not scroll";
    EXPECT_TRUE(WaitForWindowPicture(WindowOf(StripAsShown(scale, kLongName, 2)), 40s))
        << "the name did not come to rest at the end of its cycle";

    jukebox.Key(win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Scales, TitleStripE2e, ::testing::Values(1, 2));

}  // namespace
