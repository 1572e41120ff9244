// The front of the classic jukebox, without its controls: a burgundy cabinet
// with a chrome rim, a chrome arch carrying the transport buttons, a window
// onto the record changer framed by sun rays and amber glass, display windows
// for the counter and the clock, niches for the bubble tubes, a control rail
// and the dark panel behind the cards. Everything is placed around the
// element rectangles of the layout, so the controls copied over it sit in
// sockets made for them.

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

QRectF Rect(const Figure& f) {
    return QRectF(f.left, f.top, f.right - f.left, f.bottom - f.top);
}
QRectF Rect(const Box& b) {
    return QRectF(b.x, b.y, b.w, b.h);
}

QPainterPath Outline(const SkinDesign& d) {
    QPainterPath path;
    path.addEllipse(Rect(d.ellipse1));
    QPainterPath body;
    body.addRect(Rect(d.rect1));
    return path.united(body);
}

// The outline the window takes. The body's rectangle starts above the
// arch's widest line, where the ellipse has not yet reached the rectangle's
// sides; the window follows the ellipse down to its widest line and goes
// straight on from there (skin/WindowShape.h), and so is the rim drawn. The
// slivers of the rectangle's corners, outside the window, are covered by
// the rim's bleed (ArtKit's Bleed) like the rest of the edge.
QPainterPath SmoothOutline(const SkinDesign& d) {
    const QRectF arch = Rect(d.ellipse1);
    QRectF body = Rect(d.rect1);
    if (body.left() >= arch.left() && body.right() <= arch.right() &&
        body.top() < arch.center().y() && body.bottom() > arch.center().y())
        body.setTop(arch.center().y());
    QPainterPath path;
    path.addEllipse(arch);
    QPainterPath rest;
    rest.addRect(body);
    return path.united(rest);
}

// The chrome rim's width across the outline, half of it inside the window.
constexpr double kRimWidth = 10;
// The arch's chrome ring and the sun-ray interior end on this line, just
// above the control rail.
constexpr double kArchBottom = 207;

// How much further in the right bubble tube stands than the left one's
// mirror image: the program draws the right tube from the left one's frames,
// flipped, and the frames carry the cabinet beside the tube with them.
double RightTubeShift(const SkinDesign& d) {
    if (d.bubbleMirror == 0)
        return 0;
    const double leftGap = d.bubbleX - d.rect1.left;
    const double rightGap = d.rect1.right - (d.bubbleX + d.bubbleMirror);
    return std::max(0.0, rightGap - leftGap);
}

// The right tube's frames bring the rim's inner line, and the arch's
// shadow on the rim, that much further in than the rim drawn above the
// tube. Between the arch's bottom and the tube's top the right side's rim is
// drawn again as the left one's mirror image, moved in by the shift a little
// more from row to row, so it arrives at the tube as the frames have it; and
// beside the tube's cap, where the arch's shadow still falls, the rim's outer
// columns are the left ones' mirror image moved in by the whole shift.
void EaseTheRightRimIntoItsTube(QImage& image, const SkinDesign& d) {
    const double shift = RightTubeShift(d);
    if (shift <= 0)
        return;
    const int k = std::max(1, static_cast<int>(std::lround(image.devicePixelRatio())));
    const double centre = (d.ellipse1.left + d.ellipse1.right) / 2.0;
    const int mirror = static_cast<int>(std::lround(2 * centre * k)) - 1;
    const auto copyRow = [&](int y, int fromX, int toX, double by) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = fromX; x < toX; ++x) {
            const double from = mirror - x - by;
            const int a = static_cast<int>(std::floor(from));
            const double f = from - a;
            if (a < 0 || a + 1 >= image.width())
                continue;
            row[x] = Mix(QColor(row[a]), QColor(row[a + 1]), f).rgb();
        }
    };
    const double top = kArchBottom, tube = d.bubbleY;
    const int right = d.rect1.right * k;
    const int from = static_cast<int>((d.rect1.right - kRimWidth / 2 - shift - 2) * k);
    for (int y = static_cast<int>(top * k); y < static_cast<int>(tube * k); ++y) {
        const double t = std::clamp(((y + 0.5) / k - top) / (tube - top - 0.5), 0.0, 1.0);
        copyRow(y, from, right, shift * k * t);
    }
    const int widest = static_cast<int>(std::ceil((d.ellipse1.top + d.ellipse1.bottom) / 2.0 * k));
    for (int y = static_cast<int>(tube * k); y < widest; ++y)
        copyRow(y, (d.bubbleX + d.bubbleMirror) * k, right, shift * k);
}

