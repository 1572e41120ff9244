// The built-in pictures: their sizes and formats, their frame divisions, and
// how they fit together (the face carries every control in its normal look,
// so a control copied over it leaves no seam).

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "res/Bitmaps.h"

namespace {

// The size of a whole picture, with all its frames side by side, not of one frame.
struct SizeCase {
    int id, width, height;
};

// Widths of strips are the frame width times the number of frames: 175 is 6 x 37 = 222, 176 is 10
// x 123 = 1230 and 206 is 9 x 24 = 216. The frame numbers used in the tests below rest on these
// divisions.
const SizeCase kSizes[] = {
    {130, 450, 510}, {175, 222, 275}, {176, 1230, 156}, {177, 170, 25}, {178, 170, 25},
    {179, 340, 48},  {192, 340, 48},  {193, 340, 48},   {205, 340, 48}, {180, 48, 24},
    {181, 48, 24},   {182, 48, 24},   {183, 48, 24},    {184, 48, 24},  {185, 48, 24},
    {186, 48, 24},   {187, 48, 24},   {188, 48, 24},    {191, 48, 24},  {198, 80, 21},
    {199, 8, 15},    {206, 216, 24},  {222, 277, 31},   {223, 48, 24},  {224, 48, 24},
    {225, 48, 24},   {226, 48, 24},   {227, 48, 24},    {228, 48, 24},  {229, 48, 24},
    {217, 144, 65},  {209, 168, 84},
};

// Two-state pictures: normal look left, pressed look right.
const int kTwoState[] = {177, 178, 179, 192, 193, 205, 180, 181, 182, 183, 184, 185,
                         186, 187, 188, 191, 223, 224, 225, 226, 227, 228, 229};

// Walks the area of the first image, so the second must be at least as large. Two null images
// count as equal, with a result of 0.
int CountDifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// Cuts one full-height frame out of a horizontal strip; the index starts at 0. Frame 2 of the
// 37-pixel tubes begins at x 74.
QImage Frame(const QImage& strip, int index, int width) {
    return strip.copy(index * width, 0, width, strip.height());
}

TEST(BuiltInBitmaps, EveryPictureHasItsSizeAndIsOpaqueRgb32) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.id);
        const QImage image = res::BuiltInBitmap(c.id);
        // A null image would fail each check after it, so the test ends here.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
}

// The icon needs an alpha channel for its clear corners, hence a format other than that of the
// pictures above. Asking for a size that is not built in gives a null image and not a scaled one,
// as 16 shows.
TEST(BuiltInBitmaps, ProgramIconHasTwoSizesWithTransparentCorners) {
    for (int size : {48, 32}) {
        SCOPED_TRACE(size);
        const QImage icon = size == 48 ? res::BuiltInBitmap(128) : res::BuiltInIcon(32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.format(), QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
    EXPECT_EQ(res::BuiltInIcon(48), res::BuiltInBitmap(128));
    EXPECT_TRUE(res::BuiltInIcon(16).isNull());
}

TEST(BuiltInBitmaps, LookupsFromSeveralThreadsAgree) {
    // The drawing workers and the user-interface thread may ask at once.
    std::vector<std::thread> threads;
    // Shared by the four threads, hence atomic. They only count mismatches, and the one
    // expectation is made on the test's own thread.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong] {
            for (const SizeCase& c : kSizes)
                if (res::BuiltInBitmap(c.id).size() != QSize(c.width, c.height))
                    ++wrong;
        });
    // All threads must be joined before the count is read, and before the vector goes: destroying
    // a std::thread that is still joinable ends the program.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(BuiltInBitmaps, UnknownIdGivesNullImage) {
    EXPECT_TRUE(res::BuiltInBitmap(131).isNull());
    EXPECT_TRUE(res::BuiltInBitmap(-1).isNull());
}

