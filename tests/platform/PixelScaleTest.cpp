// Picture scales for device pixel ratios, images measured in skin pixels,
// enlargement by whole pixels, and window places at a ratio of 1.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/PixelScale.h"

namespace {

TEST(PixelScale, RatiosGiveWholeScalesRoundingFractionsUp) {
    // Ratios round up to a whole scale held between 1 and 3: 1.25 gives 2 and 2.5 gives 3, but 4.0
    // stays at 3. A tiny excess is forgiven, so 2.0004 is still 2. Zero, negative and NaN ratios
    // fall back to 1.
    const std::pair<double, int> cases[] = {
        {1.0, 1}, {1.0000001, 1}, {1.25, 2}, {1.5, 2}, {2.0, 2},  {2.0004, 2},      {2.5, 3},
        {3.0, 3}, {4.0, 3},       {0.5, 1},  {0.0, 1}, {-2.0, 1}, {std::nan(""), 1}};
    for (const auto& [ratio, scale] : cases)
        EXPECT_EQ(platform::PictureScale(ratio), scale) << ratio;
}

TEST(PixelScale, ImagesAreMeasuredInSkinPixels) {
    const QImage image = platform::NewScaledImage(QSize(30, 20), 3);
    EXPECT_EQ(image.size(), QSize(90, 60));
    EXPECT_EQ(platform::ImageScale(image), 3);
    EXPECT_EQ(platform::LogicalRect(image), QRect(0, 0, 30, 20));
    // The far corner reads as black because the new picture comes back filled; QImage's own
    // constructor leaves its pixels uninitialised.
    EXPECT_EQ(image.pixel(89, 59), qRgb(0, 0, 0));
    EXPECT_TRUE(platform::NewScaledImage(QSize(0, 5), 2).isNull());
    // A picture that was never given a scale counts as scale 1, so its logical size is its pixel
    // size.
    EXPECT_EQ(platform::LogicalRect(QImage(7, 5, QImage::Format_RGB32)), QRect(0, 0, 7, 5));
}

TEST(PixelScale, EnlargingRepeatsEachPixelAndAddsNoColour) {
    QImage art(5, 3, QImage::Format_RGB32);
    std::set<QRgb> own;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The x and y steps give each of the 15 pixels its own colour, so a pixel taken from
            // the wrong place cannot match by chance.
            art.setPixel(x, y, qRgb(x * 60, y * 100, (x + y) % 2 ? 255 : 0));
            own.insert(art.pixel(x, y));
        }
    for (int scale : {2, 3}) {
        const QImage big = platform::EnlargeNearest(art, scale);
        ASSERT_EQ(big.size(), art.size() * scale);
        EXPECT_EQ(platform::ImageScale(big), scale);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x) {
                // Integer division maps each block back to its source: at scale 3, columns 3 to 5
                // all come from column 1.
                ASSERT_EQ(big.pixel(x, y), art.pixel(x / scale, y / scale)) << x << "," << y;
                ASSERT_TRUE(own.count(big.pixel(x, y)));
            }
        // Already at that scale: the same picture back.
        EXPECT_EQ(platform::EnlargeNearest(big, scale), big);
    }
    // Other formats come out as 32-bit pictures of the same pixels.
    const QImage rgb888 = art.convertToFormat(QImage::Format_RGB888);
    // The last pixel of the 10 x 6 result, from 9 / 2 = 4 and 5 / 2 = 2.
    EXPECT_EQ(platform::EnlargeNearest(rgb888, 2).pixel(9, 5), art.pixel(4, 2));
}

TEST(PixelScale, APictureTooLargeToEnlargeIsLeftAsItIs) {
    // 3000 x 3000 at scale 3 would take 324 MB.
    QImage huge(3000, 3000, QImage::Format_RGB32);
    ASSERT_FALSE(huge.isNull());
    huge.fill(Qt::red);
    const QImage out = platform::EnlargeNearest(huge, 3);
    EXPECT_EQ(out.size(), huge.size());
    // The refused picture also keeps scale 1, so its logical size still agrees with its pixels.
    EXPECT_EQ(platform::ImageScale(out), 1);
    EXPECT_EQ(platform::EnlargeNearest(huge, 2).size(), QSize(6000, 6000));  // 144 MB
}

TEST(PixelScale, AtRatioOneDesktopAndQtPlacesAreTheSame) {
    for (QPoint p : {QPoint(0, 0), QPoint(463, 135), QPoint(-20, 7)}) {
        EXPECT_EQ(platform::ToDesktopPixels(p), p);
        EXPECT_EQ(platform::FromDesktopPixels(p), p);
    }
}

}  // namespace
