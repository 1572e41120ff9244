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

// Every picture is drawn at a drawing scale of 1, 2 or 3: the canvases then
// have that many pixels per skin pixel and carry the scale as their device
// pixel ratio, so the painter draws the same shapes, text and gradients in
// skin coordinates with finer detail. The scale holds for every canvas made
// until it is changed.
void SetDrawingScale(int scale);
int DrawingScale();

// An opaque canvas of width x height skin pixels, filled with one colour.
QImage NewCanvas(int width, int height, QColor fill = QColor(0, 0, 0));

// The size of an image in skin pixels.
int Width(const QImage& image);
int Height(const QImage& image);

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

// A window's outline grown by `by` pixels. The window's shape is cut in
// whole screen pixels (and on a composited desktop its edge is smoothed over
// the outline), so the pixels along its edge are partly outside the outline
// drawn here: a face paints its rim over this bleed first, so that those
// pixels show the rim and never the black canvas behind the picture.
QPainterPath Bleed(const QPainterPath& outline, double by = 2.0);

// A glow of the given colour around a path's outline.
void Glow(QPainter& p, const QPainterPath& path, QColor colour, double width, int steps = 6);

// A sheen on glass: a white ellipse fading out, in the upper part of a box.
void GlassSheen(QPainter& p, const QRectF& box, int alpha = 150);

// Copies a part of an image (in skin pixels) into a new image of its own.
QImage Crop(const QImage& image, int x, int y, int width, int height);
// The image flipped left to right, at its scale.
QImage Mirrored(const QImage& image);

// Builds a bitmap of count frames side by side, each drawn by draw(painter,
// frame index) over a copy of the background (which is frame-sized).
QImage Frames(const QImage& background, int count, const std::function<void(QPainter&, int)>& draw);

// Draws image onto target at x, y (skin pixels) with an exact copy; both are
// at the same drawing scale.
void Blit(QImage& target, const QImage& image, int x, int y);

// A gold quaver (or a beamed pair) with its foot at the given point.
void MusicNote(QPainter& p, QPointF at, double size, QColor colour, bool pair);

}  // namespace art