// Beside the right tube, as its frames have it, the rim's inner line runs
// further in than the rim's own (RightTubeShift). The rim on the right side
// is as much wider from the tube's top down to the bottom rim, so below the
// tube its inner line goes straight on from the tube's; above the tube
// EaseTheRightRimIntoItsTube leads it in.
QPainterPath RightSideWidening(const SkinDesign& d) {
    QPainterPath band;
    const double shift = RightTubeShift(d);
    if (shift <= 0)
        return band;
    // Reaching a pixel into the rim's own band, so the two join without a
    // seam of anti-aliasing.
    const double inner = d.rect1.right - kRimWidth / 2;
    band.addRect(
        QRectF(inner - shift, d.bubbleY, shift + 1, d.rect1.bottom - kRimWidth / 2 - d.bubbleY));
    return band;
}

// A round dark socket, a little larger than the button that will sit in it.
void Socket(QPainter& p, const Box& b, double radius) {
    const QPointF c(b.x + b.w / 2.0, b.y + b.h / 2.0);
    QRadialGradient g(c, radius);
    g.setColorAt(0.0, QColor(10, 4, 4));
    g.setColorAt(0.82, QColor(30, 12, 10));
    g.setColorAt(1.0, QColor(120, 110, 110));
    p.setPen(QPen(QColor(255, 255, 255, 120), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

// Black glass in a chrome bezel `width` pixels wide; returns the bezel.
QRectF Glass(QPainter& p, const QRectF& inner, double width) {
    const QRectF bezel = inner.adjusted(-width, -width, width, width);
    QPainterPath frame;
    frame.addRoundedRect(bezel, 4, 4);
    SoftShadow(p, frame, QPointF(0, 2), 3, QColor(0, 0, 0), 130);
    FillChrome(p, frame, bezel);
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.fillRect(inner.adjusted(-1, -1, 1, 1), QColor(60, 20, 16));
    p.fillRect(inner, QColor(0, 0, 0));
    return bezel;
}

// A display window: chrome bezel and black glass, the program writes into it.
// The glass reaches three pixels beyond the box on either side (and one
// above and below), so the digits, drawn inside the box, never touch the
// bezel.
void DisplayWindow(QPainter& p, const Box& b, const QString& label) {
    const QRectF inner = Rect(b).adjusted(-3, -1, 3, 1);
    const QRectF bezel = Glass(p, inner, 4);
    // The label is engraved into a small plate above the window.
    const QFont font = PixelFont("Liberation Sans", 9, true);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double tw = fm.horizontalAdvance(label) + 10;
    const QRectF plate(inner.center().x() - tw / 2, bezel.top() - 14, tw, 12);
    QPainterPath platePath;
    platePath.addRoundedRect(plate, 6, 6);
    p.fillPath(platePath, QColor(40, 10, 8, 200));
    p.setPen(QPen(QColor(255, 210, 140, 120), 0.7));
    p.drawPath(platePath);
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(plate.translated(0, 1), Qt::AlignCenter, label);
    p.setPen(QColor(255, 214, 150));
    p.drawText(plate, Qt::AlignCenter, label);
}

// The window of the scrolling title, under the counter and left of the
// record changer. The program fills the strip one line of the title font
// high (15 pixels and 2) with the title's background, black like this glass;
// the glass reaches a little beyond that line on every side, so an empty
// strip leaves the picture as it is at every scale, and the bezel is
// narrower than the displays' to keep clear of the counter's.
void TitleWindow(QPainter& p, const SkinDesign& d) {
    if (d.titleW <= 0)
        return;
    Glass(p, QRectF(d.titleX - 2, d.titleY - 1, d.titleW + 4, 19), 3);
}

void Cabinet(QPainter& p, const SkinDesign& d, const QPainterPath& outline) {
    const QRectF box = outline.boundingRect();
    const QPainterPath smooth = SmoothOutline(d);
    FillChrome(p, Bleed(outline), box);
    QRadialGradient lacquer(QPointF(225, 170), 330);
    lacquer.setColorAt(0.0, QColor(172, 40, 30));
    lacquer.setColorAt(0.45, QColor(118, 20, 16));
    lacquer.setColorAt(1.0, QColor(44, 6, 6));
    p.fillPath(smooth, lacquer);
    // Faint figure of the wood under the lacquer on the lower body.
    p.save();
    p.setClipPath(smooth);
    for (int i = 0; i < 70; ++i) {
        const double x = box.left() + i * box.width() / 70.0;
        const double sway = 3.0 * std::sin(i * 1.7);
        QPainterPath grain;
        grain.moveTo(x, d.rect1.top);
        grain.cubicTo(x + sway, 300, x - sway, 400, x + sway * 0.5, d.rect1.bottom);
        p.setPen(QPen(QColor(0, 0, 0, 16 + (i % 3) * 6), 1.0));
        p.drawPath(grain);
    }
    p.restore();
    // The chrome rim along the whole outline, with a dark line where it
    // meets the lacquer only: its outer edge is the window's own.
    QPainterPathStroker rim;
    rim.setWidth(kRimWidth);
    const QPainterPath stroke = rim.createStroke(smooth).united(RightSideWidening(d));
    FillChrome(p, stroke.intersected(Bleed(outline)), box);
    p.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smooth.subtracted(stroke));
}

void Arch(QPainter& p, const SkinDesign& d) {
    const QRectF outer = Rect(d.ellipse1).adjusted(6, 6, -6, -6);
    const QRectF inner = Rect(d.ellipse1).adjusted(35, 35, -35, -35);
    const double bottom = kArchBottom;
    QPainterPath ring;
    ring.addEllipse(outer);
    QPainterPath hole;
    hole.addEllipse(inner);
    ring = ring.subtracted(hole);
    QPainterPath above;
    above.addRect(QRectF(0, 0, 450, bottom));
    ring = ring.intersected(above);

    SoftShadow(p, ring, QPointF(0, 3), 4, QColor(0, 0, 0), 140);
    // A tube of chrome: the radial profile gives the roundness, the vertical
    // overlay the light from above.
    const QPointF c = Rect(d.ellipse1).center();
    const double r = Rect(d.ellipse1).width() / 2.0;
    QRadialGradient profile(c, r - 6);
    const double a = (r - 35) / (r - 6);
    profile.setColorAt(0.0, QColor(60, 60, 70));
    profile.setColorAt(a, QColor(70, 62, 66));
    profile.setColorAt(a + (1 - a) * 0.15, QColor(230, 226, 230));
    profile.setColorAt(a + (1 - a) * 0.38, QColor(255, 255, 255));
    profile.setColorAt(a + (1 - a) * 0.55, QColor(150, 150, 162));
    profile.setColorAt(a + (1 - a) * 0.70, QColor(84, 80, 90));
    profile.setColorAt(a + (1 - a) * 0.86, QColor(210, 196, 188));
    profile.setColorAt(1.0, QColor(110, 96, 96));
    p.fillPath(ring, profile);
    QLinearGradient light(QPointF(0, 10), QPointF(0, bottom));
    light.setColorAt(0.0, QColor(255, 255, 255, 60));
    light.setColorAt(0.6, QColor(255, 220, 190, 0));
    light.setColorAt(1.0, QColor(120, 40, 20, 70));
    p.fillPath(ring, light);
    p.setPen(QPen(QColor(30, 10, 10, 190), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);

    for (const Box* b : {&d.previous, &d.play, &d.pause, &d.stop, &d.next, &d.help, &d.options,
                         &d.minimise, &d.close})
        Socket(p, *b, 13.6);
}

void Interior(QPainter& p, const SkinDesign& d) {
    const QRectF inner = Rect(d.ellipse1).adjusted(35, 35, -35, -35);
    QPainterPath area;
    area.addEllipse(inner);
    QPainterPath above;
    above.addRect(QRectF(0, 0, 450, kArchBottom));
    area = area.intersected(above);

    const QPointF sun(d.changerX + d.changerFrameW / 2.0, 214);
    QRadialGradient back(sun, 190);
    back.setColorAt(0.0, QColor(255, 170, 70));
    back.setColorAt(0.35, QColor(190, 64, 26));
    back.setColorAt(1.0, QColor(60, 10, 8));
    p.fillPath(area, back);
    // Sun rays behind the record window.
    p.save();
    p.setClipPath(area);
    for (int i = 0; i < 24; ++i) {
        const double a0 = M_PI * (i / 24.0), a1 = M_PI * ((i + 0.5) / 24.0);
        QPolygonF ray;
        ray << sun << sun + QPointF(-400 * std::cos(a0), -400 * std::sin(a0))
            << sun + QPointF(-400 * std::cos(a1), -400 * std::sin(a1));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 150, 34));
        p.drawPolygon(ray);
    }
    // Amber glass panels with gold notes, either side of the window.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 62 : 300;
        const QRectF pane(x0, 66, 88, 136);
        QPainterPath glass;
        glass.addRoundedRect(pane, 10, 10);
        glass = glass.intersected(area);
        QLinearGradient amber(pane.topLeft(), pane.bottomLeft());
        amber.setColorAt(0.0, QColor(255, 200, 110, 120));
        amber.setColorAt(1.0, QColor(140, 40, 12, 170));
        p.fillPath(glass, amber);
        for (double y = pane.top() + 4; y < pane.bottom(); y += 5)
            p.fillRect(QRectF(pane.left(), y, pane.width(), 1.5), QColor(255, 255, 255, 16));
        p.setPen(QPen(QColor(255, 230, 180, 140), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(glass);
        const QColor gold(236, 178, 60);
        // The arch narrows each pane towards its outer top corner; the
        // notes stand clear of it, and of the label plates below them.
        if (side == 0) {
            MusicNote(p, QPointF(x0 + 35, 133), 30, gold, true);
            MusicNote(p, QPointF(x0 + 70, 106), 20, gold, false);
        } else {
            MusicNote(p, QPointF(x0 + 12, 132), 30, gold, true);
            MusicNote(p, QPointF(x0 + 46, 120), 18, gold, false);
        }
    }
    p.restore();

    // The window onto the record changer, framed in chrome.
    const QRectF window(d.changerX, d.changerY, d.changerFrameW, d.changerFrameH);
    const QRectF bezel = window.adjusted(-5, -5, 5, 4);
    QPainterPath frame;
    frame.addRoundedRect(bezel, 7, 7);
    SoftShadow(p, frame, QPointF(0, 3), 4, QColor(0, 0, 0), 150);
    FillChromeHorizontal(p, frame, bezel);
    QLinearGradient light(bezel.topLeft(), bezel.bottomLeft());
    light.setColorAt(0.0, QColor(255, 255, 255, 70));
    light.setColorAt(1.0, QColor(0, 0, 0, 60));
    p.fillPath(frame, light);
    p.setPen(QPen(QColor(0, 0, 0, 180), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.fillRect(window, QColor(0, 0, 0));

    DisplayWindow(p, d.trackBox, "SONGS");
    DisplayWindow(p, d.timeBox, "TIME");
    TitleWindow(p, d);
}

void TubeNiche(QPainter& p, double x, double y, double w, double h) {
    const QRectF niche(x + 2, y - 2, w - 4, h + 4);
    QPainterPath path;
    path.addRoundedRect(niche, 12, 12);
    QLinearGradient g(niche.topLeft(), niche.topRight());
    g.setColorAt(0.0, QColor(20, 4, 4));
    g.setColorAt(0.5, QColor(70, 16, 10));
    g.setColorAt(1.0, QColor(20, 4, 4));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 200, 170, 90), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void ControlRail(QPainter& p, const SkinDesign& d) {
    const double left = d.bubbleX + d.bubbleFrameW + 1;
    const double right = d.bubbleX + d.bubbleMirror - d.bubbleFrameW - 1;
    const QRectF rail(left, 209, right - left, 33);
    QPainterPath path;
    path.addRoundedRect(rail, 6, 6);
    SoftShadow(p, path, QPointF(0, 2), 3, QColor(0, 0, 0), 140);
    QLinearGradient g(rail.topLeft(), rail.bottomLeft());
    g.setColorAt(0.0, QColor(110, 24, 18));
    g.setColorAt(0.5, QColor(64, 12, 10));
    g.setColorAt(1.0, QColor(36, 6, 6));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 226, 200, 170), 1.2));
    p.drawLine(QPointF(rail.left() + 6, rail.top() + 1), QPointF(rail.right() - 6, rail.top() + 1));
    p.setPen(QPen(QColor(0, 0, 0, 180), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    Socket(p, d.formatLamp, 13.2);
    Socket(p, d.up, 13.2);
}

void CardPanel(QPainter& p, const SkinDesign& d, const Theme& theme) {
    const QRectF cards(d.gridX, d.gridY, (d.gridColumns - 1) * d.gridPitchX + d.cardW,
                       (d.gridRows - 1) * d.gridPitchY + d.cardH);
    const QRectF frameBox = cards.adjusted(-4, -3, 4, 4);
    QPainterPath frame;
    frame.addRoundedRect(frameBox, 5, 5);
    SoftShadow(p, frame, QPointF(0, 2), 3, QColor(0, 0, 0), 150);
    FillChromeHorizontal(p, frame, frameBox);
    QLinearGradient shade(frameBox.topLeft(), frameBox.bottomLeft());
    shade.setColorAt(0.0, QColor(255, 255, 255, 40));
    shade.setColorAt(1.0, QColor(40, 0, 0, 90));
    p.fillPath(frame, shade);
    p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    // The panel must be one flat colour: the cards' corners show it.
    p.fillRect(cards.adjusted(-1, -1, 1, 1), theme.cardPanel.darker(150));
    p.fillRect(cards, theme.cardPanel);
}

}  // namespace

QImage ClassicFaceBase(const SkinDesign& d) {
    const Theme theme = ClassicTheme();
    QImage image = NewCanvas(450, 510);
    QPainter p(&image);
    Prepare(p);
    const QPainterPath outline = Outline(d);
    Cabinet(p, d, outline);
    Arch(p, d);
    Interior(p, d);
    TubeNiche(p, d.bubbleX, d.bubbleY, d.bubbleFrameW, d.bubbleFrameH);
    TubeNiche(p, d.bubbleX + d.bubbleMirror - d.bubbleFrameW, d.bubbleY, d.bubbleFrameW,
              d.bubbleFrameH);
    ControlRail(p, d);
    CardPanel(p, d, theme);
    p.end();
    EaseTheRightRimIntoItsTube(image, d);
    return image;
}

}  // namespace art
