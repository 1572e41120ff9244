// The face of the neon skin: a night-time cabinet of dark steel outlined by
// magenta and cyan light, a round marquee over the record changer, a steel
// bar with the transport in a row, a display strip for the counter, the
// scrolling title and the clock, and a wider card panel between the tubes.

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

QRectF Rect(const Figure& f) {
    // A Figure holds its four edges, while QRectF wants a size: edges 35, 6, 415, 250 become 380
    // wide and 244 high.
    return QRectF(f.left, f.top, f.right - f.left, f.bottom - f.top);
}
QRectF Rect(const Box& b) {
    return QRectF(b.x, b.y, b.w, b.h);
}

const QColor kMagenta(255, 60, 200);
const QColor kCyan(60, 240, 255);

// Merges the four figures into one silhouette, so that strokes made from it follow the outer edge
// and not the seams where the figures overlap.
QPainterPath Outline(const SkinDesign& d) {
    QPainterPath a, b, c, e;
    a.addEllipse(Rect(d.ellipse1));
    b.addRect(Rect(d.rect1));
    c.addEllipse(Rect(d.ellipse2));
    e.addRect(Rect(d.rect2));
    return a.united(b).united(c).united(e).simplified();
}

// Insets a path by cutting away a stroke drawn along its edge. The stroke reaches half its width
// inwards, hence the doubling: an inset of 7.5 takes a stroke 15 wide. Parts of the shape narrower
// than twice the inset vanish.
QPainterPath Shrunk(const QPainterPath& path, double by) {
    QPainterPathStroker s;
    s.setWidth(2 * by);
    s.setJoinStyle(Qt::RoundJoin);
    return path.subtracted(s.createStroke(path)).simplified();
}

