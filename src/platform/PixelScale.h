#pragma once
// Pictures at the screen's resolution, and window positions the same on
// every screen scale.
//
// Everything the program measures (skin elements, hit tests, the window's
// size) stays in skin pixels, which are Qt's device-independent pixels. Only
// the pictures behind the windows are finer: a window whose screen has a
// device pixel ratio of 2 is drawn from pictures and surfaces with two image
// pixels per skin pixel in each direction, each image carrying its ratio.
// The pictures come in whole-number scales only (1, 2 and 3), so every copy
// between them stays an exact copy of pixels; a fractional ratio such as 1.5
// uses the next scale up, which the window's paint draws down smoothly.
//
// Positions stored in the registry are in the desktop's own pixels (the
// window system's coordinates), not in Qt's scaled ones: a window saved at
// 463,135 comes back at the same place on the screen whatever the scale the
// program runs at.

#include <QImage>
#include <QPoint>
#include <QRect>

namespace platform {

inline constexpr int kLargestPictureScale = 3;
inline constexpr qint64 kLargestEnlargement = qint64{256} << 20;

// The whole-number scale the pictures are drawn at for a device pixel
// ratio: 1, 2 or 3; a fractional ratio takes the next scale up.
int PictureScale(double devicePixelRatio);

// The picture scale an image carries (its device pixel ratio, rounded).
int ImageScale(const QImage& image);

// The image's rectangle in skin pixels: its size divided by its scale.
QRect LogicalRect(const QImage& image);

// A new opaque image of size skin pixels at the given scale.
QImage NewScaledImage(QSize size, int scale, QImage::Format format = QImage::Format_RGB32);

// The image enlarged by a whole number with nearest-neighbour sampling, so
// that pixel art keeps its hard edges and every colour is one of the
// image's own; the result carries scale as its device pixel ratio. An image
// that already has that scale is returned as it is, and so is one whose
// enlargement would need more than kLargestEnlargement bytes (a skin's
// picture far larger than any screen): it is then drawn fitted by the
// painter instead of copied.
QImage EnlargeNearest(const QImage& image, int scale);

// Window positions: from Qt's coordinates of a window's top-left (or of the
// pointer, which Qt gives in fractions) to the desktop's pixels, and back.
// The desktop's pixels are what the registry holds; on a screen of ratio 1
// both are the same.
QPoint ToDesktopPixels(QPointF logical);
QPoint FromDesktopPixels(QPoint desktop);

}  // namespace platform
