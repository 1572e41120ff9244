/*
 * Checks the geometry that FinishGeometry derives from a layout's raw numbers, together with
 * colours, resource ids and the built-in bitmaps. The tests on a layout start from
 * InitBuiltInSkin; those that need cards, bounds or knob limits set their numbers first and then
 * call FinishGeometry. Expected positions follow from the built-in grid: origin 55,243, pitch 171
 * x 50 and cards of 170 x 48.
 */
#include <gtest/gtest.h>

#include "skin/SkinLayout.h"

namespace {

using skin::SkinLayout;

// Rows and columns are set between the two calls because InitBuiltInSkin fills in its own grid and
// FinishGeometry works out the cards from the one it finds.
struct Finished {
    SkinLayout layout;
    explicit Finished(int rows = 5, int columns = 2) {
        skin::InitBuiltInSkin(layout);
        layout.gridRows = rows;
        layout.gridColumns = columns;
        skin::FinishGeometry(layout);
    }
};

TEST(SkinLayout, BuiltInCardsRunColumnByColumn) {
    Finished f;
    ASSERT_EQ(skin::CardCount(f.layout), 10);
    const int ys[] = {243, 293, 343, 393, 443};
    for (int k = 0; k < 10; ++k) {
        // The column is k / 5 and the row k % 5: card 7 lies in column 1, row 2, at 55 + 171 = 226
        // and 243 + 2 * 50 = 343.
        EXPECT_EQ(skin::CardRect(f.layout, k), QRect(k < 5 ? 55 : 226, ys[k % 5], 170, 48))
            << "card " << k;
        EXPECT_EQ(f.layout.cards[k].x, skin::CardRect(f.layout, k).x());
        EXPECT_EQ(f.layout.cards[k].y, skin::CardRect(f.layout, k).y());
        EXPECT_EQ(f.layout.cards[k].width, 170);
    }
    // Cards past the grid are laid out nowhere.
    EXPECT_EQ(f.layout.cards[10].width, 0);
    EXPECT_TRUE(skin::CardRect(f.layout, 10).isNull());
    EXPECT_TRUE(skin::CardRect(f.layout, -1).isNull());
}

TEST(SkinLayout, BuiltInBoundsAndKnobRange) {
    Finished f;
    EXPECT_EQ(f.layout.gridLeft, 55);
    EXPECT_EQ(f.layout.gridTop, 243);
    // The bounds end with the last card, not with a full pitch: 226 + 170 = 396 and 443 + 48 =
    // 491.
    EXPECT_EQ(f.layout.gridRight, 396);
    EXPECT_EQ(f.layout.gridBottom, 491);
    const auto range = skin::KnobRange(f.layout);
    // The knob keeps one pixel from either end of the track: 319 + 1 = 320 and 319 + 80 - 8 - 1 =
    // 390.
    EXPECT_EQ(range.smallest, 320);
    EXPECT_EQ(range.largest, 390);
    EXPECT_EQ(f.layout.knobMin, 320);
    EXPECT_EQ(f.layout.knobMax, 390);
}

TEST(SkinLayout, GridLimit) {
    struct Case {
        int rows, columns, wantRows, wantColumns, wantCards;
    };
    // The limit of 64 applies to the product: 4 x 16 stays, while 9 x 8 = 72 becomes 8 x 8. -4 x
    // -4 = 16 is within it and stays, yet gives no cards.
    const Case cases[] = {
        {8, 8, 8, 8, 64},
        {4, 16, 4, 16, 64},
        {9, 8, 8, 8, 64},
        {1, 65, 8, 8, 64},
        {0, 5, 0, 5, 0},
        {5, 0, 5, 0, 0},
        {-3, 4, -3, 4, 0},
        {-4, -4, -4, -4, 0},
        {-100, -100, 8, 8, 64},
        // A 32-bit product of these would wrap round to 0 and pass the limit.
        {65536, 65536, 8, 8, 64},
    };
    for (const Case& c : cases) {
        Finished f(c.rows, c.columns);
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        EXPECT_EQ(f.layout.gridRows, c.wantRows);
        EXPECT_EQ(f.layout.gridColumns, c.wantColumns);
        EXPECT_EQ(skin::CardCount(f.layout), c.wantCards);
        if (c.wantCards == 0) {
            EXPECT_EQ(f.layout.cards[0].width, 0);
            EXPECT_EQ(f.layout.gridRight - f.layout.gridLeft, 0);
        }
    }
}

TEST(SkinLayout, EightByEightGridBoundsAndLastCard) {
    Finished f(8, 8);
    EXPECT_EQ(skin::CardRect(f.layout, 63), QRect(55 + 7 * 171, 243 + 7 * 50, 170, 48));
    EXPECT_EQ(skin::CardRect(f.layout, 8), QRect(226, 243, 170, 48));
    EXPECT_EQ(f.layout.gridRight, 55 + 7 * 171 + 170);
    EXPECT_EQ(f.layout.gridBottom, 243 + 7 * 50 + 48);
}

TEST(SkinLayout, HugePitchesDoNotOverflow) {
    SkinLayout l;
    skin::InitBuiltInSkin(l);
    l.gridRows = 8;
    l.gridColumns = 8;
    // Seven pitches come to 14000000000, beyond an int, so the checks below ask for the direction
    // of the result and not for an exact value.
    l.gridPitchX = 2'000'000'000;
    l.gridPitchY = -2'000'000'000;
    l.cardWidth = 2'000'000'000;
    l.volumeTrack.x = 2'147'483'647;
    skin::FinishGeometry(l);  // must not overflow (checked under UBSan)
    const QRect last = skin::CardRect(l, 63);
    EXPECT_GT(last.x(), 55);
    EXPECT_LT(last.y(), 243);
    EXPECT_LE(l.gridLeft, l.gridRight);
}

TEST(SkinLayout, ColoursUseTheLowEightBits) {
    // Red sits in the low byte, with green and blue above it. 300 keeps 300 - 256 = 44, -1 becomes
    // 255 and 256 becomes 0.
    EXPECT_EQ(skin::AssembleColour(255, 86, 56), 255u | 86u << 8 | 56u << 16);
    EXPECT_EQ(skin::AssembleColour(300, 0, 0), 44u);
    EXPECT_EQ(skin::AssembleColour(0, -1, 256), 0xffu << 8);
    EXPECT_EQ(skin::ToQColor(skin::AssembleColour(300, 1, 2)), QColor(44, 1, 2));
}

TEST(SkinLayout, BuiltInValuesAndResourceIds) {
    SkinLayout l;
    skin::InitBuiltInSkin(l);
    EXPECT_EQ(skin::BitmapResourceId(skin::Bitmap::MainFace), 130);
    EXPECT_EQ(skin::BitmapResourceId(skin::Bitmap::AlbumCardFace), 192);
    EXPECT_EQ(skin::BitmapResourceId(skin::Bitmap::NewCardFace), 193);
    EXPECT_EQ(skin::BitmapResourceId(skin::Bitmap::UpButton), 191);
    EXPECT_EQ(skin::BitmapResourceId(skin::Bitmap::FormatLamp), 206);

    // Every element refers to its own built-in slot.
    EXPECT_EQ(l.mainFace, &l.BuiltIn(skin::Bitmap::MainFace));
    EXPECT_EQ(l.playButton.bitmap, &l.BuiltIn(skin::Bitmap::PlayButton));
    EXPECT_EQ(l.albumCardFace, &l.BuiltIn(skin::Bitmap::AlbumCardFace));
    EXPECT_EQ(l.bubbles.bitmap, &l.BuiltIn(skin::Bitmap::BubbleTubes));
    EXPECT_EQ(QRect(l.pauseButton.x, l.pauseButton.y, l.pauseButton.width, l.pauseButton.height),
              QRect(213, 16, 24, 24));
    EXPECT_EQ(l.displayFont.face, "Arial Bold");
    EXPECT_EQ(l.displayFont.size, 140);

    // The shape is held in window coordinates; the frameless window uses
    // client coordinates.
    EXPECT_EQ(l.ellipse2.left, 14);
    EXPECT_EQ(l.rect2.bottom, 523);
    const auto f = skin::ClientShapeFigures(l);
    EXPECT_EQ(f[0].left, 11);
    EXPECT_EQ(f[0].top, 11);
    EXPECT_EQ(f[0].right, 441);
    EXPECT_EQ(f[0].bottom, 434);
    EXPECT_EQ(f[3].top, 201);
    EXPECT_EQ(f[3].bottom, 497);
}

TEST(SkinLayout, BuiltInBitmapsHaveTheirSizes) {
    SkinLayout l;
    skin::InitBuiltInSkin(l);
    // Several of these are strips of frames side by side: 6 x 37 = 222 for the bubbles, 10 x 123 =
    // 1230 for the changer and 2 x 24 = 48 for the button.
    const std::pair<skin::Bitmap, QSize> sizes[] = {
        {skin::Bitmap::MainFace, {450, 510}},       {skin::Bitmap::BubbleTubes, {222, 275}},
        {skin::Bitmap::RecordChanger, {1230, 156}}, {skin::Bitmap::CardFace, {340, 48}},
        {skin::Bitmap::HelpButton, {48, 24}},       {skin::Bitmap::VolumeTrack, {80, 21}},
        {skin::Bitmap::VolumeKnob, {8, 15}},        {skin::Bitmap::FormatLamp, {216, 24}},
    };
    for (const auto& [bitmap, size] : sizes) {
        EXPECT_EQ(l.BuiltIn(bitmap).image.size(), size) << skin::BitmapResourceId(bitmap);
        EXPECT_EQ(l.BuiltIn(bitmap).image.format(), QImage::Format_RGB32);
    }
}

}  // namespace
