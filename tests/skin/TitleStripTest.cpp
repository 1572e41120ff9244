// The built-in face's title strip: a window of its own in the picture, clear
// of every control, card, display and animation, and what the program draws
// there (the still title in the back buffer, the scroller on the screen)
// stays inside it. An empty strip is the picture itself, pixel for pixel, at
// every scale.

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "WorkerTestSupport.h"
#include "skin/Drawing.h"
#include "skin/Fonts.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "skin/workers/WorkerGate.h"

namespace {

// What the still title and the scroller fill: the strip's width, one line of
// the title font and two pixels more.
QRect FilledStrip(const skin::SkinLayout& l) {
    const int h = QFontMetrics(skin::MakeSkinFont(l.titleFont)).height();
    return QRect(l.titleStripX, l.titleStripY, l.titleStripW, h + 2);
}

// The image pixels of `shot` that differ from `art`, and the rectangle in
// skin pixels that holds them all.
struct ArtDifference {
    int count = 0;
    QRect bounds;  // skin pixels
    bool titleColour = false;
};
ArtDifference CompareWithArt(const QImage& shot, const QImage& art, int scale) {
    ArtDifference d;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != art.pixel(x, y)) {
                ++d.count;
                d.bounds |= QRect(x / scale, y / scale, 1, 1);
                d.titleColour |= shot.pixel(x, y) == qRgb(255, 86, 56);
            }
    return d;
}

TEST(BuiltInTitleStrip, LiesInsideTheOutlineAndCoversNothingElse) {
    skin::SkinLayout l;
    skin::InitBuiltInSkin(l);
    skin::FinishGeometry(l);
    const QRect strip = FilledStrip(l);
    ASSERT_GT(l.titleStripW, 0);
    // Wide enough for a short title to stand whole.
    EXPECT_GE(l.titleStripW, 90);
    EXPECT_EQ(skin::BuildWindowShape(l).intersected(strip), QRegion(strip));

    const auto rect = [](const skin::SkinElement& e) { return QRect(e.x, e.y, e.width, e.height); };
    const std::pair<const char*, QRect> others[] = {
        {"left arrow", rect(l.leftArrow)},
        {"right arrow", rect(l.rightArrow)},
        {"help", rect(l.helpButton)},
        {"options", rect(l.optionsButton)},
        {"previous", rect(l.previousButton)},
        {"play", rect(l.playButton)},
        {"pause", rect(l.pauseButton)},
        {"stop", rect(l.stopButton)},
        {"next", rect(l.nextButton)},
        {"minimise", rect(l.minimiseButton)},
        {"close", rect(l.closeButton)},
        {"up", rect(l.upButton)},
        {"volume track", rect(l.volumeTrack)},
        {"lamp", rect(l.formatLamp)},
        {"time box", skin::TimeBoxRect(l)},
        {"counter", skin::TrackNumberBoxRect(l)},
        {"record changer", QRect(l.recordChanger.x, l.recordChanger.y, l.recordChanger.frameWidth,
                                 l.recordChanger.frameHeight)},
        {"left tube", QRect(l.bubbles.x, l.bubbles.y, l.bubbles.frameWidth, l.bubbles.frameHeight)},
        {"right tube", QRect(l.bubbles.x + l.bubbles.mirrorDistance - l.bubbles.frameWidth,
                             l.bubbles.y, l.bubbles.frameWidth, l.bubbles.frameHeight)},
        {"cards", QRect(QPoint(l.gridLeft, l.gridTop), QPoint(l.gridRight, l.gridBottom))},
    };
    for (const auto& [name, r] : others) {
        ASSERT_FALSE(r.isEmpty()) << name;
        EXPECT_FALSE(r.intersects(strip)) << name;
    }
}

TEST(BuiltInTitleStrip, AtEachScaleAnEmptyStripIsTheArtAndATitleStaysInIt) {
    settings::options::SetAnimations(1);
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        skin::SkinLayout l;
        l.scale = scale;
        skin::InitBuiltInSkin(l);
        skin::FinishGeometry(l);
        const QRect strip = FilledStrip(l);

        // The still title, in the back buffer.
        Surface back(skin::kMainClientSize, scale);
        skin::DrawBitmapAt(back, l.mainFace, 0, 0);
        const QImage art = back.Snapshot();
        ASSERT_EQ(art.size(), skin::kMainClientSize * scale);
        skin::DrawStaticTitle(back, l, "");
        EXPECT_EQ(CompareWithArt(back.Snapshot(), art, scale).count, 0);
        skin::DrawStaticTitle(back, l, "Aurora");
        ArtDifference still = CompareWithArt(back.Snapshot(), art, scale);
        EXPECT_GT(still.count, 20 * scale * scale);
        EXPECT_EQ(still.bounds | strip, strip);
        EXPECT_TRUE(still.titleColour);

        // The scroller, on the screen.
        workertest::ScreenLog log(skin::kMainClientSize, scale);
        skin::DrawBitmapAt(*log.screen, l.mainFace, 0, 0);
        skin::DrawingWorkers workers(log.screen);
        workers.StartWorkers({}, {}, {});
        workers.StartTitleScroller(
            skin::TitleScrollerParams::FromLayout(l, skin::kMainClientSize.width()));
        const skin::WorkerGate* gate = workers.Gate(skin::DrawingWorkers::Worker::Title);
        const auto show = [&](const std::string& title) {
            const size_t before = log.Count();
            workers.SetTitleText(title);
            workers.WakeTitleScroller();
            return testsupport::WaitFor([&] { return log.Count() > before && gate->Asleep(); });
        };
        ASSERT_TRUE(show(""));
        EXPECT_EQ(log.Updates().back().rect, strip);
        EXPECT_EQ(CompareWithArt(log.screen->Snapshot(), art, scale).count, 0);
        ASSERT_TRUE(show("Aurora"));
        const ArtDifference shown = CompareWithArt(log.screen->Snapshot(), art, scale);
        EXPECT_GT(shown.count, 20 * scale * scale);
        EXPECT_EQ(shown.bounds | strip, strip);
        EXPECT_TRUE(shown.titleColour);
        // The scroller's title and the still one are the same picture, its
        // baseline on the same image row at every scale.
        EXPECT_EQ(CompareWithArt(log.screen->Snapshot(), back.Snapshot(), scale).count, 0);
    }
}

}  // namespace
