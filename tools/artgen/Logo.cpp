// The word mark, the updates picture of the Options dialog and the program
// icon. The word mark is a burgundy plaque with a chrome edge, a faint staff
// and the name in gold; the icon is a small jukebox.

#include <QLinearGradient>
#include <QRadialGradient>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

// Draws the text as a filled path centred on the box. The baseline is the box's middle plus half
// of ascent minus descent: with ascent 24, descent 6 and a middle of 29 it is 38, so the text
// spans 14 to 44, evenly about 29. The box only gives the centre; nothing shrinks or clips a text
// that is too wide for it.
void GoldText(QPainter& p, const QRectF& box, const QFont& font, const QString& text) {
    QPainterPath path;
    const QFontMetricsF fm(font);
    const double x = box.center().x() - fm.horizontalAdvance(text) / 2.0;
    const double y = box.center().y() + (fm.ascent() - fm.descent()) / 2.0;
    path.addText(x, y, font, text);
    // translated() returns a shifted copy, so path keeps its place for the gold fill. The shadow
    // has to be painted first or it would darken the letters.
    p.fillPath(path.translated(1.2, 1.8), QColor(0, 0, 0, 150));
    QLinearGradient gold(QPointF(0, box.center().y() - fm.ascent() / 2),
                         QPointF(0, box.center().y() + fm.ascent() / 2));
    gold.setColorAt(0.0, QColor(255, 246, 190));
    gold.setColorAt(0.45, QColor(246, 190, 70));
    gold.setColorAt(0.55, QColor(180, 110, 30));
    gold.setColorAt(1.0, QColor(250, 206, 110));
    p.fillPath(path, gold);
    p.setPen(QPen(QColor(90, 40, 10, 160), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

}  // namespace

QImage DrawLogo() {
    QImage image = NewCanvas(144, 65, QColor(60, 8, 8));
    QPainter p(&image);
    Prepare(p);
    const QRectF plate(0, 0, 144, 65);
    QPainterPath edge;
    edge.addRect(plate);
    FillChrome(p, edge, plate);
    const QRectF face = plate.adjusted(3, 3, -3, -3);
    QRadialGradient lacquer(QPointF(72, 20), 90);
    lacquer.setColorAt(0.0, QColor(176, 40, 30));
    lacquer.setColorAt(1.0, QColor(60, 8, 8));
    p.fillRect(face, lacquer);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.0));
    p.drawRect(face);
    // A staff behind the name.
    p.setPen(QPen(QColor(255, 210, 130, 60), 0.8));
    // The five lines lie 6 apart, from y 20 to y 44.
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(8, 20 + i * 6), QPointF(136, 20 + i * 6));
    MusicNote(p, QPointF(14, 48), 26, QColor(236, 178, 60), false);
    GoldText(p, QRectF(24, 10, 114, 38), PixelFont("Liberation Serif", 26, true, true),
             "Quaverly!");
    const QFont small = PixelFont("Liberation Sans", 8, true);
    p.setFont(small);
    p.setPen(QColor(255, 220, 160));
    p.drawText(QRectF(26, 46, 114, 12), Qt::AlignCenter, "THE  DESKTOP  JUKEBOX");
    return image;
}

QImage DrawUpdatesPicture() {
    QImage image = NewCanvas(168, 84, QColor(240, 240, 240));
    QPainter p(&image);
    Prepare(p);
    QFont font = PixelFont("Liberation Sans", 12, true);
    font.setUnderline(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 204));
    p.drawText(QRectF(0, 1, 168, 16), Qt::AlignCenter, "Check for a new version");
    // Source mode makes the logo replace the pixels below it, alpha included, instead of blending
    // with the pale ground. The 144 by 65 logo leaves 12 on each side of the 168 width and ends at
    // 19 + 65 = 84, the bottom edge, so a change of its size needs new numbers here.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(12, 19, DrawLogo());
    return image;
}

QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Prepare(p);
    // Everything below is placed on a grid of 48 by 48 units; at size 24 each unit is half a
    // pixel.
    p.scale(size / 48.0, size / 48.0);
    // Cabinet: an arch over a box.
    QPainterPath arch, box;
    arch.addEllipse(QRectF(5, 2, 38, 36));
    box.addRect(QRectF(5, 20, 38, 26));
    // The box starts at y 20, the height where the ellipse is widest, so the curve runs into the
    // straight sides without a step.
    const QPainterPath body = arch.united(box);
    QLinearGradient lacquer(QPointF(0, 2), QPointF(0, 46));
    lacquer.setColorAt(0.0, QColor(200, 50, 36));
    lacquer.setColorAt(1.0, QColor(80, 10, 8));
    p.fillPath(body, lacquer);
    QPainterPathStroker rim;
    rim.setWidth(3.2);
    // The stroke straddles the edge, 1.6 on each side. Intersecting it with the body keeps the
    // inner half, so the chrome doesn't widen the cabinet.
    const QPainterPath rimPath = rim.createStroke(body).intersected(body);
    FillChrome(p, rimPath, QRectF(5, 2, 38, 44));
    p.setPen(QPen(QColor(40, 6, 6), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // Amber window with a record.
    QPainterPath window;
    window.addRoundedRect(QRectF(15, 9, 18, 16), 4, 4);
    QRadialGradient glow(QPointF(24, 14), 14);
    glow.setColorAt(0.0, QColor(255, 214, 120));
    glow.setColorAt(1.0, QColor(200, 80, 20));
    p.fillPath(window, glow);
    p.setPen(QPen(QColor(230, 230, 236), 1.2));
    p.drawPath(window);
    // The pen stays off from here to the end, so the record, tubes and cards have no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 22));
    p.drawEllipse(QPointF(24, 20), 7, 2.6);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPointF(24, 20), 2.2, 0.9);
    // Bubble tubes.
    for (double x : {9.0, 36.0}) {
        // The gradient is in painter coordinates, not relative to the shape, so each tube needs
        // its own.
        QLinearGradient tube(QPointF(x, 0), QPointF(x + 3.5, 0));
        tube.setColorAt(0.0, QColor(255, 190, 60));
        tube.setColorAt(1.0, QColor(220, 70, 20));
        p.setBrush(tube);
        p.drawRoundedRect(QRectF(x, 22, 3.5, 20), 1.7, 1.7);
    }
    // Cards.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            p.setBrush(QColor(210, 206, 200));
            // The second column ends at 15 + 9.5 + 8.5 = 33, flush with the right side of the
            // window above.
            p.drawRect(QRectF(15 + c * 9.5, 29 + r * 5, 8.5, 3.8));
        }
    return image;
}

}  // namespace art
