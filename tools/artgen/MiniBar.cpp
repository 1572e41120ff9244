// The MiniBar: a chrome capsule holding the transport buttons, two dark
// ovals for the counter and the clock, and the restore and close buttons at
// its right end. Its buttons are drawn over crops of the capsule, and the
// face carries them in their normal look.

#include <QLinearGradient>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {

namespace {

QImage MiniBarBase() {
    QImage image = NewCanvas(277, 31);
    QPainter p(&image);
    Prepare(p);
    QPainterPath left, middle, right;
    left.addEllipse(QRectF(0, 0, 31, 31));
    middle.addRect(QRectF(15, 0, 247, 31));
    right.addEllipse(QRectF(246, 0, 31, 31));
    const QPainterPath capsule = left.united(middle).united(right);
    FillChrome(p, capsule, QRectF(0, 0, 277, 31));
    p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsule);

    // The burgundy inlay of the cabinet runs along the middle.
    const QRectF inlay(3.5, 3.5, 270, 24);
    QPainterPath band;
    band.addRoundedRect(inlay, 12, 12);
    QLinearGradient g(inlay.topLeft(), inlay.bottomLeft());
    g.setColorAt(0.0, QColor(150, 32, 24));
    g.setColorAt(0.5, QColor(90, 14, 12));
    g.setColorAt(1.0, QColor(44, 6, 6));
    p.fillPath(band, g);
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
    p.drawPath(band);
    p.setPen(QPen(QColor(255, 220, 200, 120), 0.8));
    p.drawLine(QPointF(16, 4.6), QPointF(261, 4.6));

    // Dark ovals behind the two text boxes (8,8 25x15 and 179,8 36x15).
    // The program fills each box with black, square; each oval holds its
    // box whole, corners and all, with room left and right for the digits.
    for (const QRectF& oval : {QRectF(4.5, 5, 32, 21), QRectF(175.5, 5, 43, 21)}) {
        QPainterPath o;
        o.addRoundedRect(oval.adjusted(-1.5, -1.5, 1.5, 1.5), 9, 9);
        p.fillPath(o, QColor(200, 196, 200));
        QPainterPath inner;
        inner.addRoundedRect(oval, 7.5, 7.5);
        p.fillPath(inner, QColor(0, 0, 0));
    }
    return image;
}

}  // namespace

MiniBarSet DrawMiniBar() {
    const Theme theme = ClassicTheme();
    const QImage base = MiniBarBase();
    auto button = [&](int x, Symbol s) { return RoundButton(Crop(base, x, 3, 24, 24), s, theme); };
    MiniBarSet set;
    set.previous = button(39, Symbol::Previous);
    set.play = button(66, Symbol::Play);
    set.pause = button(94, Symbol::Pause);
    set.stop = button(121, Symbol::Stop);
    set.next = button(148, Symbol::Next);
    set.restore = button(221, Symbol::Restore);
    set.close = button(248, Symbol::Close);
    set.face = base;
    const std::pair<int, const QImage*> placed[] = {
        {39, &set.previous}, {66, &set.play},     {94, &set.pause}, {121, &set.stop},
        {148, &set.next},    {221, &set.restore}, {248, &set.close}};
    for (const auto& [x, bitmap] : placed) Blit(set.face, Crop(*bitmap, 0, 0, 24, 24), x, 3);
    return set;
}

}  // namespace art
