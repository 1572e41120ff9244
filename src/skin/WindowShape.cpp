#include "skin/WindowShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/PixelScale.h"
#include "skin/CardRenderer.h"
#include "skin/Drawing.h"

namespace skin {

namespace {

// A region is a list of bands, one per distinct row span; an ellipse many
// millions of pixels tall would cost memory for nothing, as no screen shows
// it. Figures are cut to this square around the window first.
constexpr int kShapeLimit = 16384;

QRect FigureBox(const Figure& f) {
    const auto cut = [](int v) { return std::clamp(v, -kShapeLimit, kShapeLimit); };
    const int left = cut(f.left), top = cut(f.top), right = cut(f.right), bottom = cut(f.bottom);
    if (left >= right || top >= bottom)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

// How far, in skin pixels, a rectangle's top corner may stand out of an
// ellipse for the rectangle to count as the sides that carry the ellipse's
// curve on down.
constexpr double kLargestCornerStep = 2.0;

// Where a rectangle starts inside the upper half of an ellipse, with its
// sides within the ellipse's width, its top corners stand out of the curve
// by the little the ellipse has still to widen below them: a step where the
// arch meets the straight sides. When that step is small (the sides are
// meant to go on from the arch) the rectangle starts at the ellipse's
// widest line instead; above that line the ellipse then makes the outline
// alone. Of the old outline only the corners' slivers are lost, as the rest
// of the rectangle above the line lies inside the ellipse.
QRect JoinedToEllipse(const QRect& rect, const QRect& ellipse) {
    if (rect.isEmpty() || ellipse.isEmpty())
        return rect;
    const int left = rect.left(), right = rect.left() + rect.width();
    const int top = rect.top(), bottom = rect.top() + rect.height();
    const int widest = ellipse.top() + ellipse.height() / 2;  // the middle row
    const double a = ellipse.width() / 2.0, b = ellipse.height() / 2.0;
    const double cx = ellipse.left() + a, cy = ellipse.top() + b;
    if (left < ellipse.left() || right > ellipse.left() + ellipse.width() || top <= ellipse.top() ||
        top >= widest || bottom <= cy)
        return rect;
    const double t = (cy - top) / b;
    const double half = a * std::sqrt(std::max(0.0, 1.0 - t * t));
    const double step = std::max((cx - half) - left, right - (cx + half));
    if (step <= 0 || step > kLargestCornerStep)
        return rect;
    return QRect(QPoint(left, widest), QPoint(right - 1, bottom - 1));
}

struct Outline {
    QRect ellipse1, rect1, ellipse2, rect2;
};

// The four figures as the outline takes them: each rectangle that starts
// just inside an ellipse's upper half begins at its widest line.
Outline OutlineOf(const SkinLayout& layout) {
    const std::array<Figure, 4> f = ClientShapeFigures(layout);
    Outline o{FigureBox(f[0]), FigureBox(f[1]), FigureBox(f[2]), FigureBox(f[3])};
    for (QRect* rect : {&o.rect1, &o.rect2})
        for (const QRect& ellipse : {o.ellipse1, o.ellipse2}) {
            const QRect joined = JoinedToEllipse(*rect, ellipse);
            if (joined != *rect) {
                *rect = joined;
                break;
            }
        }
    return o;
}

QRegion FigureRegion(const QRect& box, QRegion::RegionType type, int scale) {
    if (box.isEmpty())
        return {};
    return QRegion(QRect(box.topLeft() * scale, box.size() * scale), type);
}

}  // namespace

QRegion BuildWindowShape(const SkinLayout& layout) {
    return BuildWindowShape(layout, 1);
}

QRegion BuildWindowShape(const SkinLayout& layout, int scale) {
    scale = std::clamp(scale, 1, platform::kLargestPictureScale);
    const Outline o = OutlineOf(layout);
    const QRegion first = FigureRegion(o.ellipse1, QRegion::Ellipse, scale)
                              .united(FigureRegion(o.rect1, QRegion::Rectangle, scale));
    const QRegion second = FigureRegion(o.rect2, QRegion::Rectangle, scale)
                               .united(FigureRegion(o.ellipse2, QRegion::Ellipse, scale));
    return first.united(second);
}

std::vector<platform::OutlineFigure> OutlineFigures(const SkinLayout& layout) {
    const Outline o = OutlineOf(layout);
    return {{o.ellipse1, true}, {o.rect1, false}, {o.ellipse2, true}, {o.rect2, false}};
}

void ComposeBackBuffer(Surface& backBuffer, const SkinLayout& layout,
                       const library::BrowseState& state, bool replaceUnderscores) {
    DrawBitmapAt(backBuffer, layout.mainFace, layout.mainFaceOffsetX, layout.mainFaceOffsetY);
    for (const SkinElement* e :
         {&layout.leftArrow, &layout.rightArrow, &layout.helpButton, &layout.optionsButton,
          &layout.previousButton, &layout.playButton, &layout.pauseButton, &layout.stopButton,
          &layout.nextButton, &layout.minimiseButton, &layout.closeButton, &layout.upButton,
          &layout.volumeTrack, &layout.volumeKnob})
        DrawElement(backBuffer, *e, 0);
    DrawElementFrame(backBuffer, layout.formatLamp, 0);

    const int count = CardCount(layout);
    {
        auto guard = backBuffer.Lock();
        for (int k = 0; k < count; ++k)
            DrawCardInto(backBuffer.Image(), layout, state, k, 0, replaceUnderscores);
    }
    if (count > 0)
        backBuffer.RequestUpdate(QRect(QPoint(layout.gridLeft, layout.gridTop),
                                       QPoint(layout.gridRight - 1, layout.gridBottom - 1)));
}

}  // namespace skin
