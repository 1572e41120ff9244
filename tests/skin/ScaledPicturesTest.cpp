// Pictures held at two or three pixels per skin pixel: copies stay exact and
// are placed in skin pixels, strips are cut at the pictures' resolution, text
// is drawn at that resolution, and a skin's bitmaps are enlarged by whole
// pixels unless a finer twin lies beside them.
#include <gtest/gtest.h>

#include <set>

#include "SkinTestSupport.h"
#include "platform/PixelScale.h"
#include "settings/Settings.h"
#include "skin/Drawing.h"
#include "skin/SkinFile.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "skin/workers/Workers.h"

namespace {

// A picture at the given scale whose every image pixel differs from its
// neighbours.
QImage ScaledPattern(QSize skinSize, int scale, int salt) {
    QImage image = skintest::PatternImage(skinSize * scale, salt);
    image.setDevicePixelRatio(scale);
    return image;
}

TEST(ScaledDrawing, CopiesAreExactAndPlacedInSkinPixels) {
    for (int scale : {2, 3}) {
        Surface target(QSize(40, 30), scale);
        EXPECT_EQ(target.Size(), QSize(40, 30));
        EXPECT_EQ(target.Scale(), scale);
        const QImage source = ScaledPattern(QSize(20, 10), scale, 7);
        skin::BitmapSlot slot{source};
        // Frame 1 of a strip of 10 x 10 frames, placed at 35, 25: only the
        // 5 x 5 skin pixels that fit on the surface are copied.
        const skin::SkinElement e{35, 25, 10, 10, &slot};
        skin::DrawElementFrame(target, e, 1);
        const QImage seen = target.Snapshot();
        ASSERT_EQ(seen.size(), QSize(40, 30) * scale);
        for (int y = 0; y < 5 * scale; ++y)
            for (int x = 0; x < 5 * scale; ++x)
                ASSERT_EQ(seen.pixel(35 * scale + x, 25 * scale + y),
                          source.pixel(10 * scale + x, y))
                    << "scale " << scale << " at " << x << "," << y;
        // Nothing left of the element changed.
        EXPECT_EQ(seen.pixel(35 * scale - 1, 25 * scale), qRgb(0, 0, 0));
    }
}

TEST(ScaledDrawing, CopyRectCarriesEveryImagePixelOfTheRectangle) {
    Surface back(QSize(30, 20), 2), screen(QSize(30, 20), 2);
    skin::BitmapSlot slot{ScaledPattern(QSize(30, 20), 2, 3)};
    skin::DrawBitmapAt(back, &slot, 0, 0);
    std::vector<QRect> updates;
    screen.SetUpdateCallback([&](const QRect& r) { updates.push_back(r); });
    skin::CopyRect(back, screen, QRect(5, 4, 10, 6));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], QRect(5, 4, 10, 6));  // in skin pixels
    const QImage a = back.Snapshot(), b = screen.Snapshot();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = QRect(10, 8, 20, 12).contains(x, y);
            ASSERT_EQ(b.pixel(x, y), inside ? a.pixel(x, y) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

TEST(ScaledDrawing, StripFramesAreCutAtThePicturesResolution) {
    const QImage strip = ScaledPattern(QSize(25, 8), 2, 11);  // two frames of 10, then 5
    skin::BitmapSlot slot{strip};
    const auto frames = skin::CutFrames(&slot, 10, 8, 4, true);
    ASSERT_EQ(frames.size(), 3u);
    for (const skin::StripFrame& f : frames) EXPECT_EQ(platform::ImageScale(f.image), 2);
    // Mirrored: image pixel x of frame 1 is pixel 19 - x of the strip's
    // second frame, at scale 2.
    EXPECT_EQ(frames[1].image.size(), QSize(20, 16));
    EXPECT_EQ(frames[1].image.pixel(0, 3), strip.pixel(2 * 10 + 19, 3));
    // The last, clipped frame: 5 skin pixels wide, offset to the right.
    EXPECT_EQ(frames[2].image.size(), QSize(10, 16));
    EXPECT_EQ(frames[2].offset, QPoint(5, 0));
}

TEST(ScaledDrawing, TextIsDrawnAtTheSurfacesResolution) {
    // The same line at scale 1 and 2: at scale 2 the letters have shades
    // that the 1x picture enlarged by whole pixels does not have.
    Surface one(QSize(60, 20), 1), two(QSize(60, 20), 2);
    const QFont font("Liberation Sans", 12);
    for (Surface* s : {&one, &two})
        skin::DrawTextBox(*s, QRect(0, 0, 60, 20), "08:15", font, Qt::white, Qt::black);
    const QImage enlarged = platform::EnlargeNearest(one.Snapshot(), 2);
    const QImage fine = two.Snapshot();
    ASSERT_EQ(fine.size(), enlarged.size());
    int differing = 0;
    std::set<QRgb> shades;
    for (int y = 0; y < fine.height(); ++y)
        for (int x = 0; x < fine.width(); ++x) {
            shades.insert(fine.pixel(x, y));
            if (fine.pixel(x, y) != enlarged.pixel(x, y))
                ++differing;
        }
    EXPECT_GT(differing, 50);
    EXPECT_GT(shades.size(), 4u);  // antialiased, not one colour
    // The text sits in the same place: its ink lies inside the box's middle
    // in both pictures.
    const auto inkColumns = [](const QImage& image, int scale) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) > 128) {
                    if (first < 0)
                        first = x / scale;
                    last = x / scale;
                }
        return std::pair(first, last);
    };
    const auto [a0, a1] = inkColumns(one.Snapshot(), 1);
    const auto [b0, b1] = inkColumns(fine, 2);
    EXPECT_NEAR(a0, b0, 1);
    EXPECT_NEAR(a1, b1, 1);
}