TEST(BuiltInBitmaps, PressedHalfDiffersFromNormalHalf) {
    for (int id : kTwoState) {
        SCOPED_TRACE(id);
        const QImage image = res::BuiltInBitmap(id);
        const int half = image.width() / 2;
        // For a 48 x 24 button each half is 24 x 24, so the limit below is 576 / 10 = 57 and at
        // least 58 pixels have to differ.
        const int differing = CountDifferentPixels(Frame(image, 0, half), Frame(image, 1, half));
        // A visible change, not a stray pixel or two.
        EXPECT_GT(differing, image.height() * half / 10);
    }
}

// Compares all 15 pairs of the six frames, not just neighbours, so a frame repeated later in the
// strip is caught too. The limit of 100 is about one percent of the 37 x 275 pixels in a frame.
TEST(BuiltInBitmaps, BubbleFramesAllDiffer) {
    const QImage tubes = res::BuiltInBitmap(175);
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            SCOPED_TRACE(testing::Message() << a << " vs " << b);
            EXPECT_GT(CountDifferentPixels(Frame(tubes, a, 37), Frame(tubes, b, 37)), 100);
        }
}

TEST(BuiltInBitmaps, RecordChangerEndsWithEmptyTurntable) {
    const QImage changer = res::BuiltInBitmap(176);
    const QImage first = Frame(changer, 0, 123);
    const QImage last = Frame(changer, 9, 123);
    // The limit is 19188 / 20 = 959 pixels, far above the 50 asked of neighbouring frames, because
    // the first and last pictures show different scenes.
    EXPECT_GT(CountDifferentPixels(first, last), 123 * 156 / 20);
    // Each step of the change moves something.
    for (int f = 0; f + 1 < 10; ++f) {
        SCOPED_TRACE(f);
        EXPECT_GT(CountDifferentPixels(Frame(changer, f, 123), Frame(changer, f + 1, 123)), 50);
    }
}

TEST(BuiltInBitmaps, LampCentresShowTheirColours) {
    struct Lamp {
        const char* name;
        int r, g, b;
    };
    const Lamp lamps[9] = {
        {"black", 0, 0, 0},           {"red", 255, 0, 0},      {"green", 0, 160, 0},
        {"blue", 0, 0, 255},          {"orange", 255, 165, 0}, {"sea green", 46, 139, 87},
        {"pale cyan", 175, 238, 238}, {"yellow", 255, 255, 0}, {"purple", 128, 0, 128}};
    const QImage strip = res::BuiltInBitmap(206);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(lamps[i].name);
        // Samples the middle of a 24 x 24 frame: lamp 3 is read at x 3 * 24 + 12 = 84. The
        // tolerance of 60 per channel leaves room for shading.
        const QColor c = strip.pixelColor(i * 24 + 12, 12);
        EXPECT_LE(std::abs(c.red() - lamps[i].r), 60);
        EXPECT_LE(std::abs(c.green() - lamps[i].g), 60);
        EXPECT_LE(std::abs(c.blue() - lamps[i].b), 60);
    }
}

// Where the built-in layout puts each control, and the picture it shows.
struct Placed {
    // The width and height are those of one frame, so a comparison takes just the first look from
    // the strip.
    int id, x, y, w, h;
};

