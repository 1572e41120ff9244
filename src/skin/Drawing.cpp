#include "skin/Drawing.h"

#include <QPainter>
#include <algorithm>
#include <limits>

namespace skin {

QRect CopyPixels(QImage& target, const QImage& source, const QRect& sourceRect, QPoint at) {
    if (target.isNull() || source.isNull() || sourceRect.isEmpty())
        return {};
    // Clip against the source first, moving the destination by the same
    // amount, then against the target, moving the source back.
    QRect src = sourceRect & source.rect();
    if (src.isEmpty())
        return {};
    QRect dst(at + (src.topLeft() - sourceRect.topLeft()), src.size());
    const QRect visible = dst & target.rect();
    if (visible.isEmpty())
        return {};
    src.translate(visible.topLeft() - dst.topLeft());
    src.setSize(visible.size());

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