// The glow goes down first and the thin, whitened line on top of it. The painter is left with this
// pen and no brush, so code that fills a shape afterwards must set its own.
void NeonLine(QPainter& p, const QPainterPath& path, QColor colour, double width) {
    Glow(p, path, colour, width * 5, 6);
    p.setPen(QPen(Mix(colour, QColor(255, 255, 255), 0.55), width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void SteelPlate(QPainter& p, const QRectF& box, double radius) {
    QPainterPath plate;
    plate.addRoundedRect(box, radius, radius);
    SoftShadow(p, plate, QPointF(0, 2), 3, QColor(0, 0, 0), 160);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, QColor(96, 100, 124));
    g.setColorAt(0.12, QColor(50, 52, 70));
    g.setColorAt(0.5, QColor(26, 28, 40));
    g.setColorAt(1.0, QColor(14, 14, 22));
    p.fillPath(plate, g);
    // Faint lines every 2 units give the plate a brushed look. They start half a radius in from
    // each side, which keeps them inside the rounded corners at the radii used below.
    for (double y = box.top() + 3; y < box.bottom() - 2; y += 2.0)
        p.fillRect(QRectF(box.left() + radius / 2, y, box.width() - radius, 0.6),
                   QColor(255, 255, 255, 8));
    p.setPen(QPen(QColor(160, 170, 210, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(plate);
}

void Display(QPainter& p, const QRectF& inner, QColor background, QColor light) {
    const QRectF frame = inner.adjusted(-3, -3, 3, 3);
    QPainterPath path;
    path.addRoundedRect(frame, 4, 4);
    NeonLine(p, path, light, 1.0);
    // Filled after the neon line to cover the glow that spills inwards. The fill reaches 2 beyond
    // the box and the line runs 3 beyond it, so the line stays visible.
    p.fillRect(inner.adjusted(-2, -2, 2, 2), background);
}

void Socket(QPainter& p, const Box& b) {
    const QPointF c(b.x + b.w / 2.0, b.y + b.h / 2.0);
    // The radius of 13.5 is 1.5 more than half of a 24 wide button, and the light only begins at
    // 0.85 of it, about 11.5 from the centre. That leaves a lit ring around a round button of that
    // size.
    QRadialGradient g(c, 13.5);
    g.setColorAt(0.0, QColor(0, 0, 0));
    g.setColorAt(0.85, QColor(10, 10, 20));
    g.setColorAt(1.0, QColor(60, 220, 255, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 13.5, 13.5);
}

}  // namespace

// Paints the face from back to front, so the order of the steps matters. Most places come from the
// layout, but the canvas size, the cut of the marquee at 140, the height of the ray focus and the
// mirror width of 450 are fixed here and must be adapted by hand if the layout moves far.
QImage NeonFaceBase(const SkinDesign& d) {
    const Theme theme = NeonTheme();
    QImage image = NewCanvas(450, 510);
    QPainter p(&image);
    Prepare(p);
    const QPainterPath outline = Outline(d);

    // A thin edge of dark steel, painted a little beyond the outline so the
    // window's edge is steel at every scale: a pale or wide edge reads as a
    // grey halo around the neon on a dark desktop.
    QLinearGradient steel(QPointF(0, 0), QPointF(0, 510));
    steel.setColorAt(0.0, QColor(84, 88, 116));
    steel.setColorAt(0.5, QColor(30, 32, 46));
    steel.setColorAt(1.0, QColor(56, 60, 80));
    p.fillPath(Bleed(outline), steel);
    QRadialGradient night(QPointF(225, 120), 420);
    night.setColorAt(0.0, QColor(44, 30, 86));
    night.setColorAt(0.5, QColor(18, 14, 40));
    night.setColorAt(1.0, QColor(6, 6, 14));
    QPainterPathStroker edge;
    edge.setWidth(5);
    // Half of the 5 wide stroke lies inside the outline, so 2.5 of the steel below stays uncovered
    // all round.
    p.fillPath(outline.subtracted(edge.createStroke(outline)), night);
    NeonLine(p, Shrunk(outline, 7.5), kMagenta, 1.6);
    NeonLine(p, Shrunk(outline, 14), kCyan, 1.0);

    // The marquee: rays of light behind the record changer.
    const QRectF marquee = Rect(d.ellipse1).adjusted(24, 24, -24, -24);
    QPainterPath dome;
    dome.addEllipse(marquee);
    QPainterPath upper;
    upper.addRect(QRectF(0, 0, 450, 140));
    // Only the part of the ellipse above y 140 is kept, which gives the dome a flat base; the clip
    // and the neon line below both follow this shape.
    dome = dome.intersected(upper);
    p.save();
    p.setClipPath(dome);
    const QPointF focus(d.changerX + d.changerFrameW / 2.0, 150);
    for (int i = 0; i < 18; ++i) {
        // Each of the 18 rays owns 10 degrees and fills 4.5 of them, leaving dark gaps. The minus
        // signs start the fan at the left and carry it over the top to the right, as y grows
        // downwards: ray 9 starts straight up.
        const double a0 = M_PI * i / 18.0, a1 = M_PI * (i + 0.45) / 18.0;
        QPolygonF ray;
        ray << focus << focus + QPointF(-300 * std::cos(a0), -300 * std::sin(a0))
            << focus + QPointF(-300 * std::cos(a1), -300 * std::sin(a1));
        QColor c = (i % 2) ? kCyan : kMagenta;
        c.setAlpha(26);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(ray);
    }
    // Six small lamps climb each side. With the marquee's left at 59 the first is at x 83, y 120
    // and the last at x 143, y 65; 450 - x mirrors them to 367 and 307.
    for (int i = 0; i < 6; ++i) {
        const double x = marquee.left() + 24 + i * 12;
        const double y = 120 - i * 11;
        p.setBrush(QColor(255, 255, 255, 180));
        p.drawEllipse(QPointF(x, y), 1.1, 1.1);
        p.drawEllipse(QPointF(450 - x, y), 1.1, 1.1);
    }
    // Ends the clip to the dome; without it the window and everything after it would be cut off
    // there.
    p.restore();
    NeonLine(p, dome, kMagenta, 1.0);

    const QRectF window(d.changerX, d.changerY, d.changerFrameW, d.changerFrameH);
    QPainterPath windowFrame;
    windowFrame.addRoundedRect(window.adjusted(-5, -5, 5, 5), 8, 8);
    SoftShadow(p, windowFrame, QPointF(0, 3), 4, QColor(0, 0, 0), 160);
    p.fillPath(windowFrame, QColor(30, 32, 46));
    NeonLine(p, windowFrame, kCyan, 1.2);
    // Comes after the neon frame so that its glow doesn't tint the area of the changer pictures.
    p.fillRect(window, QColor(0, 0, 0));

    // Steel bar of the transport, side sockets on the marquee.
    SteelPlate(p,
               QRectF(d.previous.x - 10, d.previous.y - 5,
                      d.formatLamp.x + d.formatLamp.w + 10 - (d.previous.x - 10), 34),
               12);
    for (const Box* b : {&d.help, &d.options, &d.minimise, &d.close}) Socket(p, *b);

    const QColor background(d.titleBgRed, d.titleBgGreen, d.titleBgBlue);
    Display(p, Rect(d.trackBox), background, kCyan);
    Display(p, Rect(d.timeBox), background, kCyan);
    // The title strip has no height of its own in the layout and takes that of the track box, so
    // the two stay level only while titleY equals the track box's y.
    Display(p, QRectF(d.titleX, d.titleY, d.titleW, d.trackBox.h), background, kMagenta);

    SteelPlate(p,
               QRectF(d.leftArrow.x - 6, d.leftArrow.y - 4,
                      d.rightArrow.x + d.rightArrow.w + 6 - (d.leftArrow.x - 6), 33),
               10);

    // Tube niches.
    for (double x : {double(d.bubbleX), double(d.bubbleX + d.bubbleMirror - d.bubbleFrameW)}) {
        QPainterPath niche;
        // The niche is 2 narrower than the tube frame on each side and 2 longer at each end. For
        // the left tube at 37, 250 it covers x 39 to 72 and y 248 to 492.
        niche.addRoundedRect(QRectF(x + 2, d.bubbleY - 2, d.bubbleFrameW - 4, d.bubbleFrameH + 4),
                             12, 12);
        p.fillPath(niche, QColor(4, 4, 10));
        NeonLine(p, niche, kCyan, 0.8);
    }

    // Card panel, flat where the cards lie.
    const QRectF cards(d.gridX, d.gridY, (d.gridColumns - 1) * d.gridPitchX + d.cardW,
                       (d.gridRows - 1) * d.gridPitchY + d.cardH);
    // The cards' area counts pitches between cards plus one last card, so no gap trails behind: 2
    // * 97 + 95 = 289 wide and 3 * 58 + 54 = 228 high.
    QPainterPath panel;
    panel.addRoundedRect(cards.adjusted(-5, -5, 5, 5), 7, 7);
    p.fillPath(panel, QColor(20, 20, 32));
    NeonLine(p, panel, kMagenta, 1.0);
    // Must follow the neon line, whose glow would otherwise leave the ground under the outer cards
    // uneven.
    p.fillRect(cards, theme.cardPanel);
    return image;
}

}  // namespace art