TEST(ScaledDrawing, TheOutlineIsRoundedAtThePictureScale) {
    skin::SkinLayout layout;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    const QRegion coarse = skin::BuildWindowShape(layout);
    EXPECT_EQ(skin::BuildWindowShape(layout, 1), coarse);
    for (int scale : {2, 3}) {
        const QRegion fine = skin::BuildWindowShape(layout, scale);
        const QRect box = coarse.boundingRect();
        // The same box, give or take the rounding of an ellipse's extreme
        // rows at the finer resolution.
        const QRect scaled(box.topLeft() * scale, box.size() * scale);
        EXPECT_TRUE(scaled.contains(fine.boundingRect()));
        EXPECT_LE(scaled.height() - fine.boundingRect().height(), scale);
        EXPECT_LE(scaled.width() - fine.boundingRect().width(), scale);
        // Where the coarse outline steps by whole skin pixels, the fine one
        // steps by image pixels: more, smaller steps, but the same figure.
        EXPECT_GT(fine.rectCount(), coarse.rectCount());
        int differing = 0, total = 0;
        // The top of the arch, where the outline is curved.
        for (int y = 0; y < (box.top() + 80) * scale; ++y)
            for (int x = 0; x < box.right() * scale; ++x) {
                ++total;
                if (fine.contains(QPoint(x, y)) != coarse.contains(QPoint(x / scale, y / scale)))
                    ++differing;
            }
        EXPECT_GT(differing, 0);
        EXPECT_LT(differing, total / 50);
    }
}

// A skin folder whose face has a finer twin beside it (and a play button
// whose twin has the wrong size), loaded into a layout at scale 2.
class ScaledSkinFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.File("Test");
        testsupport::MakeDirs(folder_);
        skintest::WriteBitmaps(folder_);
        testsupport::WriteFile(folder_ + "/Test.qsk",
                               skintest::JoinLines(skintest::BuiltInSkinLines()));
        settings::WriteSetting("Skin", "Test");
    }
    bool Apply(int scale) {
        layout_.scale = scale;
        skin::InitBuiltInSkin(layout_);
        return skin::ApplySkinFileIn(layout_, folder_, "Test", [](const std::string&) {});
    }
    QImage Fixture(const std::string& name) {
        const QSize size = skintest::BitmapSizes().at(name);
        return skintest::PatternImage(size, skintest::SaltOf(name));
    }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir dir_;
    std::string folder_;
    skin::SkinLayout layout_;
};

