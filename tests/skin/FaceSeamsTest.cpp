// The seams of the built-in pictures, checked against the pictures as the
// program gets them at each scale: the window's edge shows the rim all the
// way round, the record changer's platter is one band of chrome, and the
// display windows leave room around their digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QPainter>

#include "res/Bitmaps.h"
#include "skin/SkinLayout.h"
#include "skin/WindowShape.h"

namespace {

int Darkest(QRgb c) {
    return std::min({qRed(c), qGreen(c), qBlue(c)});
}
int Brightest(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)});
}
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

class FaceSeams : public ::testing::TestWithParam<int> {
protected:
    FaceSeams() {
        skin::InitBuiltInSkin(layout);
        skin::FinishGeometry(layout);
    }
    skin::SkinLayout layout;
    const int scale = GetParam();
};

// The pixels of the window's shape at the scale that lie on its edge (a
// neighbour is outside), and those just outside it (a neighbour is inside).
struct Edge {
    std::vector<QPoint> inside, outside;
};
Edge EdgeOf(const QRegion& shape, QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setClipRegion(shape);
        p.fillRect(mask.rect(), Qt::white);
    }
    const auto in = [&](int x, int y) { return mask.constScanLine(y)[x] != 0; };
    Edge edge;
    for (int y = 1; y + 1 < size.height(); ++y)
        for (int x = 1; x + 1 < size.width(); ++x) {
            const bool here = in(x, y);
            if (in(x + 1, y) != here || in(x - 1, y) != here || in(x, y + 1) != here ||
                in(x, y - 1) != here)
                (here ? edge.inside : edge.outside).push_back(QPoint(x, y));
        }
    return edge;
}

TEST_P(FaceSeams, TheWindowsEdgeShowsTheRimNotTheCanvasBehindIt) {
    const QImage face = res::BuiltInBitmapAt(130, scale);
    ASSERT_EQ(face.size(), QSize(450, 510) * scale);
    const Edge edge = EdgeOf(skin::BuildWindowShape(layout, scale), face.size());
    ASSERT_GT(edge.inside.size(), 1000u * scale);
    // The rim's chrome is nowhere darker than its horizon line (70, 70, 80);
    // the black canvas blended into the edge's pixels made a dark staircase.
    int dark = 0;
    for (QPoint p : edge.inside) dark += Brightest(face.pixel(p)) < 60;
    EXPECT_EQ(dark, 0) << "of " << edge.inside.size() << " edge pixels at scale " << scale;
    // Just outside the shape the rim goes on, so that an edge smoothed over
    // the outline (on a composited desktop, or a screen of ratio 1.5 drawn
    // down from the 2x picture) blends rim with desktop, never with black.
    // Only the window's rectangle bounds it: the picture ends at the face's
    // own size.
    int black = 0, counted = 0;
    for (QPoint p : edge.outside) {
        if (p.x() >= face.width() || p.y() >= face.height())
            continue;
        ++counted;
        black += Brightest(face.pixel(p)) < 60;
    }
    EXPECT_GT(counted, 1000 * scale);
    EXPECT_EQ(black, 0) << "of " << counted << " pixels just outside the outline";
}

TEST_P(FaceSeams, WhereTheBodyMeetsTheArchTheSliverIsRim) {
    // The skin's body rectangle starts at y 201, above the arch's widest
    // line (y 222.5); the window's outline leaves its corners' slivers off
    // and follows the arch down to that line. The picture still has rim
    // there: its outermost column shows the same chrome as the rim a little
    // further in, so an edge smoothed across the outline blends rim with
    // the desktop, with no dark line or notch drawn into the rim.
    const QImage face = res::BuiltInBitmapAt(130, scale);
    int seams = 0, first = -1;
    for (int y = 201 * scale; y < 222 * scale; ++y)
        for (int side = 0; side < 2; ++side) {
            const int outer = side == 0 ? 11 * scale : 441 * scale - 1;
            const int inner = side == 0 ? outer + 2 * scale : outer - 2 * scale;
            if (Distance(face.pixel(outer, y), face.pixel(inner, y)) > 60 && seams++ == 0)
                first = y;
        }
    EXPECT_EQ(seams, 0) << "rows with a seam at scale " << scale << ", the first at " << first;
}

// How many pixels of the rim's light chrome row y shows from the outline's
// outermost column inwards (step -1 on the right side) before the rim's
// inner dark line, up to `limit`.
int RimBand(const QImage& face, int outer, int step, int y, int limit) {
    int width = 0;
    while (width < limit && Brightest(face.pixel(outer + step * width, y)) >= 100) ++width;
    return width;
}

