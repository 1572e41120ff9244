// The jukebox on screens of two and three times the usual density, as Qt's
// scale factor makes them: the face is the picture drawn at that scale,
// pixel for pixel (not the usual one enlarged), the outline is exact, clicks
// land on what they show, saved places mean the same spot on the screen at
// every scale, and a skin's BMPs are enlarged by whole pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>

#include "e2e/E2eHarness.h"
#include "platform/PixelScale.h"
#include "res/Bitmaps.h"
#include "skin/SkinLayout.h"
#include "skin/WindowShape.h"

using namespace std::chrono_literals;

namespace {

constexpr QPoint kPlace(100, 60);
// Parts of the face no control, card or text covers: the note pictures and
// the engraved labels above the two display windows.
const QRect kFaceAreas[] = {QRect(60, 95, 60, 58), QRect(330, 95, 60, 58)};

// A session large enough for the window at three times the size.
std::unique_ptr<e2e::XSession> BigSession() {
    return std::make_unique<e2e::XSession>(false, "2560x2048x24");
}

// Starts the jukebox at a scale, placed at desktop pixel kPlace, and waits
// until its window stands there at its size for that scale.
std::optional<std::string> StartAt(e2e::Jukebox& jukebox, int scale) {
    jukebox.SetEnv("QT_SCALE_FACTOR", std::to_string(scale));
    if (!jukebox.Start())
        return std::nullopt;
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    if (!win)
        return std::nullopt;
    const QRect expected(kPlace, skin::kMainClientSize * scale);
    if (!testsupport::WaitFor([&] { return jukebox.WindowGeometry(*win) == expected; }, 5s)) {
        ADD_FAILURE() << "window not at " << expected.x() << "," << expected.y() << " "
                      << expected.width() << "x" << expected.height();
        return std::nullopt;
    }
    return win;
}

// Pixels of the face areas on the screen that differ from `picture`, a face
// at the given scale.
int Differences(const QImage& shot, const QImage& picture, int scale) {
    int count = 0;
    for (const QRect& area : kFaceAreas)
        for (int y = area.top() * scale; y < (area.bottom() + 1) * scale; ++y)
            for (int x = area.left() * scale; x < (area.right() + 1) * scale; ++x)
                if (shot.pixel(kPlace + QPoint(x, y)) != picture.pixel(x, y))
                    ++count;
    return count;
}

class HiDpiFace : public ::testing::TestWithParam<int> {};

TEST_P(HiDpiFace, TheFaceIsThePictureDrawnAtThatScale) {
    const int scale = GetParam();
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("AnimationState", "false");
    auto win = StartAt(jukebox, scale);
    ASSERT_TRUE(win);

    const QImage native = res::BuiltInBitmapAt(130, scale);
    ASSERT_EQ(native.size(), QSize(450, 510) * scale);
    QImage shot;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x->Screenshot();
            return Differences(shot, native, scale) == 0;
        },
        10s))
        << Differences(shot, native, scale) << " pixels differ from the picture at scale " << scale;
    // Where the arch (widest on row 222) meets the straight sides, the
    // window's edge runs out into them by a pixel a row at most, never back.
    const QRgb desktop = shot.pixel(2500, 2000);
    const auto shown = [&](int sx, int sy) { return shot.pixel(sx, sy) != desktop ? 1.0 : 0.0; };
    for (bool left : {true, false}) {
        const int at = left ? 0 : 410 * scale;
        const QRect side(kPlace + QPoint(at, 180 * scale), QSize(40 * scale, 80 * scale));
        const e2e::SideSteps steps = e2e::StepsDownTheSide(side, left, 1, shown);
        EXPECT_EQ(steps.out, 0) << (left ? "left" : "right") << " side, the first step on row "
                                << (steps.firstOut - kPlace.y()) / static_cast<double>(scale);
        EXPECT_EQ(steps.in, 0) << (left ? "left" : "right") << " side";
    }
    if (scale > 1) {
        // Not the usual picture enlarged: that one has blocks where the
        // screen has finer detail.
        const QImage enlarged = platform::EnlargeNearest(res::BuiltInBitmap(130), scale);
        EXPECT_GT(Differences(shot, enlarged, scale), 500);
    }
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Scales, HiDpiFace, ::testing::Values(1, 2, 3));

