#pragma once
// Drawing helpers shared by every picture of the generator: canvases in the
// pixel format the program uses, fonts sized in pixels (so the pictures do not
// depend on the screen's dpi), chrome and glass fills, and the composition of
// two-state bitmaps from a background crop.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <functional>

namespace art {

// An opaque canvas filled with one colour.
QImage NewCanvas(int width, int height, QColor fill = QColor(0, 0, 0));

// A painter with antialiasing and smooth pixmap transforms switched on.
void Prepare(QPainter& p);

// A font of the given family and pixel size.
QFont PixelFont(const QString& family, int pixelSize, bool bold = false, bool italic = false);

// A colour between a and b; t = 0 gives a, t = 1 gives b.
QColor Mix(QColor a, QColor b, double t);

// Fills a path with a vertical chrome gradient: bright sky on top, a dark
// horizon line, then the warm reflection of the body below.
void FillChrome(QPainter& p, const QPainterPath& path, const QRectF& box);
// Horizontal chrome, as on a vertical pillar.
void FillChromeHorizontal(QPainter& p, const QPainterPath& path, const QRectF& box);

// A soft shadow: the path is filled several times, growing and fading.
void SoftShadow(QPainter& p, const QPainterPath& path, QPointF offset, int radius,
                QColor colour = QColor(0, 0, 0), int alpha = 90);

// A glow of the given colour around a path's outline.
void Glow(QPainter& p, const QPainterPath& path, QColor colour, double width, int steps = 6);

// A sheen on glass: a white ellipse fading out, in the upper part of a box.
void GlassSheen(QPainter& p, const QRectF& box, int alpha = 150);

// Copies a part of an image into a new image of its own.
QImage Crop(const QImage& image, int x, int y, int width, int height);

// Builds a bitmap of count frames side by side, each drawn by draw(painter,
// frame index) over a copy of the background (which is frame-sized).
QImage Frames(const QImage& background, int count, const std::function<void(QPainter&, int)>& draw);

// Draws image onto target at x, y with an exact 1:1 copy.
void Blit(QImage& target, const QImage& image, int x, int y);

// A gold quaver (or a beamed pair) with its foot at the given point.
void MusicNote(QPainter& p, QPointF at, double size, QColor colour, bool pair);

}  // namespace art
