/*
 * Lets pictures be drawn in skin coordinates while the pixels underneath may be two or three times
 * as fine. The scale in force when a canvas is made fixes its size; from then on the image's own
 * pixel ratio tells the measuring, cropping and copying helpers how to convert. Frames ties these
 * together, painting each frame on its own copy of a background and handing it to Blit, which
 * places it in the strip. The shading helpers work on the caller's painter and build their effects
 * from gradients or stacked translucent layers.
 */
#include "artgen/ArtKit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace art {

namespace {
// Read by NewCanvas for each new image. Images made earlier keep the ratio stored in them, so a
// later change of scale does not affect their measured size.
int drawingScale = 1;
}  // namespace

void SetDrawingScale(int scale) {
    drawingScale = std::clamp(scale, 1, 3);
}

int DrawingScale() {
    return drawingScale;
}

QImage NewCanvas(int width, int height, QColor fill) {
    QImage image(width * drawingScale, height * drawingScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(drawingScale);
    image.fill(fill);
    return image;
}

static int ScaleOf(const QImage& image) {
    // The ratio is rounded to a whole number and held at 1 or more, so Width and Height never
    // divide by zero.
    return std::max(1, static_cast<int>(std::lround(image.devicePixelRatio())));
}

int Width(const QImage& image) {
    return image.width() / ScaleOf(image);
}

int Height(const QImage& image) {
    return image.height() / ScaleOf(image);
}

void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont PixelFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor Mix(QColor a, QColor b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Adding 0.5 before the cast rounds to the nearest integer: from 10 to 21 at t = 0.5 the sum
    // is 15.5 + 0.5, giving 16.
    auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

namespace {

// The stops of a chrome reflection: light from above, a sharp dark horizon a
// little above the middle, and a warm glow from the cabinet below.
void ChromeStops(QGradient& g) {
    g.setColorAt(0.00, QColor(250, 250, 252));
    g.setColorAt(0.18, QColor(214, 220, 230));
    g.setColorAt(0.42, QColor(150, 158, 172));
    g.setColorAt(0.50, QColor(70, 70, 80));
    g.setColorAt(0.56, QColor(120, 106, 100));
    g.setColorAt(0.78, QColor(226, 206, 190));
    g.setColorAt(1.00, QColor(130, 118, 116));
}

}  // namespace

void FillChrome(QPainter& p, const QPainterPath& path, const QRectF& box) {
    // The gradient spans box, not path, so box decides where the horizon falls; parts of the path
    // beyond it take the nearest end colour.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    ChromeStops(g);
    p.fillPath(path, g);
}

void FillChromeHorizontal(QPainter& p, const QPainterPath& path, const QRectF& box) {
    // Just the left and right edges of box matter here, so a caller may pass any height.
    QLinearGradient g(box.topLeft(), box.topRight());
    ChromeStops(g);
    p.fillPath(path, g);
}

void SoftShadow(QPainter& p, const QPainterPath& path, QPointF offset, int radius, QColor colour,
                int alpha) {
    p.save();
    p.setPen(Qt::NoPen);
    const QPainterPath moved = path.translated(offset);
    // The layers overlap, so the shadow is darkest under the path and fades outwards. With radius
    // 3 and alpha 120 each layer has alpha 30, and the strokes reach 3, 2 and 1 units beyond the
    // path. A radius of 0 draws nothing.
    for (int i = radius; i >= 1; --i) {
        QColor c = colour;
        c.setAlpha(std::max(1, alpha / (radius + 1)));
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * i);
        stroker.setJoinStyle(Qt::RoundJoin);
        p.fillPath(stroker.createStroke(moved).united(moved), c);
    }
    p.restore();
}

QPainterPath Bleed(const QPainterPath& outline, double by) {
    QPainterPathStroker s;
    // A stroke is centred on the outline, so half its width, which is by, falls outside.
    s.setWidth(2 * by);
    s.setJoinStyle(Qt::RoundJoin);
    return outline.united(s.createStroke(outline));
}

void Glow(QPainter& p, const QPainterPath& path, QColor colour, double width, int steps) {
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = steps; i >= 1; --i) {
        QColor c = colour;
        // The widest stroke comes first and is the faintest. With 6 steps alpha starts at 255 / 7
        // = 36 and gains 8 a step, reaching 76 on the narrowest.
        c.setAlpha(std::clamp(255 / (steps + 1) + (steps - i) * 8, 10, 255));
        QPen pen(c, width * i / steps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawPath(path);
    }
    p.restore();
}

void GlassSheen(QPainter& p, const QRectF& box, int alpha) {
    QRectF sheen(box.x() + box.width() * 0.15, box.y() + box.height() * 0.06, box.width() * 0.7,
                 box.height() * 0.45);
    QLinearGradient g(sheen.topLeft(), sheen.bottomLeft());
    g.setColorAt(0.0, QColor(255, 255, 255, alpha));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(sheen);
    p.restore();
}

QImage Crop(const QImage& image, int x, int y, int width, int height) {
    const int s = ScaleOf(image);
    QImage part =
        image.copy(x * s, y * s, width * s, height * s).convertToFormat(QImage::Format_RGB32);
    part.setDevicePixelRatio(s);
    return part;
}

QImage Mirrored(const QImage& image) {
    QImage flipped = image.mirrored(true, false);
    flipped.setDevicePixelRatio(image.devicePixelRatio());
    return flipped;
}

QImage Frames(const QImage& background, int count,
              const std::function<void(QPainter&, int)>& draw) {
    const int w = Width(background);
    const int h = Height(background);
    // The strip takes the current drawing scale but each frame keeps the background's, so the two
    // must agree for the frames to fit.
    QImage strip = NewCanvas(w * count, h);
    for (int f = 0; f < count; ++f) {
        QImage frame = background.convertToFormat(QImage::Format_RGB32);
        {
            // The inner block ends this painter before Blit reads the finished frame.
            QPainter p(&frame);
            Prepare(p);
            draw(p, f);
        }
        Blit(strip, frame, f * w, 0);
    }
    return strip;
}

void Blit(QImage& target, const QImage& image, int x, int y) {
    // The copy is made in image pixels, with neither image scaled by the
    // painter, so it stays exact at every drawing scale.
    const qreal ratio = target.devicePixelRatio();
    // Taken before the ratio is reset to 1 below. At scale 2, frame 3 of a strip with 40-pixel
    // frames has x = 120 and lands at image pixel 240.
    const int s = ScaleOf(target);
    // Changing the ratio on this copy leaves the caller's image as it was.
    QImage source = image;
    source.setDevicePixelRatio(1);
    target.setDevicePixelRatio(1);
    {
        QPainter p(&target);
        // Source mode replaces the target's pixels instead of blending with them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x * s, y * s, source);
    }
    target.setDevicePixelRatio(ratio);
}

void MusicNote(QPainter& p, QPointF at, double size, QColor colour, bool pair) {
    QPainterPath note;
    const double headW = size * 0.42, headH = size * 0.30;
    auto head = [&](QPointF c) {
        QPainterPath h;
        h.addEllipse(QPointF(0, 0), headW / 2, headH / 2);
        QTransform t;
        // The transform turns the ellipse about its own centre first and then moves it to c,
        // raising its right end.
        t.translate(c.x(), c.y());
        t.rotate(-22);
        note.addPath(t.map(h));
    };
    head(at);
    const double stemX = at.x() + headW * 0.42;
    note.addRect(QRectF(stemX - size * 0.05, at.y() - size, size * 0.09, size));
    if (pair) {
        const QPointF second = at + QPointF(size * 0.62, -size * 0.14);
        head(second);
        const double stem2 = second.x() + headW * 0.42;
        note.addRect(QRectF(stem2 - size * 0.05, second.y() - size, size * 0.09, size));
        QPolygonF beam;
        // The beam runs from the outer edge of one stem to the outer edge of the other, sloping up
        // with the second head, and is 0.22 of size thick.
        beam << QPointF(stemX - size * 0.05, at.y() - size)
             << QPointF(stem2 + size * 0.04, second.y() - size)
             << QPointF(stem2 + size * 0.04, second.y() - size * 0.78)
             << QPointF(stemX - size * 0.05, at.y() - size * 0.78);
        note.addPolygon(beam);
    } else {
        QPainterPath flag;
        flag.moveTo(stemX + size * 0.04, at.y() - size);
        flag.cubicTo(stemX + size * 0.30, at.y() - size * 0.78, stemX + size * 0.42,
                     at.y() - size * 0.55, stemX + size * 0.22, at.y() - size * 0.32);
        flag.cubicTo(stemX + size * 0.30, at.y() - size * 0.56, stemX + size * 0.16,
                     at.y() - size * 0.70, stemX + size * 0.04, at.y() - size * 0.74);
        note.addPath(flag);
    }
    note = note.simplified();
    // The shadow must be filled before the note, which then covers all but its lower right fringe.
    // Its offset is fixed and does not grow with size.
    p.fillPath(note.translated(1, 1.5), QColor(0, 0, 0, 110));
    QLinearGradient g(note.boundingRect().topLeft(), note.boundingRect().bottomLeft());
    g.setColorAt(0.0, colour.lighter(140));
    g.setColorAt(0.5, colour);
    g.setColorAt(1.0, colour.darker(160));
    p.fillPath(note, g);
}

}  // namespace art
