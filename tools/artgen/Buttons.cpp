// Round buttons, page arrows, the volume slider and the format lamps. Every
// one is drawn over a crop of the face beneath it; the pressed half is the
// same control pushed in: darker glass, the light from above hidden by the
// bezel, and the symbol one pixel lower.

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

// The classic colours. darkChrome also picks the light chrome stops in BezelBrush and VolumeKnob
// and the fixed cream ticks in VolumeTrack, so this flag changes more than the colours listed
// here.
Theme ClassicTheme() {
    Theme t;
    t.capTop = QColor(214, 46, 44);
    t.capBottom = QColor(86, 6, 10);
    t.symbol = QColor(255, 246, 228);
    // Alpha zero turns the glow off: DrawSymbol tests the alpha and then skips Glow altogether.
    t.symbolGlow = QColor(0, 0, 0, 0);
    t.darkChrome = false;
    t.cardTop = QColor(78, 78, 84);
    t.cardBottom = QColor(46, 46, 52);
    t.cardEdge = QColor(168, 168, 176);
    t.cardPanel = QColor(22, 16, 16);
    t.liquidTop = QColor(255, 196, 70);
    t.liquidBottom = QColor(222, 64, 24);
    t.bubble = QColor(255, 246, 214);
    t.accent = QColor(255, 196, 90);
    return t;
}

// The neon colours. The same drawing code serves both themes; darkChrome and the visible
// symbolGlow are what send it down its other branches.
Theme NeonTheme() {
    Theme t;
    t.capTop = QColor(40, 52, 92);
    t.capBottom = QColor(6, 8, 22);
    t.symbol = QColor(150, 255, 250);
    t.symbolGlow = QColor(0, 230, 255, 150);
    t.darkChrome = true;
    t.cardTop = QColor(30, 24, 56);
    t.cardBottom = QColor(12, 10, 30);
    t.cardEdge = QColor(255, 70, 210);
    t.cardPanel = QColor(6, 6, 16);
    t.liquidTop = QColor(90, 255, 230);
    t.liquidBottom = QColor(150, 40, 255);
    t.bubble = QColor(230, 255, 255);
    t.accent = QColor(255, 70, 210);
    return t;
}

namespace {

// A vertical chrome gradient whose close middle stops make a sharp horizon. Pressing changes only
// the end stops: the top darkens and the bottom brightens, so the light seems to leave the upper
// edge. The stops are spread over box, so it must be the bounds of the shape being filled.
QBrush BezelBrush(const QRectF& box, const Theme& theme, bool pressed) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    if (theme.darkChrome) {
        g.setColorAt(0.0, pressed ? QColor(60, 64, 78) : QColor(150, 156, 176));
        g.setColorAt(0.45, QColor(62, 66, 82));
        g.setColorAt(0.55, QColor(24, 26, 34));
        g.setColorAt(1.0, pressed ? QColor(120, 126, 146) : QColor(90, 96, 116));
    } else {
        g.setColorAt(0.0, pressed ? QColor(150, 150, 156) : QColor(255, 255, 255));
        g.setColorAt(0.40, QColor(190, 194, 204));
        g.setColorAt(0.52, QColor(92, 88, 92));
        g.setColorAt(0.70, QColor(200, 182, 170));
        g.setColorAt(1.0, pressed ? QColor(250, 240, 230) : QColor(150, 136, 130));
    }
    return g;
}

