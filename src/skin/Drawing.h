#pragma once
// The bitmap copies every picture of the main window is made of.
//
// Each call copies pixels 1:1 into a surface (no scaling, no blending): it
// takes the surface's lock for the copy and, once the lock is released, asks
// the surface to update the rectangle it changed. The back buffer has no
// update callback, so that request costs nothing there; the screen surface
// turns it into a repaint.
//
// Positions and rectangles are in skin pixels. A surface and the pictures
// copied into it are held at the same picture scale (see
// platform/PixelScale.h), so a copy at scale 2 moves four image pixels for
// each skin pixel and stays exact.
//
// Source rectangles are clipped to the bitmap, so a skin whose bitmap is
// smaller than its element, or a frame number past the end of a strip, never
// reads outside the picture: the part that lies outside draws nothing. An
// empty bitmap slot draws nothing at all.

#include <QRect>

#include "platform/Surface.h"
#include "skin/SkinLayout.h"

namespace skin {

// The whole bitmap with its top-left corner at x, y.
void DrawBitmapAt(Surface& target, const BitmapSlot* bitmap, int x, int y);
// width x height pixels from source x 0 (state 0) or x = width (state 1, the
// pressed half); nothing when the element's width is 0.
void DrawElement(Surface& target, const SkinElement& element, int state);
// width x height pixels from source x = frame * width; nothing when the
// element's width is 0.
void DrawElementFrame(Surface& target, const SkinElement& element, int frame);

// The rectangle r of `from` copied to the same place in `to`, then an update
// of r requested on `to`. This is how a part of the back buffer reaches the
// screen; the locks are taken in the order from, then to (back buffer, then
// screen).
void CopyRect(Surface& from, Surface& to, const QRect& r);

// The copy behind all of the above, for callers that already hold the
// target's lock and draw several pieces under it: copies the part of
// `source` at sourceRect, clipped to the source and the target, to the
// target at `at`. Returns the target rectangle that changed (empty when
// nothing was copied).
QRect CopyPixels(QImage& target, const QImage& source, const QRect& sourceRect, QPoint at);

}  // namespace skin