TEST_P(FaceSeams, TheRimsInnerLineRunsOnWhereTheSidesMeetTheArchAndTheTubes) {
    // The right tube stands two pixels further in than the left one's
    // mirror image, and its frames, the left ones flipped, bring the rim's
    // inner line as much further in beside it. Where the arch's rim runs
    // into the straight side by the tubes' caps (rows 200-229), and where
    // the tubes end above the bottom rim (rows 470-490), the rim's light band
    // may narrow or widen by a pixel a row, on both sides alike: a wider
    // jump is a step in its inner line or a block of rim standing out.
    const QImage face = res::BuiltInBitmapAt(130, scale);
    const int limit = 12 * scale;
    for (const auto& [from, to] : {std::pair(200, 230), std::pair(470, 491)})
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << (side == 0 ? "left" : "right") << " rows " << from
                                            << "-" << to - 1 << " at scale " << scale);
            const int outer = side == 0 ? 11 * scale : 441 * scale - 1;
            const int step = side == 0 ? 1 : -1;
            int steps = 0, first = -1, narrowest = limit, widest = 0, previous = -1;
            for (int y = from * scale; y < to * scale; ++y) {
                const int band = RimBand(face, outer, step, y, limit);
                narrowest = std::min(narrowest, band);
                widest = std::max(widest, band);
                if (previous >= 0 && std::abs(band - previous) > scale && steps++ == 0)
                    first = y;
                previous = band;
            }
            // The band measured is the rim's: a few pixels of chrome, never
            // nothing and never running on into the face.
            EXPECT_GE(narrowest, 2 * scale);
            EXPECT_LT(widest, limit);
            EXPECT_EQ(steps, 0) << "the first at row " << first;
        }
}

TEST_P(FaceSeams, ThePlatterIsOneBandOfChromeFromEndToEnd) {
    const QImage strip = res::BuiltInBitmapAt(176, scale);
    const skin::RecordChangerParams& changer = layout.recordChanger;
    const int frames = changer.frameCount;
    const double w = changer.frameWidth, h = changer.frameHeight;
    ASSERT_EQ(strip.size(), QSize(changer.frameWidth * frames, changer.frameHeight) * scale);
    // The turntable as the record changer's pictures lay it out.
    const double cx = w * 0.47, cy = h * 0.80;
    const double rx = std::min(w * 0.40, h * 0.36) * 1.06;
    const auto at = [&](int frame, double x, double y) {
        return strip.pixel(static_cast<int>((frame * w + x) * scale), static_cast<int>(y * scale));
    };
    for (int frame : {0, frames - 1}) {
        SCOPED_TRACE(frame);
        // The side band at both ends of the platter, from under the mat's
        // rim down its height: grey chrome, which no part of the cabinet is
        // (its wood and glow have little blue in them).
        // (The mat covers the band's top there down to about 3 pixels.)
        for (double dx : {-(rx - 1.5), rx - 1.5})
            for (double dy : {4.0, 5.5, 7.0}) {
                const QRgb c = at(frame, cx + dx, cy + dy);
                EXPECT_GE(Darkest(c), 60) << "at " << dx << "," << dy << ": " << qRed(c) << " "
                                          << qGreen(c) << " " << qBlue(c);
            }
    }
}

TEST_P(FaceSeams, DisplayWindowsAndMiniBarRecessesHoldTheirBoxesWithRoomAround) {
    // The black glass of the counter and the clock reaches three pixels
    // beyond each side of its box, so digits drawn inside the box stay clear
    // of the bezel.
    const QImage face = res::BuiltInBitmapAt(130, scale);
    for (const QRect box : {QRect(83, 157, 30, 20), QRect(328, 157, 49, 20)})
        for (int y = box.top() * scale; y <= box.bottom() * scale; ++y)
            for (int d = 1; d <= 3 * scale - 1; ++d) {
                ASSERT_EQ(face.pixel(box.left() * scale - d, y), qRgb(0, 0, 0)) << y << " " << d;
                ASSERT_EQ(face.pixel((box.right() + 1) * scale + d - 1, y), qRgb(0, 0, 0))
                    << y << " " << d;
            }
    // The MiniBar's boxes, square and filled black by the program, lie
    // whole inside their rounded recesses: the box is black glass and so is
    // a pixel all round it, corners too (where the recess's curve may just
    // shade it), well clear of the recess's light rim.
    const QImage bar = res::BuiltInBitmapAt(222, scale);
    for (const QRect box : {QRect(8, 8, 25, 15), QRect(179, 8, 36, 15)}) {
        const QRect around = box.adjusted(-1, -1, 1, 1);
        for (int y = around.top() * scale; y < (around.bottom() + 1) * scale; ++y)
            for (int x = around.left() * scale; x < (around.right() + 1) * scale; ++x) {
                const bool inBox = QRect(box.topLeft() * scale, box.size() * scale).contains(x, y);
                if (inBox)
                    ASSERT_EQ(bar.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
                else
                    ASSERT_LE(Brightest(bar.pixel(x, y)), 40) << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FaceSeams, ::testing::Values(1, 2, 3));

}  // namespace