// The symbol of a button as a filled path in a 24 x 24 box centred at 12, 12.
QPainterPath SymbolPath(Symbol symbol) {
    QPainterPath path;
    // x0 is the flat side and x1 the tip, so x1 smaller than x0 points the triangle left.
    // addPolygon leaves the outline open, hence the closeSubpath.
    auto triangle = [&path](double x0, double x1, double cy, double half) {
        QPolygonF t;
        t << QPointF(x0, cy - half) << QPointF(x1, cy) << QPointF(x0, cy + half);
        path.addPolygon(t);
        path.closeSubpath();
    };
    // DrawSymbol only fills paths, so a line has to be turned into the outline of its stroke
    // first.
    auto stroke = [&path](const QPainterPath& line, double width) {
        QPainterPathStroker s;
        s.setWidth(width);
        s.setCapStyle(Qt::RoundCap);
        s.setJoinStyle(Qt::RoundJoin);
        path.addPath(s.createStroke(line));
    };
    switch (symbol) {
        case Symbol::Play:
            // The box of this triangle is centred at 13, but its centre of gravity lies at 9.4 +
            // 7.2 / 3 = 11.8, which is what makes it look centred on 12.
            triangle(9.4, 16.6, 12, 4.4);
            break;
        case Symbol::Next:
            triangle(6.8, 12.0, 12, 4.0);
            triangle(12.0, 17.2, 12, 4.0);
            break;
        case Symbol::Previous:
            // Next mirrored about x = 12: 24 - 6.8 = 17.2. Change both cases together.
            triangle(17.2, 12.0, 12, 4.0);
            triangle(12.0, 6.8, 12, 4.0);
            break;
        case Symbol::Pause:
            // The bars run from 8.2 to 11.1 and from 12.9 to 15.8, symmetrical about 12 and with
            // the same outer edges as the Stop square.
            path.addRoundedRect(QRectF(8.2, 7.6, 2.9, 8.8), 0.6, 0.6);
            path.addRoundedRect(QRectF(12.9, 7.6, 2.9, 8.8), 0.6, 0.6);
            break;
        case Symbol::Stop:
            path.addRoundedRect(QRectF(8.2, 8.2, 7.6, 7.6), 1.0, 1.0);
            break;
        case Symbol::Minimise:
            path.addRoundedRect(QRectF(7.6, 13.4, 8.8, 2.6), 1.0, 1.0);
            break;
        case Symbol::Close: {
            QPainterPath line;
            line.moveTo(8.6, 8.6);
            line.lineTo(15.4, 15.4);
            line.moveTo(15.4, 8.6);
            line.lineTo(8.6, 15.4);
            stroke(line, 2.3);
            break;
        }
        case Symbol::Options: {
            QPainterPath ring;
            ring.addEllipse(QPointF(12, 12), 4.9, 4.9);
            ring.addEllipse(QPointF(12, 12), 2.5, 2.5);
            // Under the odd-even rule, which is also the default of a QPainterPath, the inner
            // circle cuts a hole and leaves a band 4.9 - 2.5 = 2.4 wide.
            ring.setFillRule(Qt::OddEvenFill);
            path.addPath(ring);
            break;
        }
        case Symbol::Help: {
            QFont f = PixelFont("Liberation Sans", 13, true);
            // The glyph is placed at the origin and then moved by the centre of its real outline,
            // so it sits at 12, 12 whatever the font's bearings and baseline are.
            path.addText(0, 0, f, "?");
            const QRectF b = path.boundingRect();
            path.translate(12 - b.center().x(), 12 - b.center().y());
            break;
        }
        case Symbol::Up: {
            // A return arrow: down from the top right, then left to the head.
            QPainterPath line;
            line.moveTo(15.6, 7.4);
            line.lineTo(15.6, 13.2);
            line.lineTo(10.4, 13.2);
            stroke(line, 2.2);
            triangle(10.6, 6.4, 13.2, 3.6);
            break;
        }
        case Symbol::Restore: {
            QPainterPath frame;
            frame.addRect(QRectF(7.6, 8.0, 8.8, 8.0));
            QPainterPathStroker s;
            s.setWidth(1.6);
            path.addPath(s.createStroke(frame));
            path.addRect(QRectF(7.6, 7.2, 8.8, 2.6));
            break;
        }
    }
    return path.simplified();
}

// Paints from back to front: glow, drop shadow, symbol. The path must already be in the painter's
// coordinates; only the small shift of the pressed state is added here.
void DrawSymbol(QPainter& p, const QPainterPath& symbol, const Theme& theme, bool pressed) {
    const QPointF shift = pressed ? QPointF(0.4, 0.8) : QPointF(0, 0);
    const QPainterPath path = symbol.translated(shift);
    if (theme.symbolGlow.alpha() > 0) {
        QColor glow = theme.symbolGlow;
        // A pressed symbol glows half as strongly: the neon alpha of 150 becomes 75.
        if (pressed)
            glow.setAlpha(glow.alpha() / 2);
        Glow(p, path, glow, 3.0, 3);
    }
    // The shadow goes down before the symbol, so only the part that sticks out below it stays
    // visible.
    p.fillPath(path.translated(0, 0.9), QColor(0, 0, 0, pressed ? 90 : 140));
    QColor c = theme.symbol;
    if (pressed)
        c = Mix(c, theme.capBottom, 0.25);
    p.fillPath(path, c);
}

