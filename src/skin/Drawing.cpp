#include "skin/Drawing.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace skin {

QRect CopyPixels(QImage& target, const QImage& source, const QRect& sourceRect, QPoint at) {
    if (target.isNull() || source.isNull() || sourceRect.isEmpty())
        return {};
    // Positions and sizes come from skin files unchecked, so the clipping is
    // done in 64 bits: no value a rectangle or point can hold overflows here,
    // and only the clipped result, which lies inside both images, goes back
    // to int.
    const int64_t width = int64_t{sourceRect.right()} - sourceRect.left() + 1;
    const int64_t height = int64_t{sourceRect.bottom()} - sourceRect.top() + 1;
    // Clip against the source first, moving the destination by the same
    // amount, then against the target, moving the source back.
    int64_t srcLeft = std::max<int64_t>(sourceRect.left(), 0);
    int64_t srcTop = std::max<int64_t>(sourceRect.top(), 0);
    const int64_t srcRight = std::min<int64_t>(sourceRect.left() + width, source.width());
    const int64_t srcBottom = std::min<int64_t>(sourceRect.top() + height, source.height());
    if (srcLeft >= srcRight || srcTop >= srcBottom)
        return {};
    int64_t dstLeft = int64_t{at.x()} + (srcLeft - sourceRect.left());
    int64_t dstTop = int64_t{at.y()} + (srcTop - sourceRect.top());
    int64_t dstRight = dstLeft + (srcRight - srcLeft);
    int64_t dstBottom = dstTop + (srcBottom - srcTop);
    const int64_t visibleLeft = std::max<int64_t>(dstLeft, 0);
    const int64_t visibleTop = std::max<int64_t>(dstTop, 0);
    const int64_t visibleRight = std::min<int64_t>(dstRight, target.width());
    const int64_t visibleBottom = std::min<int64_t>(dstBottom, target.height());
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return {};
    srcLeft += visibleLeft - dstLeft;
    srcTop += visibleTop - dstTop;
    const QRect visible(static_cast<int>(visibleLeft), static_cast<int>(visibleTop),
                        static_cast<int>(visibleRight - visibleLeft),
                        static_cast<int>(visibleBottom - visibleTop));
    const QRect src(static_cast<int>(srcLeft), static_cast<int>(srcTop), visible.width(),
                    visible.height());

    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(visible.topLeft(), source, src);
    return visible;
}

namespace {

// Skin values are arbitrary 32-bit numbers; positions and sizes that would
// overflow a rectangle draw nothing instead.
bool FitsRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    constexpr int64_t limit = std::numeric_limits<int>::max() / 2;
    return x > -limit && x < limit && y > -limit && y < limit && w > 0 && w < limit && h > 0 &&
           h < limit;
}

void CopyAndUpdate(Surface& target, const QImage& source, const QRect& sourceRect, QPoint at) {
    QRect changed;
    {
        auto guard = target.Lock();
        changed = CopyPixels(target.Image(), source, sourceRect, at);
    }
    if (!changed.isEmpty())
        target.RequestUpdate(changed);
}

void DrawPart(Surface& target, const SkinElement& e, int64_t sourceX) {
    if (e.width == 0 || e.bitmap == nullptr || e.bitmap->IsEmpty())
        return;
    if (!FitsRect(e.x, e.y, e.width, e.height) || !FitsRect(sourceX, 0, e.width, e.height))
        return;
    CopyAndUpdate(target, e.bitmap->image, QRect(static_cast<int>(sourceX), 0, e.width, e.height),
                  QPoint(e.x, e.y));
}

}  // namespace

void DrawBitmapAt(Surface& target, const BitmapSlot* bitmap, int x, int y) {
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    const QImage& image = bitmap->image;
    if (!FitsRect(x, y, image.width(), image.height()))
        return;
    CopyAndUpdate(target, image, image.rect(), QPoint(x, y));
}

void DrawElement(Surface& target, const SkinElement& element, int state) {
    DrawPart(target, element, state == 1 ? int64_t{element.width} : 0);
}

void DrawElementFrame(Surface& target, const SkinElement& element, int frame) {
    DrawPart(target, element, int64_t{frame} * element.width);
}

void CopyRect(Surface& from, Surface& to, const QRect& r) {
    if (&from == &to || r.isEmpty())
        return;
    QRect changed;
    {
        auto fromGuard = from.Lock();
        auto toGuard = to.Lock();
        changed = CopyPixels(to.Image(), from.Image(), r, r.topLeft());
    }
    if (!changed.isEmpty())
        to.RequestUpdate(changed);
}

}  // namespace skin