// The match is exact, without a tolerance. Redrawing a control, or moving it in the layout,
// therefore means changing the face as well.
TEST(BuiltInBitmaps, FaceShowsEveryControlAndAnimationAtRest) {
    const Placed placed[] = {
        {177, 140, 216, 85, 25}, {178, 226, 216, 85, 25},  {180, 19, 176, 24, 24},
        {183, 28, 142, 24, 24},  {186, 141, 30, 24, 24},   {185, 176, 20, 24, 24},
        {184, 213, 16, 24, 24},  {188, 250, 20, 24, 24},   {182, 286, 29, 24, 24},
        {181, 399, 142, 24, 24}, {187, 408, 176, 24, 24},  {191, 100, 213, 24, 24},
        {206, 62, 213, 24, 24},  {176, 169, 54, 123, 156}, {175, 12, 211, 37, 275},
    };
    const QImage face = res::BuiltInBitmap(130);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.id);
        const QImage normal = res::BuiltInBitmap(p.id).copy(0, 0, p.w, p.h);
        EXPECT_EQ(face.copy(p.x, p.y, p.w, p.h), normal);
    }
    // The scale carries the knob where the loudest volume, the default, puts it.
    QImage track = res::BuiltInBitmap(198);
    {
        // The inner block ends the painter before the picture is compared. Painting detaches this
        // QImage from any copy it shares pixels with, so the built-in scale keeps its look without
        // the knob.
        QPainter p(&track);
        // Both positions are face coordinates, and subtracting the scale's origin (319, 216) puts
        // the knob at (71, 4). It is 8 x 15, so it ends inside the 80 x 21 scale.
        p.drawImage(390 - 319, 220 - 216, res::BuiltInBitmap(199));
    }
    EXPECT_EQ(face.copy(319, 216, 80, 21), track);
    // The right tube is the left one mirrored, ending at x 438.
    const QImage tube = res::BuiltInBitmap(175).copy(0, 0, 37, 275).mirrored(true, false);
    // The tube covers x 401 to 437, so 438 is the first column after it.
    EXPECT_EQ(face.copy(438 - 37, 211, 37, 275), tube);
}

// The same check for the small face, again against the left, normal half of each button strip.
TEST(BuiltInBitmaps, MiniBarFaceShowsItsButtons) {
    const Placed placed[] = {{228, 39, 3, 24, 24},  {227, 66, 3, 24, 24},  {226, 94, 3, 24, 24},
                             {229, 121, 3, 24, 24}, {225, 148, 3, 24, 24}, {224, 221, 3, 24, 24},
                             {223, 248, 3, 24, 24}};
    const QImage face = res::BuiltInBitmap(222);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.id);
        EXPECT_EQ(face.copy(p.x, p.y, p.w, p.h), res::BuiltInBitmap(p.id).copy(0, 0, p.w, p.h));
    }
    // The ovals behind the two text boxes are dark.
    for (QPoint centre : {QPoint(8 + 12, 8 + 7), QPoint(179 + 18, 8 + 7)})
        EXPECT_LT(qGray(face.pixel(centre)), 30);
}

// QRect::bottomRight() is the last pixel inside the box, (376, 176) for the first one, so all the
// points tested belong to the window and not to its frame.
TEST(BuiltInBitmaps, DisplayWindowsAndCardPanelAreDark) {
    const QImage face = res::BuiltInBitmap(130);
    // The program fills these boxes with black; the face must frame them as dark windows.
    for (QRect box : {QRect(328, 157, 49, 20), QRect(83, 157, 30, 20)})
        for (QPoint p : {box.topLeft(), box.center(), box.bottomRight()})
            EXPECT_LT(qGray(face.pixel(p)), 20) << p.x() << "," << p.y();
    // Gaps between the cards show the panel they lie on.
    EXPECT_LT(qGray(face.pixel(225, 300)), 40);
    EXPECT_LT(qGray(face.pixel(100, 292)), 40);
}

TEST(BuiltInBitmaps, CardMiddleStaysDarkForWhiteCaptions) {
    for (int id : {179, 192, 193, 205}) {
        SCOPED_TRACE(id);
        const QImage card = res::BuiltInBitmap(id);
        // State 1 is the pressed look, which starts 170 pixels to the right. The grid covers x 30
        // to 140 and y 14 to 32, leaving out the card's edges, and a grey below 110 keeps white
        // text readable.
        for (int state = 0; state < 2; ++state)
            for (int x = 30; x < 150; x += 10)
                for (int y = 14; y < 38; y += 6)
                    ASSERT_LT(qGray(card.pixel(state * 170 + x, y)), 110)
                        << "state " << state << " at " << x << "," << y;
    }
}

}  // namespace
