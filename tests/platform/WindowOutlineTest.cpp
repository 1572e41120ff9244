// The outline's coverage of a window's device pixels: whole inside, clear
// outside, partial only where the edge crosses a pixel, at whole and
// fractional ratios; and the regions of pixels covered enough for input and
// at all for the bounding shape.
#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>

#include "platform/WindowOutline.h"

namespace {

// The MiniBar's capsule: two round ends joined by a rectangle.
const std::vector<platform::OutlineFigure> kCapsule = {
    {QRect(0, 0, 31, 31), true}, {QRect(15, 0, 247, 31), false}, {QRect(246, 0, 31, 31), true}};
constexpr QSize kCapsuleSize(277, 31);

TEST(WindowOutline, CoverageIsWholeInsideClearOutsideAndPartialOnlyAlongCurves) {
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QImage c = platform::OutlineCoverage(kCapsule, kCapsuleSize, ratio);
        ASSERT_EQ(c.size(), QSize(static_cast<int>(std::ceil(277 * ratio)),
                                  static_cast<int>(std::ceil(31 * ratio))))
            << ratio;
        EXPECT_EQ(c.devicePixelRatio(), ratio);
        const auto alpha = [&](qreal x, qreal y) {
            return qAlpha(c.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
        };
        EXPECT_EQ(alpha(138, 15), 255) << ratio;  // the middle
        EXPECT_EQ(alpha(15.5, 15), 255) << ratio;
        EXPECT_EQ(alpha(0, 0), 0) << ratio;  // the corners, outside both ends
        EXPECT_EQ(alpha(276, 30), 0) << ratio;
        // Along the straight top and bottom edges of whole skin pixels there
        // is nothing to blend; around the ends the edge is a blend.
        int partialOnStraight = 0, partialOnEnds = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const int a = qAlpha(c.pixel(x, y));
                if (a == 0 || a == 255)
                    continue;
                if (x > 32 * ratio && x < 244 * ratio)
                    ++partialOnStraight;
                else
                    ++partialOnEnds;
            }
        if (ratio == std::floor(ratio)) {
            EXPECT_EQ(partialOnStraight, 0) << ratio;
        }
        EXPECT_GT(partialOnEnds, 40 * ratio) << ratio;
    }
}

TEST(WindowOutline, InputFollowsTheHalfCoveredPixelsAndTheBoundingShapeEveryCoveredOne) {
    const QImage c = platform::OutlineCoverage(kCapsule, kCapsuleSize, 2);
    const QRegion input = platform::CoveredPixels(c, 128);
    const QRegion bounding = platform::CoveredPixels(c, 1);
    // The region Qt rounds the same figures to, at the same resolution.
    QRegion rounded(QRect(0, 0, 62, 62), QRegion::Ellipse);
    rounded += QRect(30, 0, 494, 62);
    rounded += QRegion(QRect(492, 0, 62, 62), QRegion::Ellipse);
    EXPECT_TRUE(input.subtracted(bounding).isEmpty());
    // Input and the rounded outline disagree on a thin seam of edge pixels
    // at most.
    const QRegion apart = input.xored(rounded);
    int pixels = 0;
    for (const QRect& r : apart) pixels += r.width() * r.height();
    EXPECT_LT(pixels, 150);
    EXPECT_TRUE(input.contains(QPoint(276, 31)));
    EXPECT_FALSE(bounding.contains(QPoint(0, 0)));
    EXPECT_FALSE(bounding.contains(QPoint(553, 61)));
    EXPECT_GT(bounding.subtracted(input).rectCount(), 0);  // the blended rim
    EXPECT_TRUE(platform::CoveredPixels(QImage(), 1).isEmpty());
}

TEST(WindowOutline, OnAPlatformThatDoesNotCompositeNothingIsTranslucent) {
    // The tests run on Qt's offscreen platform.
    EXPECT_FALSE(platform::DesktopComposites());
}

TEST(WindowOutline, EmptyFiguresCoverNothing) {
    const QImage c =
        platform::OutlineCoverage({{QRect(5, 5, 0, 10), true}, {QRect(), false}}, QSize(20, 20), 2);
    ASSERT_EQ(c.size(), QSize(40, 40));
    EXPECT_TRUE(platform::CoveredPixels(c, 1).isEmpty());
    EXPECT_TRUE(platform::OutlineCoverage(kCapsule, QSize(), 1).isNull());
}

}  // namespace
