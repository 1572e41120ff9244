// Card faces: the title strips of the jukebox. The program writes the caption
// centred in white across nearly the whole card, so the body stays dark and
// even; a folder's or playlist's word sits small in a tab at the top-left
// corner. The pressed half is the card pushed into the panel.

#include <QLinearGradient>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

void DrawCardState(QPainter& p, double w, double h, const QString& word, QColor wordColour,
                   const Theme& theme, bool pressed) {
    // The corners show the panel the cards lie on, the same at every place.
    const QRectF outer(0.5, 0.5, w - 1.0, h - 1.0);
    QPainterPath body;
    body.addRoundedRect(outer, 4.0, 4.0);

    QLinearGradient edge(outer.topLeft(), outer.bottomLeft());
    edge.setColorAt(0.0, pressed ? theme.cardEdge.darker(170) : theme.cardEdge.lighter(115));
    edge.setColorAt(1.0, pressed ? theme.cardEdge.darker(110) : theme.cardEdge.darker(190));
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawPath(body);

    const QRectF face = outer.adjusted(1.6, 1.6, -1.6, -1.6);
    QPainterPath inner;
    inner.addRoundedRect(face, 3.0, 3.0);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    const QColor top = pressed ? theme.cardTop.darker(135) : theme.cardTop;
    const QColor bottom = pressed ? theme.cardBottom.darker(125) : theme.cardBottom;
    g.setColorAt(0.0, top);
    g.setColorAt(0.5, Mix(top, bottom, 0.6));
    g.setColorAt(1.0, bottom);
    p.setBrush(g);
    p.drawPath(inner);

    if (pressed) {
        // Pushed in: the upper edge of the slot throws a shadow onto the card.
        QLinearGradient shade(face.topLeft(), QPointF(face.left(), face.top() + 9));
        shade.setColorAt(0.0, QColor(0, 0, 0, 150));
        shade.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.fillPath(inner, shade);
        QLinearGradient side(face.topLeft(), QPointF(face.left() + 6, face.top()));
        side.setColorAt(0.0, QColor(0, 0, 0, 110));
        side.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.fillPath(inner, side);
    } else {
        // A thin line of light along the top edge and a faint sheen.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
        p.drawLine(QPointF(face.left() + 3, face.top() + 0.8),
                   QPointF(face.right() - 3, face.top() + 0.8));
        QLinearGradient sheen(face.topLeft(), QPointF(face.left(), face.top() + h * 0.45));
        sheen.setColorAt(0.0, QColor(255, 255, 255, 28));
        sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.fillPath(inner, sheen);
    }
    // Two faint rules along the long edges, as printed on real title strips.
    QColor rule = theme.cardEdge;
    rule.setAlpha(pressed ? 40 : 60);
    p.setPen(QPen(rule, 1.0));
    const double off = pressed ? 0.6 : 0.0;
    p.drawLine(QPointF(face.left() + 4 + off, face.bottom() - 3.5 + off),
               QPointF(face.right() - 4 + off, face.bottom() - 3.5 + off));

    if (!word.isEmpty()) {
        const QFont font = PixelFont("Liberation Sans", 8, true);
        const QFontMetricsF fm(font);
        const double tw = fm.horizontalAdvance(word.toUpper()) + 1.0;
        const QRectF tab(face.left() + off, face.top() + off, tw + 8.0, 10.0);
        QPainterPath tabPath;
        tabPath.addRoundedRect(tab, 2.5, 2.5);
        QColor fill = wordColour;
        fill.setAlpha(pressed ? 120 : 170);
        p.setPen(Qt::NoPen);
        p.fillPath(tabPath, fill.darker(170));
        p.setFont(font);
        p.setPen(pressed ? wordColour.darker(130) : wordColour);
        p.drawText(tab.adjusted(4.0, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, word.toUpper());
    }
}

}  // namespace

QImage CardFace(int width, int height, const QString& word, QColor wordColour, const Theme& theme) {
    const QImage panel = NewCanvas(width, height, theme.cardPanel);
    return Frames(panel, 2, [&](QPainter& p, int f) {
        DrawCardState(p, width, height, word, wordColour, theme, f == 1);
    });
}

}  // namespace art