TEST(HiDpiE2e, AtScaleTwoTheOutlineIsExactAndTheDesktopShowsAroundIt) {
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("AnimationState", "false");
    auto win = StartAt(jukebox, 2);
    ASSERT_TRUE(win);
    const QImage native = res::BuiltInBitmapAt(130, 2);
    QImage shot;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x->Screenshot();
            return Differences(shot, native, 2) == 0;
        },
        10s));

    skin::SkinLayout layout;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    // The outline at the screen's resolution: an ellipse rounded in single
    // screen pixels, not in steps of two.
    const QRegion shape = skin::BuildWindowShape(layout, 2);
    const QRegion coarse = skin::BuildWindowShape(layout);
    const QRgb desktop = shot.pixel(2500, 2000);
    // Every screen pixel of the window's rectangle outside the outline is
    // the desktop's; inside, along the outline's band of chrome, it is the
    // face's own pixel, so the outline neither eats into the face nor shows
    // a seam of the window's background.
    int outside = 0, wrongOutside = 0, band = 0, wrongBand = 0, finer = 0;
    QRegion inner = shape;
    for (int d : {-12, 12})
        inner = inner.intersected(shape.translated(d, 0)).intersected(shape.translated(0, d));
    const QRegion bandRegion = shape.subtracted(inner);
    for (int y = 0; y < skin::kMainClientSize.height() * 2; ++y) {
        for (int xx = 0; xx < skin::kMainClientSize.width() * 2; ++xx) {
            const QPoint screenPixel(xx, y);
            const QRgb seen = shot.pixel(kPlace + screenPixel);
            if (shape.contains(screenPixel) != coarse.contains(QPoint(xx / 2, y / 2)))
                ++finer;
            if (!shape.contains(screenPixel)) {
                ++outside;
                if (seen != desktop)
                    ++wrongOutside;
            } else if (bandRegion.contains(screenPixel) && xx < native.width() &&
                       y < native.height()) {
                // The buttons of the arch stand on the band; their pixels
                // are the buttons' own.
                bool onControl = false;
                for (const skin::SkinElement* e :
                     {&layout.previousButton, &layout.playButton, &layout.pauseButton,
                      &layout.stopButton, &layout.nextButton, &layout.helpButton,
                      &layout.closeButton, &layout.optionsButton, &layout.minimiseButton})
                    if (QRect(e->x * 2, e->y * 2, e->width * 2, e->height * 2)
                            .contains(screenPixel))
                        onControl = true;
                if (onControl)
                    continue;
                ++band;
                if (seen != native.pixel(xx, y))
                    ++wrongBand;
            }
        }
    }
    // Along the curves the outline differs from the skin-pixel one enlarged.
    EXPECT_GT(finer, 100);
    EXPECT_GT(outside, 10000);
    EXPECT_EQ(wrongOutside, 0) << "of " << outside << " pixels outside the outline";
    EXPECT_GT(band, 10000);
    EXPECT_EQ(wrongBand, 0) << "of " << band << " pixels along the outline";
    // The corners of the window's rectangle are the desktop.
    for (QPoint corner : {QPoint(0, 0), QPoint(1469, 0), QPoint(0, 1149), QPoint(1469, 1149)})
        EXPECT_EQ(shot.pixel(kPlace + corner), desktop);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

TEST(HiDpiE2e, AtScaleTwoAClickOnACardOpensThatCard) {
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    testsupport::TempDir music;
    for (const char* name : {"/m01", "/m02", "/m03"}) testsupport::MakeDirs(music.Path() + name);
    std::string folder = e2e::ProgramFolder(music.Path());
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("SongPath", folder);
    auto win = StartAt(jukebox, 2);
    ASSERT_TRUE(win);
    // The middle of the second card, in screen pixels at scale 2.
    jukebox.Click(*win, (e2e::kCardX + e2e::kCardW / 2) * 2,
                  (e2e::kCardY + e2e::kPitchY + e2e::kCardH / 2) * 2);
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("SongPath"), folder + "m02\\");
}

