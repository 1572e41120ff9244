#include "skin/Drawing.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/PixelScale.h"

namespace skin {

namespace {

// Copies w x h image pixels from (sx, sy) of source to (tx, ty) of target,
// row by row; both are 32-bit images of the same format.
void CopyRows(QImage& target, const QImage& source, int sx, int sy, int tx, int ty, int w, int h) {
    const size_t bytes = static_cast<size_t>(w) * 4;
    // The target is detached once, not once a row as scanLine() would: the
    // bubbles copy hundreds of short rows every frame.
    const qsizetype toLine = target.bytesPerLine(), fromLine = source.bytesPerLine();
    uchar* to = target.bits() + ty * toLine + static_cast<qsizetype>(tx) * 4;
    const uchar* from = source.constBits() + sy * fromLine + static_cast<qsizetype>(sx) * 4;
    for (int row = 0; row < h; ++row, to += toLine, from += fromLine) std::memcpy(to, from, bytes);
}

}  // namespace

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
    // amount, then against the target, moving the source back. All of this
    // is in skin pixels, whatever scale the two images are held at.
    const QRect sourceArea = platform::LogicalRect(source);
    const QRect targetArea = platform::LogicalRect(target);
    int64_t srcLeft = std::max<int64_t>(sourceRect.left(), 0);
    int64_t srcTop = std::max<int64_t>(sourceRect.top(), 0);
    const int64_t srcRight = std::min<int64_t>(sourceRect.left() + width, sourceArea.width());
    const int64_t srcBottom = std::min<int64_t>(sourceRect.top() + height, sourceArea.height());
    if (srcLeft >= srcRight || srcTop >= srcBottom)
        return {};
    int64_t dstLeft = int64_t{at.x()} + (srcLeft - sourceRect.left());
    int64_t dstTop = int64_t{at.y()} + (srcTop - sourceRect.top());
    int64_t dstRight = dstLeft + (srcRight - srcLeft);
    int64_t dstBottom = dstTop + (srcBottom - srcTop);
    const int64_t visibleLeft = std::max<int64_t>(dstLeft, 0);
    const int64_t visibleTop = std::max<int64_t>(dstTop, 0);
    const int64_t visibleRight = std::min<int64_t>(dstRight, targetArea.width());
    const int64_t visibleBottom = std::min<int64_t>(dstBottom, targetArea.height());
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return {};
    srcLeft += visibleLeft - dstLeft;
    srcTop += visibleTop - dstTop;
    const QRect visible(static_cast<int>(visibleLeft), static_cast<int>(visibleTop),
                        static_cast<int>(visibleRight - visibleLeft),
                        static_cast<int>(visibleBottom - visibleTop));
    const QRect src(static_cast<int>(srcLeft), static_cast<int>(srcTop), visible.width(),
                    visible.height());

    const int scale = platform::ImageScale(target);
    if (platform::ImageScale(source) == scale && source.depth() == 32 && target.depth() == 32) {
        // The usual case: the same scale on both sides, so the copy is
        // exact, pixel for pixel, at the images' own resolution.
        if (source.format() == target.format()) {
            CopyRows(target, source, src.x() * scale, src.y() * scale, visible.x() * scale,
                     visible.y() * scale, visible.width() * scale, visible.height() * scale);
        } else {
            const QImage part = source
                                    .copy(src.x() * scale, src.y() * scale, src.width() * scale,
                                          src.height() * scale)
                                    .convertToFormat(target.format());
            CopyRows(target, part, 0, 0, visible.x() * scale, visible.y() * scale, part.width(),
                     part.height());
        }
        return visible;
    }
    // A picture at another scale than the surface (not made by the program
    // itself) is fitted by the painter; it can no longer be an exact copy.
    const int sourceScale = platform::ImageScale(source);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, sourceScale > scale);
    painter.drawImage(QRectF(visible), source,
                      QRectF(src.x() * sourceScale, src.y() * sourceScale,
                             src.width() * sourceScale, src.height() * sourceScale));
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
    const QRect whole = platform::LogicalRect(image);
    if (!FitsRect(x, y, whole.width(), whole.height()))
        return;
    CopyAndUpdate(target, image, whole, QPoint(x, y));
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