// Builds one state from back to front: shadow, bezel, cap, shading or sheen, symbol. The symbol is
// not moved to centre, so a path from SymbolPath fits only when centre is 12, 12. The radius must
// be greater than 3, or no cap is left.
void DrawRoundButtonState(QPainter& p, QPointF centre, double radius, const QPainterPath& symbol,
                          const Theme& theme, bool pressed) {
    QPainterPath outer;
    outer.addEllipse(centre, radius, radius);
    SoftShadow(p, outer, QPointF(0, 1.0), 2, QColor(0, 0, 0), 110);
    const QRectF outerBox(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(20, 14, 14, 200), 0.8));
    p.setBrush(BezelBrush(outerBox, theme, pressed));
    p.drawEllipse(outerBox);

    const double capR = radius - 3.0;
    const QRectF capBox(centre.x() - capR, centre.y() - capR, 2 * capR, 2 * capR);
    // The bright spot lies up and to the left. Its offset is 0.57 capR long, so the farthest point
    // of the cap is 1.57 capR away, just inside the gradient's 1.6; the last stop is therefore
    // almost reached at the lower right edge.
    QRadialGradient cap(centre + QPointF(-capR * 0.35, -capR * 0.45), capR * 1.6);
    QColor top = pressed ? Mix(theme.capTop, theme.capBottom, 0.45) : theme.capTop;
    // A factor of 100 leaves a QColor as it is, so a pressed cap loses its highlight and a
    // released one is not darkened at the rim.
    cap.setColorAt(0.0, top.lighter(pressed ? 100 : 125));
    cap.setColorAt(0.55, Mix(top, theme.capBottom, 0.55));
    cap.setColorAt(1.0, theme.capBottom.darker(pressed ? 140 : 100));
    p.setPen(QPen(QColor(0, 0, 0, 170), 0.8));
    p.setBrush(cap);
    p.drawEllipse(capBox);
    if (pressed) {
        // The bezel's own shadow falls onto the sunken cap.
        QLinearGradient inner(capBox.topLeft(), capBox.bottomLeft());
        inner.setColorAt(0.0, QColor(0, 0, 0, 150));
        // Below 45 per cent of the height the gradient goes on with this clear last stop, so the
        // lower cap keeps its colour.
        inner.setColorAt(0.45, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(inner);
        p.drawEllipse(capBox);
    } else {
        GlassSheen(p, capBox.adjusted(1, 0.5, -1, 0), 120);
    }
    DrawSymbol(p, symbol, theme, pressed);
}

// Two copies of background side by side, with draw(painter, pressed) run on each.
QImage TwoStates(const QImage& background, const std::function<void(QPainter&, bool)>& draw) {
    // Frame 0 is the released state and frame 1 the pressed one.
    return Frames(background, 2, [&](QPainter& p, int f) { draw(p, f == 1); });
}

}  // namespace

// The symbol's path is built once and used for both states. Centre and radius are fixed for a 24 x
// 24 control, leaving 0.7 pixels around the bezel; the size of background is not consulted.
QImage RoundButton(const QImage& background, Symbol symbol, const Theme& theme) {
    const QPainterPath path = SymbolPath(symbol);
    return TwoStates(background, [&](QPainter& p, bool pressed) {
        DrawRoundButtonState(p, QPointF(12, 12), 11.3, path, theme, pressed);
    });
}