TEST(HiDpiE2e, ASavedPlaceIsTheSameSpotOnTheScreenAtEveryScale) {
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", "463");
    jukebox.Preset("Quaverly Ypos", "135");
    // Saved at one scale, shown at the next: 1 -> 2 -> 3 -> 1.
    QPoint expected(463, 135);
    const QPoint moves[] = {{301, 203}, {520, 241}, {77, 99}};
    int step = 0;
    for (int scale : {1, 2, 3, 1}) {
        jukebox.SetEnv("QT_SCALE_FACTOR", std::to_string(scale));
        ASSERT_TRUE(jukebox.Start());
        auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win);
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return jukebox.WindowGeometry(*win).topLeft() == expected; }, 5s))
            << "scale " << scale << ": at " << jukebox.WindowGeometry(*win).x() << ","
            << jukebox.WindowGeometry(*win).y() << ", not " << expected.x() << "," << expected.y();
        if (step < 3) {
            // Moved on the screen, the window is saved where it now stands.
            expected = moves[step++];
            x->Run("xdotool windowmove " + *win + " " + std::to_string(expected.x()) + " " +
                   std::to_string(expected.y()));
            EXPECT_TRUE(testsupport::WaitFor(
                [&] { return jukebox.WindowGeometry(*win).topLeft() == expected; }, 5s));
        }
        jukebox.Key(*win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(jukebox.Setting("Quaverly Xpos"), std::to_string(expected.x()))
            << "scale " << scale;
        EXPECT_EQ(jukebox.Setting("Quaverly Ypos"), std::to_string(expected.y()))
            << "scale " << scale;
        jukebox.ForgetPresets();
    }
}

TEST(HiDpiE2e, AtScaleTwoTheMiniBarIsDrawnAtThatScaleAndKeepsItsPlace) {
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("Minibar Xpos", "301");
    jukebox.Preset("Minibar Ypos", "701");
    auto win = StartAt(jukebox, 2);
    ASSERT_TRUE(win);
    ASSERT_TRUE(jukebox.PickContextMenuItem(*win, 226 * 2, 150 * 2, 4));  // "MiniBar"
    auto bar = jukebox.WaitForWindow("^Quaverly!$");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return jukebox.WindowGeometry(*bar) == QRect(301, 701, 277 * 2, 31 * 2); }, 5s));

    // The five transport buttons, which nothing but the bar's face covers.
    const QRect buttons(39, 3, 172 - 39, 24);
    const QImage native = res::BuiltInBitmapAt(222, 2);
    const QImage enlarged = platform::EnlargeNearest(res::BuiltInBitmap(222), 2);
    const auto differences = [&](const QImage& shot, const QImage& picture) {
        int count = 0;
        for (int y = buttons.top() * 2; y < (buttons.bottom() + 1) * 2; ++y)
            for (int xx = buttons.left() * 2; xx < (buttons.right() + 1) * 2; ++xx)
                if (shot.pixel(301 + xx, 701 + y) != picture.pixel(xx, y))
                    ++count;
        return count;
    };
    QImage shot;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x->Screenshot();
            return differences(shot, native) == 0;
        },
        10s))
        << differences(shot, native) << " pixels differ from the bar drawn at scale 2";
    EXPECT_GT(differences(shot, enlarged), 500);
    // The capsule's ends are round at the screen's resolution: the corners
    // of its rectangle are the desktop, the middle of each end the bar.
    const QRgb desktop = shot.pixel(2500, 2000);
    for (QPoint corner : {QPoint(0, 0), QPoint(2, 2), QPoint(553, 61), QPoint(551, 0)})
        EXPECT_EQ(shot.pixel(QPoint(301, 701) + corner), desktop)
            << corner.x() << "," << corner.y();
    for (QPoint end : {QPoint(1, 31), QPoint(552, 31)})
        EXPECT_NE(shot.pixel(QPoint(301, 701) + end), desktop) << end.x() << "," << end.y();

    // Its close button (the middle of it, in screen pixels) ends the program,
    // and the bar's place is saved as it stood on the screen.
    jukebox.Click(*bar, 260 * 2, 15 * 2);
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Minibar Xpos"), "301");
    EXPECT_EQ(jukebox.Setting("Minibar Ypos"), "701");
}

