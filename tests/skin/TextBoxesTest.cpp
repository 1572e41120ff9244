/*
 * Draws text boxes, the volume slider and the title onto an off-screen Surface and judges them by
 * the pixels of its Snapshot. Built supplies the built-in layout with its geometry finished, a
 * test changes a few fields, and InkBox finds the area that differs from a background. Where a
 * filled box must be told from untouched surface, the test picks a title background other than the
 * surface's black. The font checks need the Liberation fonts to be installed.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "SkinTestSupport.h"
#include "skin/Fonts.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"

namespace {

struct Built {
    skin::SkinLayout layout;
    Built() {
        skin::InitBuiltInSkin(layout);
        skin::FinishGeometry(layout);
    }
};

// Unites 1x1 rectangles starting from a null one, so an area without a differing pixel returns an
// empty rectangle. QRect's right and bottom are inclusive, hence the <=, and r must lie inside the
// image for pixel() to be valid.
QRect InkBox(const QImage& image, const QRect& r, QRgb background) {
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(VolumeSlider, KnobAndVolume) {
    Built b;
    struct Case {
        int x, knob, volume;
    };
    // The knob's 70 pixels from 320 to 390 stand for -2500 to 0, except that the left end itself
    // gives -4000. 355 is halfway, so -1250; at 321, 2500 / 70 is cut to 35, so -2465. Positions
    // outside the range count as its nearer end.
    const Case cases[] = {{320, 320, -4000}, {355, 355, -1250}, {390, 390, 0},
                          {500, 390, 0},     {0, 320, -4000},   {321, 321, -2465}};
    for (const Case& c : cases) {
        EXPECT_EQ(skin::ClampKnobX(b.layout, c.x), c.knob) << c.x;
        EXPECT_EQ(skin::VolumeForKnobX(b.layout, c.x), c.volume) << c.x;
    }
    // The way back: -2000 is 500 above -2500, and 500 * 70 / 2500 = 14 pixels from 320 give 334.
    // Volumes from -2500 down land on 320, and those above 0 on 390.
    const std::pair<int, int> toKnob[] = {{-1250, 355}, {-4000, 320}, {-2500, 320},
                                          {0, 390},     {100, 390},   {-2000, 334}};
    for (const auto& [volume, knob] : toKnob)
        EXPECT_EQ(skin::KnobXForVolume(b.layout, volume), knob) << volume;
}

TEST(VolumeSlider, RangeWithoutWidthNeverDivides) {
    Built b;
    // Both ends come to 320 on a track 10 wide. The width changes after FinishGeometry, so the
    // results expected here need a range worked out from the current widths, not the stored
    // knobMin and knobMax.
    b.layout.volumeTrack.width = b.layout.volumeKnob.width + 2;  // smallest == largest
    EXPECT_EQ(skin::VolumeForKnobX(b.layout, 1000), -4000);
    EXPECT_EQ(skin::KnobXForVolume(b.layout, 0), b.layout.volumeTrack.x + 1);
    // Now the right end is 319 + 0 - 8 - 1 = 310, left of 320, and the smallest position has to
    // win.
    b.layout.volumeTrack.width = 0;  // largest < smallest
    EXPECT_EQ(skin::VolumeForKnobX(b.layout, 1000), -4000);
    EXPECT_EQ(skin::ClampKnobX(b.layout, -1000), b.layout.volumeTrack.x + 1);
}

TEST(VolumeSlider, TrackErasesTheOldKnob) {
    Built b;
    // The layout holds plain pointers to these slots, so they must stay alive until the last
    // drawing.
    skin::BitmapSlot track, knob;
    track.image = skintest::PatternImage({80, 21}, 4);
    knob.image = QImage(8, 15, QImage::Format_RGB32);
    knob.image.fill(Qt::yellow);
    b.layout.volumeTrack.bitmap = &track;
    b.layout.volumeKnob.bitmap = &knob;
    Surface s(skin::kMainClientSize);
    b.layout.volumeKnob.x = skin::KnobXForVolume(b.layout, 0);
    skin::DrawVolumeSlider(s, b.layout);
    b.layout.volumeKnob.x = skin::KnobXForVolume(b.layout, -4000);
    skin::DrawVolumeSlider(s, b.layout);
    const QImage shot = s.Snapshot();
    EXPECT_EQ(shot.pixel(320, 220), qRgb(255, 255, 0));
    // The first knob covered columns 390 to 397. The second drawing has to restore the track
    // there, which shows its own column 71, row 4.
    EXPECT_EQ(shot.pixel(390, 220), track.image.pixel(390 - 319, 220 - 216));
}

TEST(TextBoxes, TrackNumberText) {
    EXPECT_EQ(skin::TrackNumberText(0), "   ");
    EXPECT_EQ(skin::TrackNumberText(12), "12");
    EXPECT_EQ(skin::TrackNumberText(-3), "-3");
}

TEST(TextBoxes, NumbersAreCentredOnTheBoxBottomAndClearedForZero) {
    Built b;
    b.layout.titleBgRed = 10;  // a background that differs from the surface's black
    Surface s(skin::kMainClientSize);
    const QRgb bg = qRgb(10, 0, 0);
    const QRect box = skin::TrackNumberBoxRect(b.layout);
    EXPECT_EQ(box, QRect(83, 157, 30, 20));

    EXPECT_EQ(skin::DrawTrackNumber(s, b.layout, 12), "12");
    QImage shot = s.Snapshot();
    const QRect ink = InkBox(shot, box, bg);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(shot.pixel(box.topLeft()), bg);
    EXPECT_EQ(shot.pixel(box.x() - 1, box.y()), qRgb(0, 0, 0));  // only the box is touched
    // Centred across: equal margins to within a pixel of rounding.
    EXPECT_LE(std::abs((ink.left() - box.left()) - (box.right() - ink.right())), 2);
    // Digits rest on the baseline one descent above the box's bottom.
    const QFontMetrics m(skin::MakeSkinFont(b.layout.displayFont));
    EXPECT_EQ(ink.bottom(), box.bottom() - m.descent());
    // The digits are in the display colour.
    bool sawColour = false;
    // One pixel of the pure colour is enough, since smoothed edges mix it with the background.
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            sawColour |= shot.pixel(x, y) == qRgb(255, 86, 56);
    EXPECT_TRUE(sawColour);

    // Zero is written as three spaces, so the box is filled again without digits and the 12
    // disappears.
    skin::DrawTrackNumber(s, b.layout, 0);
    EXPECT_TRUE(InkBox(s.Snapshot(), box, bg).isEmpty());
}

TEST(TextBoxes, TimeTextIsCutToItsBox) {
    Built b;
    b.layout.displayFont.size = 400;  // far taller and wider than the box
    Surface s(skin::kMainClientSize);
    std::vector<QRect> updates;
    s.SetUpdateCallback([&](const QRect& r) { updates.push_back(r); });
    skin::DrawTimeText(s, b.layout, "88:88");
    const QRect box = skin::TimeBoxRect(b.layout);
    EXPECT_EQ(updates, std::vector<QRect>{box});
    const QImage shot = s.Snapshot();
    // Uniting the ink with the box gives the box back just when no ink lies outside it.
    EXPECT_EQ(InkBox(shot, shot.rect(), qRgb(0, 0, 0)) | box, box);
    EXPECT_FALSE(InkBox(shot, box, qRgb(0, 0, 0)).isEmpty());
}

// Digits that filled their box in the display font ("121" in the counter,
// "00:27" in the clock, and the MiniBar's copies in its smaller boxes) keep
// at least a pixel free on either side, at every scale.
class DigitMargins : public ::testing::TestWithParam<int> {};

TEST_P(DigitMargins, DigitsKeepAMarginInsideTheirBoxes) {
    const int scale = GetParam();
    Built b;
    b.layout.titleBgRed = 10;
    const QRgb bg = qRgb(10, 0, 0);
    const QFont display = skin::MakeSkinFont(b.layout.displayFont);
    const QFont mini = skin::MakeSkinFont("Arial Bold", 110);
    struct Case {
        QRect box;
        const char* text;
        const QFont& font;
    };
    const Case cases[] = {{skin::TrackNumberBoxRect(b.layout), "121", display},
                          {skin::TimeBoxRect(b.layout), "00:27", display},
                          {skin::TrackNumberBoxRect(b.layout), "888", display},
                          {QRect(8, 8, 25, 15), "121", mini},
                          {QRect(179, 8, 36, 15), "00:27", mini}};
    bool anyTooWide = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two pixels less than the box leave one for either side. At least one text must be wider
        // than that, or the margins would prove nothing about the fitting.
        anyTooWide |= QFontMetrics(c.font).horizontalAdvance(c.text) > c.box.width() - 2;
        Surface s(skin::kMainClientSize, scale);
        skin::DrawTextBox(s, c.box, c.text, c.font, Qt::white, QColor(bg));
        const QImage shot = s.Snapshot();
        // The snapshot has scale times as many pixels each way, so the box is scaled before it is
        // searched, and one free pixel becomes scale pixels.
        const QRect box(c.box.topLeft() * scale, c.box.size() * scale);
        const QRect ink = InkBox(shot, box, bg);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left() - box.left(), scale);
        EXPECT_GE(box.right() - ink.right(), scale);
        // Still centred, and still as tall as digits can be in the box.
        EXPECT_LE(std::abs((ink.left() - box.left()) - (box.right() - ink.right())), 2 * scale);
        EXPECT_GE(ink.height(), box.height() / 2);
    }
    // The fonts as given would not fit: the margin is the fitting's doing.
    EXPECT_TRUE(anyTooWide);
}

INSTANTIATE_TEST_SUITE_P(Scales, DigitMargins, ::testing::Values(1, 2));

TEST(TextBoxes, StaticTitleFillsTheStripTwoPixelsDeeper) {
    Built b;
    Surface s(skin::kMainClientSize);
    b.layout.titleStripW = 0;  // a skin without a strip
    skin::DrawStaticTitle(s, b.layout, "Song");
    EXPECT_TRUE(InkBox(s.Snapshot(), s.Snapshot().rect(), qRgb(0, 0, 0)).isEmpty());

    b.layout.titleStripX = 100;
    b.layout.titleStripY = 50;
    b.layout.titleStripW = 200;
    b.layout.titleBgGreen = 40;
    skin::DrawStaticTitle(s, b.layout, "Song");
    const QImage shot = s.Snapshot();
    const int h = QFontMetrics(skin::MakeSkinFont(b.layout.titleFont)).height();
    // The two extra rows are 50 + h and 51 + h; the last check below keeps the text out of them.
    const QRect filled(100, 50, 200, h + 2);
    EXPECT_EQ(InkBox(shot, shot.rect(), qRgb(0, 0, 0)), filled);
    const QRect text = InkBox(shot, filled, qRgb(0, 40, 0));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LT(text.left(), 104);  // starts at the strip's left
    EXPECT_LT(text.bottom(), 50 + h);
}

TEST(Fonts, FacesAndSizes) {
    // The results match tenths of a point at 96 dots an inch: 90 * 96 / 720 = 12, while 140 gives
    // 18.67, rounded to 19, and 100 gives 13.33, rounded to 13. They are held between 1 and 500.
    EXPECT_EQ(skin::FontPixelSize(90), 12);
    EXPECT_EQ(skin::FontPixelSize(140), 19);
    EXPECT_EQ(skin::FontPixelSize(100), 13);
    EXPECT_EQ(skin::FontPixelSize(0), 1);
    EXPECT_EQ(skin::FontPixelSize(-50), 1);
    EXPECT_EQ(skin::FontPixelSize(100000), 500);
    EXPECT_EQ(skin::FontPixelSize(2147483647), 500);

    // Bold and Italic at the end of a face name become font styles, and the family left over is
    // replaced by a Liberation one.
    const QFont bold = skin::MakeSkinFont("Arial Bold", 140);
    EXPECT_EQ(bold.family(), "Liberation Sans");
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(bold.italic());
    EXPECT_EQ(bold.pixelSize(), 19);
    const QFont serif = skin::MakeSkinFont("Times New Roman Bold Italic", 90);
    EXPECT_EQ(serif.family(), "Liberation Serif");
    EXPECT_TRUE(serif.bold());
    EXPECT_TRUE(serif.italic());
    EXPECT_EQ(skin::MakeSkinFont("Courier New", 90).family(), "Liberation Mono");
    EXPECT_EQ(skin::MakeSkinFont("MS Sans Serif", 80).family(), "Liberation Sans");
    EXPECT_EQ(skin::MakeSkinFont("", 80).family(), "Liberation Sans");
    EXPECT_FALSE(skin::MakeSkinFont("Bold", 80).bold());  // a family called Bold

    // The font actually found is the Liberation one, not a fallback.
    EXPECT_EQ(QFontInfo(bold).family(), "Liberation Sans");

    EXPECT_EQ(skin::ToDisplayText("caf\xc3\xa9"), QString::fromUtf8("café"));
    // The literal is split because \xffb would be read as one hex escape. The byte 0xff cannot
    // occur in UTF-8, so it turns into U+FFFD and the letters around it survive.
    EXPECT_EQ(skin::ToDisplayText("a\xff"
                                  "b"),
              QString(QStringLiteral("a\uFFFDb")));
}

}  // namespace