// The bezel and glass follow the size of background, but the arrow is always 25 pixels long and 13
// high, so a smaller control needs a smaller arrow too.
QImage ArrowButton(const QImage& background, bool pointsLeft, const Theme& theme) {
    const double w = Width(background);
    const double h = Height(background);
    return TwoStates(background, [&](QPainter& p, bool pressed) {
        // Half a pixel more is left free at the bottom than at the top, on the side where the
        // shadow falls.
        const QRectF outer(1.0, 1.0, w - 2.0, h - 2.5);
        QPainterPath body;
        // A corner radius of half the height turns both ends into half circles; the glass below
        // does the same with its own height, so the chrome stays evenly wide around it.
        body.addRoundedRect(outer, outer.height() / 2, outer.height() / 2);
        SoftShadow(p, body, QPointF(0, 1.0), 2, QColor(0, 0, 0), 120);
        p.setPen(QPen(QColor(20, 14, 14, 210), 0.8));
        p.setBrush(BezelBrush(outer, theme, pressed));
        p.drawPath(body);

        const QRectF glass = outer.adjusted(3.0, 3.0, -3.0, -3.0);
        QPainterPath inner;
        inner.addRoundedRect(glass, glass.height() / 2, glass.height() / 2);
        QLinearGradient g(glass.topLeft(), glass.bottomLeft());
        const QColor top = pressed ? Mix(theme.capTop, theme.capBottom, 0.5) : theme.capTop;
        g.setColorAt(0.0, top.lighter(pressed ? 100 : 120));
        g.setColorAt(0.5, Mix(top, theme.capBottom, 0.5));
        g.setColorAt(1.0, theme.capBottom);
        p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
        p.setBrush(g);
        p.drawPath(inner);
        if (pressed) {
            QLinearGradient shade(glass.topLeft(), glass.bottomLeft());
            shade.setColorAt(0.0, QColor(0, 0, 0, 150));
            shade.setColorAt(0.5, QColor(0, 0, 0, 0));
            p.fillPath(inner, shade);
        } else {
            GlassSheen(p, glass.adjusted(4, 0, -4, 0), 110);
        }

        // A broad arrow: a head and a short shaft, centred on the glass.
        const double cx = w / 2, cy = h / 2 - 0.5;
        // dir mirrors every x offset about cx. With cx = 40 a left arrow has its tip at 27, the
        // back of its head at 37 and the end of its shaft at 52.
        const double dir = pointsLeft ? -1.0 : 1.0;
        QPolygonF arrow;
        arrow << QPointF(cx + dir * 13, cy) << QPointF(cx + dir * 3, cy - 6.5)
              << QPointF(cx + dir * 3, cy - 2.6) << QPointF(cx - dir * 12, cy - 2.6)
              << QPointF(cx - dir * 12, cy + 2.6) << QPointF(cx + dir * 3, cy + 2.6)
              << QPointF(cx + dir * 3, cy + 6.5);
        QPainterPath symbol;
        symbol.addPolygon(arrow);
        symbol.closeSubpath();
        DrawSymbol(p, symbol, theme, pressed);
    });
}

// Works on a converted copy, so background stays unchanged. The result is a single picture without
// a pressed half; the ticks come first, then the groove, then its coloured filling.
QImage VolumeTrack(const QImage& background, const Theme& theme) {
    QImage image = background.convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    Prepare(p);
    const double w = Width(image);
    const double h = Height(image);
    // A wedge of ticks that grows to the right says "louder" without words.
    for (int i = 0; i <= 12; ++i) {
        const double x = 4.5 + i * (w - 9.0) / 12.0;
        const double len = 2.0 + i * 0.45;
        QColor c = theme.darkChrome ? Mix(theme.accent, QColor(255, 255, 255), 0.2)
                                    : QColor(255, 226, 170);
        c.setAlpha(200);
        p.setPen(QPen(c, 1.0));
        p.drawLine(QPointF(x, h - 2.0), QPointF(x, h - 2.0 - len));
    }
    // The groove the knob runs in.
    const QRectF groove(2.0, 7.0, w - 4.0, 5.0);
    QPainterPath slot;
    slot.addRoundedRect(groove, 2.5, 2.5);
    // Dark above and lighter below, the reverse of a raised part, makes the slot look sunken.
    QLinearGradient g(groove.topLeft(), groove.bottomLeft());
    g.setColorAt(0.0, QColor(0, 0, 0));
    g.setColorAt(1.0, QColor(60, 56, 60));
    p.setPen(QPen(QColor(255, 255, 255, 90), 0.8));
    p.setBrush(g);
    p.drawPath(slot);
    QLinearGradient fill(groove.topLeft(), groove.topRight());
    QColor a = theme.darkChrome ? theme.liquidBottom : theme.liquidBottom;
    QColor b = theme.darkChrome ? theme.liquidTop : theme.liquidTop;
    // The filling grows more opaque from left to right, in step with the ticks.
    a.setAlpha(150);
    b.setAlpha(220);
    fill.setColorAt(0.0, a);
    fill.setColorAt(1.0, b);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The inset leaves a strip 5.0 - 2 * 1.6 = 1.8 pixels high, with the dark groove showing
    // around it.
    p.drawRoundedRect(groove.adjusted(1.2, 1.6, -1.2, -1.6), 1.0, 1.0);
    return image;
}

