#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <vector>

#include "SkinTestSupport.h"
#include "platform/WindowOutline.h"
#include "skin/Drawing.h"
#include "skin/WindowShape.h"

namespace {

using skintest::PatternImage;

// True when every pixel of `region` in `image` equals the source pixel at
// the same offset from `sourceAt`.
bool SameAs(const QImage& image, const QRect& region, const QImage& source, QPoint sourceAt) {
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixel(x, y) !=
                source.pixel(sourceAt.x() + x - region.x(), sourceAt.y() + y - region.y()))
                return false;
    return true;
}

// Counts the pixels outside `keep` that are no longer black.
int TouchedOutside(const QImage& image, const QRect& keep) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!keep.contains(x, y) && image.pixel(x, y) != qRgb(0, 0, 0))
                ++n;
    return n;
}

struct Fixture {
    Surface surface{QSize(100, 60)};
    skin::BitmapSlot slot;
    std::vector<QRect> updates;
    Fixture() {
        slot.image = PatternImage({40, 10}, 3);
        surface.SetUpdateCallback([this](const QRect& r) { updates.push_back(r); });
    }
    skin::SkinElement Element(int x, int y, int w, int h) { return {x, y, w, h, &slot}; }
};

TEST(Drawing, ElementStatesAndFramesCopyExactPixels) {
    struct Case {
        const char* what;
        int state, frame;  // frame < 0: DrawElement with state
        QPoint source;
    };
    const Case cases[] = {
        {"normal", 0, -1, {0, 0}},
        {"pressed", 1, -1, {10, 0}},
        {"frame 0", 0, 0, {0, 0}},
        {"frame 3", 0, 3, {30, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto e = f.Element(7, 9, 10, 8);
        if (c.frame < 0)
            skin::DrawElement(f.surface, e, c.state);
        else
            skin::DrawElementFrame(f.surface, e, c.frame);
        const QImage shot = f.surface.Snapshot();
        EXPECT_TRUE(SameAs(shot, QRect(7, 9, 10, 8), f.slot.image, c.source)) << c.what;
        EXPECT_EQ(TouchedOutside(shot, QRect(7, 9, 10, 8)), 0) << c.what;
        EXPECT_EQ(f.updates, std::vector<QRect>{QRect(7, 9, 10, 8)}) << c.what;
    }
}

TEST(Drawing, WholeBitmapAndClippedCopies) {
    Fixture f;
    skin::DrawBitmapAt(f.surface, &f.slot, 80, 55);  // hangs off the right and bottom
    QImage shot = f.surface.Snapshot();
    EXPECT_TRUE(SameAs(shot, QRect(80, 55, 20, 5), f.slot.image, {0, 0}));
    EXPECT_EQ(f.updates, std::vector<QRect>{QRect(80, 55, 20, 5)});

    Fixture g;
    skin::DrawBitmapAt(g.surface, &g.slot, -5, -3);  // hangs off the left and top
    shot = g.surface.Snapshot();
    EXPECT_TRUE(SameAs(shot, QRect(0, 0, 35, 7), g.slot.image, {5, 3}));
    EXPECT_EQ(TouchedOutside(shot, QRect(0, 0, 35, 7)), 0);
}

TEST(Drawing, PartsOutsideTheBitmapDrawNothing) {
    Fixture f;
    // A 30-pixel element on a 40-pixel strip: the pressed half would start
    // at 30 and needs 60; only the 10 pixels that exist are copied.
    skin::DrawElement(f.surface, f.Element(0, 0, 30, 20), 1);
    QImage shot = f.surface.Snapshot();
    EXPECT_TRUE(SameAs(shot, QRect(0, 0, 10, 10), f.slot.image, {30, 0}));
    EXPECT_EQ(TouchedOutside(shot, QRect(0, 0, 10, 10)), 0);

    Fixture g;
    for (int frame : {4, 9, -1, 2147483647})
        skin::DrawElementFrame(g.surface, g.Element(0, 0, 10, 10), frame);
    skin::DrawElement(g.surface, g.Element(0, 0, 0, 10), 0);  // width 0 hides
    skin::DrawElement(g.surface, g.Element(0, 0, -10, 10), 0);
    skin::BitmapSlot empty;
    skin::DrawBitmapAt(g.surface, &empty, 0, 0);
    skin::DrawBitmapAt(g.surface, nullptr, 0, 0);
    skin::SkinElement noBitmap{0, 0, 10, 10, &empty};
    skin::DrawElement(g.surface, noBitmap, 0);
    EXPECT_EQ(TouchedOutside(g.surface.Snapshot(), QRect()), 0);
    EXPECT_TRUE(g.updates.empty());
}

TEST(Drawing, CopiesAreNotBlended) {
    // A source with an alpha channel would blend under the default mode;
    // a copy must replace the pixels as they are.
    Surface surface(QSize(4, 4));
    skin::BitmapSlot slot;
    slot.image = QImage(2, 2, QImage::Format_RGB32);
    slot.image.fill(qRgb(10, 20, 30));
    skin::DrawBitmapAt(surface, &slot, 1, 1);
    EXPECT_EQ(surface.Snapshot().pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(surface.Snapshot().pixel(0, 0), qRgb(0, 0, 0));
}

TEST(Drawing, CopyRectMovesBackBufferPixelsToTheScreen) {
    Surface back(QSize(50, 50));
    {
        auto lock = back.Lock();
        back.Image() = PatternImage({50, 50}, 8);
    }
    Surface screen(QSize(50, 50));
    std::vector<QRect> updates;
    screen.SetUpdateCallback([&](const QRect& r) { updates.push_back(r); });
    skin::CopyRect(back, screen, QRect(10, 20, 15, 5));
    const QImage shot = screen.Snapshot();
    EXPECT_TRUE(SameAs(shot, QRect(10, 20, 15, 5), PatternImage({50, 50}, 8), {10, 20}));
    EXPECT_EQ(TouchedOutside(shot, QRect(10, 20, 15, 5)), 0);
    EXPECT_EQ(updates, std::vector<QRect>{QRect(10, 20, 15, 5)});
}

// A copy left pending in a surface is seen by everything that takes the
// lock as if it had been made at once: a later copy of the same slot that
// covers it replaces it, one that does not (or one of another slot over it)
// comes after it, as it would have; a resize drops it with the picture.
TEST(Drawing, PendingCopiesLookAsIfMadeAtOnce) {
    auto solid = [](QColor c, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(c);
        return image;
    };
    const QImage red = solid(Qt::red, {4, 4}), green = solid(Qt::green, {4, 4}),
                 blue = solid(Qt::blue, {2, 2}), yellow = solid(Qt::yellow, {4, 4});
    const QRect all4(0, 0, 4, 4), all2(0, 0, 2, 2);
    Surface surface(QSize(20, 10));
    std::vector<QRect> updates;
    surface.SetUpdateCallback([&](const QRect& r) { updates.push_back(r); });

    EXPECT_EQ(surface.CopyLater(0, red, all4, {1, 1}, &skin::CopyPixels), QRect(1, 1, 4, 4));
    {
        auto guard = surface.Lock();
        EXPECT_EQ(surface.Image().pixel(4, 4), QColor(Qt::red).rgb()) << "not made on Lock";
    }
    // Covered: only the last one shows. Not covered: the earlier one stays
    // beside it.
    surface.CopyLater(0, green, all4, {1, 1}, &skin::CopyPixels);
    surface.CopyLater(0, red, all4, {1, 1}, &skin::CopyPixels);
    surface.CopyLater(0, blue, all2, {1, 1}, &skin::CopyPixels);
    QImage shot = surface.Snapshot();
    EXPECT_EQ(shot.pixel(1, 1), QColor(Qt::blue).rgb());
    EXPECT_EQ(shot.pixel(4, 4), QColor(Qt::red).rgb());
    // Another slot over a pending copy: drawn over it, in that order; and the
    // first slot's next copy over both.
    surface.CopyLater(0, green, all4, {10, 1}, &skin::CopyPixels);
    surface.CopyLater(1, yellow, all4, {12, 1}, &skin::CopyPixels);
    shot = surface.Snapshot();
    EXPECT_EQ(shot.pixel(10, 1), QColor(Qt::green).rgb());
    EXPECT_EQ(shot.pixel(12, 1), QColor(Qt::yellow).rgb());
    EXPECT_EQ(shot.pixel(15, 4), QColor(Qt::yellow).rgb());
    surface.CopyLater(1, yellow, all4, {12, 5}, &skin::CopyPixels);
    surface.CopyLater(0, red, all4, {11, 4}, &skin::CopyPixels);
    shot = surface.Snapshot();
    EXPECT_EQ(shot.pixel(12, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(shot.pixel(15, 8), QColor(Qt::yellow).rgb());
    // Clipped to the picture; nothing is asked to be repainted.
    EXPECT_EQ(surface.CopyLater(1, yellow, all4, {18, 8}, &skin::CopyPixels), QRect(18, 8, 2, 2));
    EXPECT_EQ(surface.Snapshot().pixel(19, 9), QColor(Qt::yellow).rgb());
    EXPECT_TRUE(surface.CopyLater(1, yellow, all4, {30, 8}, &skin::CopyPixels).isEmpty());
    EXPECT_TRUE(updates.empty());

    surface.CopyLater(0, red, all4, {0, 0}, &skin::CopyPixels);
    surface.Resize(QSize(20, 10));
    EXPECT_EQ(surface.Snapshot().pixel(0, 0), qRgb(0, 0, 0)) << "made after the resize";
}

TEST(WindowShape, BuiltInOutline) {
    skin::SkinLayout l;
    skin::InitBuiltInSkin(l);
    const QRegion shape = skin::BuildWindowShape(l);
    struct Case {
        QPoint p;
        bool inside;
    };
    const Case cases[] = {
        {{226, 12}, true},                       // top of the arch
        {{226, 10}, false},                      // just above it
        {{20, 20}, false},                       // corner outside the ellipse
        {{11, 201}, false},                      // the body's corner, out of the arch
        {{11, 222}, true},                       // the arch's widest row
        {{12, 201}, true},                       // inside the arch
        {{440, 496}, true},                      // body's last pixel
        {{441, 300}, false},                     // right edge is exclusive
        {{200, 497}, false},                     // bottom edge is exclusive
        {{10, 300}, false},  {{12, 222}, true},  // beside the arch, inside the body
        {{0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(shape.boundingRect(), QRect(QPoint(11, 11), QPoint(440, 496)));
}

// The outline as a mask at `scale`: the X shape's pixels, or the
// translucent window's coverage (its alpha).
QImage ShapeMask(const QRegion& shape, QSize size) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter p(&mask);
    p.setClipRegion(shape);
    p.fillRect(mask.rect(), Qt::black);
    return mask;
}
QImage CoverageMask(const std::vector<platform::OutlineFigure>& figures, int scale) {
    QImage c = platform::OutlineCoverage(figures, skin::kMainClientSize, scale);
    c.setDevicePixelRatio(1);
    return c.convertToFormat(QImage::Format_Alpha8);
}
int Alpha(const QImage& mask, int x, int y) {
    return mask.constScanLine(y)[x];
}

TEST(WindowShape, TheArchRunsIntoTheStraightSidesWithoutAStep) {
    skin::SkinLayout l;
    skin::InitBuiltInSkin(l);
    // The arch (client 11, 11, 441, 434) is widest on row 222; the body's
    // rectangle starts at 201, where the ellipse is still about a pixel
    // narrower on each side.
    const QRect arch(11, 11, 430, 423);
    const int widest = 222;
    // The translucent window's reference is the coverage of its ellipses
    // alone (each figure is drawn over the others).
    const std::vector<platform::OutlineFigure> figures = skin::OutlineFigures(l);
    std::vector<platform::OutlineFigure> ellipses;
    for (const platform::OutlineFigure& f : figures)
        if (f.ellipse)
            ellipses.push_back(f);
    ASSERT_EQ(ellipses.size(), 2u);
    for (int scale : {1, 2, 3}) {
        const QSize size = skin::kMainClientSize * scale;
        const QRect archAt(arch.topLeft() * scale, arch.size() * scale);
        struct Outline {
            const char* what;
            QImage mask, archOnly;
            int least;  // the alpha a pixel needs to count as the window's
        };
        const Outline outlines[] = {
            {"X shape", ShapeMask(skin::BuildWindowShape(l, scale), size),
             ShapeMask(QRegion(archAt, QRegion::Ellipse), size), 1},
            {"coverage", CoverageMask(figures, scale), CoverageMask(ellipses, scale), 128},
        };
        for (const Outline& o : outlines) {
            SCOPED_TRACE(testing::Message() << o.what << " at scale " << scale);
            // Above the widest line the outline is the arch's alone: no
            // corner of the body stands out of the curve.
            int outside = 0, first = -1;
            for (int y = (widest - 40) * scale; y < widest * scale; ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (Alpha(o.mask, x, y) > Alpha(o.archOnly, x, y) + 2 && outside++ == 0)
                        first = y;
            EXPECT_EQ(outside, 0) << "pixels out of the arch, the first on row " << first;
            // Each side's outermost pixel moves out by a pixel a row at most
            // down into the widest line, never back in, and goes on straight.
            for (int side = 0; side < 2; ++side) {
                int previous = -1, steps = 0, back = 0, at = -1;
                for (int y = (widest - 40) * scale; y < (widest + 40) * scale; ++y) {
                    int x = side == 0 ? 0 : size.width() - 1;
                    const int towards = side == 0 ? 1 : -1;
                    while (x >= 0 && x < size.width() && Alpha(o.mask, x, y) < o.least)
                        x += towards;
                    const int out = side == 0 ? -x : x;  // larger is further out
                    if (previous != -1 && out > previous + 1 && steps++ == 0)
                        at = y;
                    back += previous != -1 && out < previous;
                    previous = out;
                }
                EXPECT_EQ(steps, 0) << "steps out on side " << side << ", the first on row " << at;
                EXPECT_EQ(back, 0) << "side " << side;
                EXPECT_EQ(std::abs(previous), side == 0 ? 11 * scale : 441 * scale - 1);
            }
        }
    }
}

TEST(WindowShape, OnlyASidesRectangleJustInsideTheArchIsJoinedToIt) {
    // One ellipse and one rectangle (the second pair repeats them), in
    // client coordinates; at 3x (where the slivers are whole pixels) the
    // outline is their plain union unless `joined`.
    struct Case {
        const char* what;
        QRect ellipse, rect;
        bool joined;
    };
    const QRect arch(11, 11, 430, 423);  // widest on row 222
    const Case cases[] = {
        {"the built-in body", arch, QRect(11, 201, 430, 296), true},
        {"the right side a pixel in", arch, QRect(11, 201, 429, 296), true},
        {"starting on the widest line", arch, QRect(11, 222, 430, 275), false},
        {"corners inside the curve", arch, QRect(40, 201, 372, 296), false},
        {"corners 3 pixels out", arch, QRect(11, 187, 430, 310), false},
        {"wider than the arch", arch, QRect(5, 201, 442, 296), false},
        {"ending above the widest line", arch, QRect(11, 201, 430, 20), false},
        {"the neon's marquee and cabinet", QRect(35, 6, 380, 244), QRect(35, 128, 380, 370), false},
    };
    constexpr int kScale = 3;
    const auto scaled = [](const QRect& r) {
        return QRect(r.topLeft() * kScale, r.size() * kScale);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin::SkinLayout l;
        skin::InitBuiltInSkin(l);
        const auto window = [](const QRect& r) {
            return skin::Figure{r.left() + 3, r.top() + 26, r.left() + r.width() + 3,
                                r.top() + r.height() + 26};
        };
        l.ellipse1 = l.ellipse2 = window(c.ellipse);
        l.rect1 = l.rect2 = window(c.rect);
        const QRegion plain = QRegion(scaled(c.ellipse), QRegion::Ellipse).united(scaled(c.rect));
        const QRegion shape = skin::BuildWindowShape(l, kScale);
        if (!c.joined) {
            EXPECT_EQ(shape, plain);
            continue;
        }
        // Only the corners' slivers go: above the widest line, within
        // 2 skin pixels of the sides.
        const QRegion lost = plain.subtracted(shape);
        EXPECT_FALSE(lost.isEmpty());
        EXPECT_TRUE(shape.subtracted(plain).isEmpty());
        const QRect box = lost.boundingRect();
        EXPECT_GE(box.top(), c.rect.top() * kScale);
        EXPECT_LT(box.bottom(), 222 * kScale);
        const QRect sides = scaled(c.rect);
        for (const QRect& r : lost)
            EXPECT_TRUE(r.right() < sides.left() + 2 * kScale ||
                        r.left() > sides.right() - 2 * kScale)
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

TEST(WindowShape, EmptyFiguresAddNothing) {
    skin::SkinLayout l;
    skin::InitBuiltInSkin(l);
    l.ellipse1 = {100, 100, 100, 200};  // no width
    l.ellipse2 = {300, 300, 200, 400};  // left past right
    l.rect1 = {0, 0, 0, 0};
    l.rect2 = {3 + 5, 26 + 5, 3 + 15, 26 + 10};
    EXPECT_EQ(skin::BuildWindowShape(l), QRegion(5, 5, 10, 5));
    l.rect2 = {};
    EXPECT_TRUE(skin::BuildWindowShape(l).isEmpty());
    // A figure of any size is built without exhausting memory.
    l.ellipse1 = {-2147483647, -2147483647, 2147483647, 2147483647};
    EXPECT_TRUE(skin::BuildWindowShape(l).contains(QPoint(0, 0)));
}

}  // namespace
