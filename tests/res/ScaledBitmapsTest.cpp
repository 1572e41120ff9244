// The built-in pictures drawn at 2x and 3x: every picture exists at both
// scales with exactly that many times its size, carries its scale, is drawn
// afresh (not the 1x picture enlarged) and shows the same design in the same
// places.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/PixelScale.h"
#include "res/Bitmaps.h"

namespace {

const int kIds[] = {130, 175, 176, 177, 178, 179, 192, 193, 205, 180, 181, 182, 183, 184, 185, 186,
                    187, 188, 191, 198, 199, 206, 222, 223, 224, 225, 226, 227, 228, 229, 217, 209};

// The picture at a scale brought down to 1x by averaging each block.
QImage AverageDown(const QImage& image, int scale) {
    QImage out(image.width() / scale, image.height() / scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb p = image.pixel(x * scale + dx, y * scale + dy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            const int n = scale * scale;
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    return out;
}

TEST(ScaledBitmaps, EveryPictureIsDrawnAtTwoAndThreeTimesItsSize) {
    for (int id : kIds) {
        const QImage one = res::BuiltInBitmap(id);
        ASSERT_FALSE(one.isNull()) << id;
        for (int scale : {2, 3}) {
            SCOPED_TRACE(testing::Message() << id << " at " << scale);
            const QImage image = res::BuiltInBitmapAt(id, scale);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), one.size() * scale);
            EXPECT_EQ(platform::ImageScale(image), scale);
            EXPECT_EQ(platform::LogicalRect(image), one.rect());
            EXPECT_EQ(image.format(), QImage::Format_RGB32);
            // Drawn afresh: the picture enlarged by whole pixels is another.
            EXPECT_NE(image, platform::EnlargeNearest(one, scale));
            // The same design: brought down again, it stays close to the 1x
            // picture (the mean difference per channel is small).
            const QImage down = AverageDown(image, scale);
            double sum = 0;
            for (int y = 0; y < one.height(); ++y)
                for (int x = 0; x < one.width(); ++x) {
                    const QRgb a = one.pixel(x, y), b = down.pixel(x, y);
                    sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                           std::abs(qBlue(a) - qBlue(b));
                }
            EXPECT_LT(sum / (3.0 * one.width() * one.height()), 12.0);
        }
    }
}

TEST(ScaledBitmaps, ScaleOneIsThePlainPictureAndOddScalesAreKeptInRange) {
    EXPECT_EQ(res::BuiltInBitmapAt(130, 1), res::BuiltInBitmap(130));
    EXPECT_EQ(res::BuiltInBitmapAt(130, 0).size(), QSize(450, 510));
    EXPECT_EQ(res::BuiltInBitmapAt(130, 7).size(), QSize(1350, 1530));
    EXPECT_TRUE(res::BuiltInBitmapAt(4711, 2).isNull());
    // The program icon is drawn at 1x only; asked for at 2x it is enlarged.
    const QImage icon = res::BuiltInBitmapAt(128, 2);
    EXPECT_EQ(icon, platform::EnlargeNearest(res::BuiltInBitmap(128), 2));
}

}  // namespace