// No crop of the face is passed in, so the canvas colour is what shows at the knob's rounded
// corners.
QImage VolumeKnob(int width, int height, const Theme& theme) {
    QImage image =
        NewCanvas(width, height, theme.darkChrome ? QColor(20, 22, 30) : QColor(60, 50, 50));
    QPainter p(&image);
    Prepare(p);
    // The half pixel inset puts the one pixel outline exactly on the outermost row and column of
    // pixels.
    const QRectF box(0.5, 0.5, width - 1.0, height - 1.0);
    // The gradient runs across the knob with its brightest stop left of the middle, which makes it
    // look like an upright rounded bar.
    QLinearGradient g(box.topLeft(), box.topRight());
    if (theme.darkChrome) {
        g.setColorAt(0.0, QColor(70, 76, 96));
        g.setColorAt(0.35, QColor(190, 196, 216));
        g.setColorAt(1.0, QColor(40, 44, 60));
    } else {
        g.setColorAt(0.0, QColor(150, 146, 150));
        g.setColorAt(0.35, QColor(255, 255, 255));
        g.setColorAt(0.7, QColor(180, 176, 180));
        g.setColorAt(1.0, QColor(96, 88, 90));
    }
    p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(box, 1.5, 1.5);
    p.setPen(QPen(theme.darkChrome ? theme.accent : QColor(200, 30, 30), 1.2));
    p.drawLine(QPointF(width / 2.0, 3.0), QPointF(width / 2.0, height - 3.0));
    return image;
}

// One colour for each frame of FormatLamps. Index 0 and any index outside 0 to 8 give black, so -1
// and 9 are harmless to the table.
QColor LampColour(int index) {
    static const QColor colours[9] = {
        QColor(0, 0, 0),       QColor(255, 0, 0),   QColor(0, 200, 0),
        QColor(0, 0, 255),     QColor(255, 165, 0), QColor(46, 139, 87),
        QColor(175, 238, 238), QColor(255, 255, 0), QColor(128, 0, 128)};
    return colours[index < 0 || index > 8 ? 0 : index];
}

// The frame number is the index for LampColour, so the count of 9 must match its table. Frame 0 is
// the unlit lamp and ignores that colour. The theme affects only the bezel, which has the same
// radius as in RoundButton.
QImage FormatLamps(const QImage& background, const Theme& theme) {
    return Frames(background, 9, [&](QPainter& p, int f) {
        const QPointF c(12, 12);
        QPainterPath rim;
        rim.addEllipse(c, 11.3, 11.3);
        SoftShadow(p, rim, QPointF(0, 1.0), 2, QColor(0, 0, 0), 110);
        const QRectF rimBox(0.7, 0.7, 22.6, 22.6);
        p.setPen(QPen(QColor(20, 14, 14, 200), 0.8));
        p.setBrush(BezelBrush(rimBox, theme, false));
        p.drawEllipse(rimBox);

        const QRectF globe(3.6, 3.6, 16.8, 16.8);
        const bool lit = f != 0;
        const QColor colour = LampColour(f);
        // The radius is half of the globe's 16.8, so the last stop falls exactly on the rim.
        QRadialGradient g(c, 8.4);
        if (lit) {
            // The centre carries the lamp's own colour; the glass darkens to its rim.
            g.setColorAt(0.0, colour);
            g.setColorAt(0.45, colour);
            // darker(260) divides the brightness by 2.6: a full 255 falls to about 98.
            g.setColorAt(1.0, colour.darker(260));
        } else {
            g.setColorAt(0.0, QColor(34, 32, 36));
            g.setColorAt(1.0, QColor(6, 6, 8));
        }
        p.setPen(QPen(QColor(0, 0, 0, 200), 0.8));
        p.setBrush(g);
        p.drawEllipse(globe);
        // A small hot spot of reflected light, kept off the centre.
        QRadialGradient spot(QPointF(9.0, 8.2), 3.4);
        // Unlit glass still reflects, only more weakly.
        spot.setColorAt(0.0, QColor(255, 255, 255, lit ? 230 : 120));
        spot.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(spot);
        p.drawEllipse(QPointF(9.0, 8.2), 3.4, 3.4);
    });
}

}  // namespace art
