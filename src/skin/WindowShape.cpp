#include "skin/WindowShape.h"

#include <algorithm>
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

QRegion FigureRegion(const Figure& f, QRegion::RegionType type, int scale) {
    const QRect box = FigureBox(f);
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
    const std::array<Figure, 4> f = ClientShapeFigures(layout);
    const QRegion first = FigureRegion(f[0], QRegion::Ellipse, scale)
                              .united(FigureRegion(f[1], QRegion::Rectangle, scale));
    const QRegion second = FigureRegion(f[3], QRegion::Rectangle, scale)
                               .united(FigureRegion(f[2], QRegion::Ellipse, scale));
    return first.united(second);
}

std::vector<platform::OutlineFigure> OutlineFigures(const SkinLayout& layout) {
    const std::array<Figure, 4> f = ClientShapeFigures(layout);
    return {{FigureBox(f[0]), true},
            {FigureBox(f[1]), false},
            {FigureBox(f[2]), true},
            {FigureBox(f[3]), false}};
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