TEST_F(ScaledSkinFile, BitmapsAreEnlargedByWholePixels) {
    ASSERT_TRUE(Apply(2));
    const QImage& knob = layout_.SkinSlot(skin::Bitmap::VolumeKnob).image;
    EXPECT_EQ(knob.size(), QSize(16, 30));
    EXPECT_EQ(platform::ImageScale(knob), 2);
    const QImage small = Fixture("knob.bmp");
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(knob.pixel(x, y), small.pixel(x / 2, y / 2));
    // Numbers stay in skin pixels.
    EXPECT_EQ(layout_.volumeKnob.width, 8);
    EXPECT_EQ(layout_.playButton.x, 176);
}

TEST_F(ScaledSkinFile, AFinerTwinOfTheRightSizeIsUsedInstead) {
    const QImage twin = skintest::PatternImage(QSize(900, 1020), 99);
    ASSERT_TRUE(twin.save(QString::fromStdString(folder_ + "/face@2x.bmp"), "BMP"));
    // A twin of the wrong size is passed over.
    ASSERT_TRUE(skintest::PatternImage(QSize(50, 24), 5)
                    .save(QString::fromStdString(folder_ + "/play@2x.bmp"), "BMP"));
    ASSERT_TRUE(Apply(2));
    const QImage& face = layout_.SkinSlot(skin::Bitmap::MainFace).image;
    EXPECT_EQ(platform::ImageScale(face), 2);
    EXPECT_EQ(face.convertToFormat(QImage::Format_RGB32).copy(0, 0, 900, 1020),
              twin.convertToFormat(QImage::Format_RGB32));
    const QImage& play = layout_.SkinSlot(skin::Bitmap::PlayButton).image;
    EXPECT_EQ(play.size(), QSize(96, 48));
    EXPECT_EQ(play.pixel(7, 5), Fixture("play.bmp").pixel(3, 2));

    // At scale 1 the twins play no part. At scale 3, with no @3x twin, the
    // face comes from its @2x twin enlarged by half, not from face.bmp
    // tripled; the play button, whose twin is passed over, is tripled.
    ASSERT_TRUE(Apply(1));
    EXPECT_EQ(layout_.SkinSlot(skin::Bitmap::MainFace).image.size(), QSize(450, 510));
    ASSERT_TRUE(Apply(3));
    const QImage& face3 = layout_.SkinSlot(skin::Bitmap::MainFace).image;
    EXPECT_EQ(face3.size(), QSize(1350, 1530));
    EXPECT_EQ(platform::ImageScale(face3), 3);
    const QImage fromTwin =
        twin.scaled(1350, 1530, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage tripled = platform::EnlargeNearest(Fixture("face.bmp"), 3);
    int likeTwin = 0, likeTripled = 0;
    for (int y = 0; y < 1530; y += 17)
        for (int x = 0; x < 1350; x += 13) {
            likeTwin += face3.pixel(x, y) == fromTwin.pixel(x, y);
            likeTripled += face3.pixel(x, y) == tripled.pixel(x, y);
        }
    EXPECT_GT(likeTwin, 9000);
    EXPECT_LT(likeTripled, 1000);
    const QImage& play3 = layout_.SkinSlot(skin::Bitmap::PlayButton).image;
    EXPECT_EQ(play3.size(), QSize(144, 72));
    EXPECT_EQ(play3.pixel(7, 5), Fixture("play.bmp").pixel(2, 1));
}

}  // namespace