TEST(HiDpiE2e, AtScaleThreeASkinWithTwiceSizePicturesIsDrawnFromThem) {
    // Classic carries @2x pictures and no @3x ones: at three times the
    // density its face is the @2x picture enlarged by half, smoothly, not
    // face.bmp tripled into blocks.
    auto x = BigSession();
    ASSERT_TRUE(x->Ok());
    const QString folder =
        QString::fromStdString(std::string(std::getenv("QV_PROGRAM_DIR")) + "/Skins/Classic/");
    const QImage twin = QImage(folder + "face@2x.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage face = QImage(folder + "face.bmp").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(twin.size(), QSize(900, 1020));
    const QImage fromTwin =
        twin.scaled(1350, 1530, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    e2e::Jukebox jukebox(*x);
    jukebox.Preset("Skin", "Classic");
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("AnimationState", "false");
    auto win = StartAt(jukebox, 3);
    ASSERT_TRUE(win);
    QImage shot;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x->Screenshot();
            return Differences(shot, fromTwin, 3) == 0;
        },
        10s))
        << Differences(shot, fromTwin, 3) << " pixels differ from the @2x face enlarged by half";
    EXPECT_GT(Differences(shot, platform::EnlargeNearest(face, 3), 3), 500);
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

// A skin whose bitmaps hold few colours (each channel cut to four levels), as
// pixel art does, and no finer twins.
class HiDpiSkin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x->Ok());
        const std::string shipped = std::string(std::getenv("QV_PROGRAM_DIR")) + "/Skins/Classic";
        const QString dir = QString::fromStdString(program.Path() + "/Skins/Pixel");
        ASSERT_TRUE(QDir().mkpath(dir));
        const QDir from(QString::fromStdString(shipped));
        for (const QString& name : from.entryList({"*.bmp"}, QDir::Files)) {
            if (name.contains('@'))
                continue;
            QImage image = QImage(from.filePath(name)).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int i = 0; i < image.width(); ++i) {
                    const auto cut = [](int v) { return (v / 64) * 85; };
                    row[i] = qRgb(cut(qRed(row[i])), cut(qGreen(row[i])), cut(qBlue(row[i])));
                }
            }
            for (int i = 0; i < image.width() * image.height(); ++i)
                colours.insert(image.pixel(i % image.width(), i / image.width()));
            ASSERT_TRUE(image.save(dir + "/" + name, "BMP"));
            if (name == "face.bmp")
                face = image;
        }
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(shipped + "/Classic.qsk"), dir + "/Pixel.qsk"));
        jukebox.SetEnv("QV_PROGRAM_DIR", program.Path());
    }

    std::unique_ptr<e2e::XSession> x = BigSession();
    e2e::Jukebox jukebox{*x};
    testsupport::TempDir program;
    std::set<QRgb> colours;
    QImage face;
};

TEST_F(HiDpiSkin, AtScaleTwoItsBitmapsAreEnlargedByWholePixels) {
    ASSERT_FALSE(face.isNull());
    jukebox.Preset("Skin", "Pixel");
    jukebox.Preset("Quaverly Xpos", std::to_string(kPlace.x()));
    jukebox.Preset("Quaverly Ypos", std::to_string(kPlace.y()));
    jukebox.Preset("AnimationState", "false");
    auto win = StartAt(jukebox, 2);
    ASSERT_TRUE(win);
    EXPECT_EQ(jukebox.Messages(), std::vector<std::string>{});
    const QImage enlarged = platform::EnlargeNearest(face, 2);
    QImage shot;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            shot = x->Screenshot();
            return Differences(shot, enlarged, 2) == 0;
        },
        10s))
        << Differences(shot, enlarged, 2) << " pixels differ from the skin's face enlarged";

    // Above the cards, away from the two display windows' text, every pixel
    // inside the outline is one of the skin's own colours: nothing blended.
    skin::SkinLayout layout;
    skin::InitBuiltInSkin(layout);
    skin::FinishGeometry(layout);
    const QRegion shape = skin::BuildWindowShape(layout, 2);
    const QRect boxes[] = {QRect(328, 157, 49, 20), QRect(83, 157, 30, 20)};
    int checked = 0, foreign = 0;
    for (int y = 0; y < 210 * 2; ++y)
        for (int xx = 0; xx < 450 * 2; ++xx) {
            const QPoint skinPixel(xx / 2, y / 2);
            if (!shape.contains(QPoint(xx, y)))
                continue;
            if (boxes[0].contains(skinPixel) || boxes[1].contains(skinPixel))
                continue;
            ++checked;
            if (!colours.count(shot.pixel(kPlace + QPoint(xx, y))))
                ++foreign;
        }
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(foreign, 0) << "of " << checked;
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
}

}  // namespace
