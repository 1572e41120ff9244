// The program's icon for the desktop (menus, docks, file managers) in the
// hicolor sizes. It is the jukebox of the window icon, but each size is laid
// out on its own pixel grid: edges fall on whole pixels, strokes are whole
// pixels wide, and the detail follows the size (two rows of cards and no
// record label at the smallest sizes; bubbles, title lines and a sheen on
// the large ones), so no size is a blurred copy of another.

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "artgen/ArtKit.h"
#include "artgen/Pictures.h"

namespace art {
namespace {

// A length of the 48-unit design at this size, in whole pixels, at least min.
int Px(int size, double units, int min = 1) {
    return std::max(min, static_cast<int>(std::lround(units * size / 48.0)));
}

}  // namespace

QImage DrawDesktopIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Prepare(p);

    const bool small = size <= 24, large = size >= 96;
    // The cabinet: an arch over a box, its sides on whole pixels.
    const int left = Px(size, 5), right = size - Px(size, 5);
    const int top = Px(size, 2, 0), bottom = size - Px(size, 2, 0);
    const int width = right - left;
    const int archHeight = std::min(width, Px(size, 36));
    QPainterPath arch, box;
    arch.addEllipse(QRectF(left, top, width, archHeight));
    box.addRect(QRectF(left, top + archHeight / 2, width, bottom - top - archHeight / 2));
    const QPainterPath body = arch.united(box).simplified();
    QLinearGradient lacquer(QPointF(0, top), QPointF(0, bottom));
    lacquer.setColorAt(0.0, QColor(206, 54, 38));
    lacquer.setColorAt(1.0, QColor(84, 10, 8));
    p.fillPath(body, lacquer);

    // The chrome rim, a whole number of pixels wide, inside the outline.
    QPainterPathStroker rim;
    rim.setWidth(2.0 * Px(size, 1.7));
    FillChrome(p, rim.createStroke(body).intersected(body), QRectF(left, top, width, bottom - top));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 6, 6), size >= 64 ? Px(size, 0.5) : 1));
    p.drawPath(body);

    // The amber window with the record.
    const QRect window(QPoint(Px(size, 15), Px(size, 9)),
                       QPoint(size - Px(size, 15) - 1, Px(size, 25) - 1));
    QPainterPath windowPath;
    const double corner = small ? 1.0 : Px(size, 4);
    windowPath.addRoundedRect(window, corner, corner);
    QRadialGradient glow(QPointF(window.center().x(), window.top() + window.height() * 0.3),
                         window.width());
    glow.setColorAt(0.0, QColor(255, 220, 130));
    glow.setColorAt(1.0, QColor(204, 84, 22));
    p.fillPath(windowPath, glow);
    if (!small) {
        p.setPen(QPen(QColor(232, 232, 238), Px(size, 1.0)));
        p.drawPath(windowPath);
    }
    p.setPen(Qt::NoPen);
    const QPointF disc(window.center().x() + 0.5, window.bottom() - window.height() * 0.3);
    p.setBrush(QColor(20, 20, 22));
    p.drawEllipse(disc, window.width() * 0.38, std::max(1.0, window.height() * 0.17));
    if (!small) {
        p.setBrush(QColor(204, 30, 30));
        p.drawEllipse(disc, window.width() * 0.12, std::max(0.8, window.height() * 0.06));
    }
    if (large) {
        // The changer's arm over the record.
        p.setPen(QPen(QColor(220, 220, 228), Px(size, 0.8)));
        p.drawLine(
            QPointF(window.right() - window.width() * 0.18, window.top() + window.height() * 0.15),
            QPointF(disc.x() + window.width() * 0.1, disc.y() - window.height() * 0.1));
        p.setPen(Qt::NoPen);
    }

    // The bubble tubes either side.
    const int tubeWidth = Px(size, 3.5, 2), tubeTop = Px(size, 22),
              tubeBottom = bottom - Px(size, 4);
    for (int x : {Px(size, 9), size - Px(size, 9) - tubeWidth}) {
        QLinearGradient tube(QPointF(x, 0), QPointF(x + tubeWidth, 0));
        tube.setColorAt(0.0, QColor(255, 196, 64));
        tube.setColorAt(1.0, QColor(222, 72, 20));
        p.setBrush(tube);
        const QRectF r(x, tubeTop, tubeWidth, tubeBottom - tubeTop);
        p.drawRoundedRect(r, small ? 0.0 : tubeWidth / 2.0, small ? 0.0 : tubeWidth / 2.0);
        if (large) {
            p.setBrush(QColor(255, 250, 220, 200));
            for (int b = 0; b < 4; ++b)
                p.drawEllipse(QPointF(x + tubeWidth / 2.0, tubeTop + (b + 0.7) * r.height() / 4.5),
                              tubeWidth * 0.22, tubeWidth * 0.22);
        }
    }

    // The title cards: two columns, three rows (two at the smallest sizes),
    // each card and each gap whole pixels.
    const int rows = small ? 2 : 3;
    const int gridLeft = Px(size, 15), gridRight = size - Px(size, 15);
    const int gridTop = Px(size, 28), gridBottom = bottom - Px(size, 3);
    const int gap = Px(size, 1);
    const int cardWidth = (gridRight - gridLeft - gap) / 2;
    const int cardHeight = std::max(1, (gridBottom - gridTop - (rows - 1) * gap) / rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) {
            const QRect card(gridLeft + c * (cardWidth + gap), gridTop + r * (cardHeight + gap),
                             cardWidth, cardHeight);
            p.fillRect(card, QColor(214, 210, 204));
            if (size >= 64) {
                // A title line on each card, as on a real jukebox.
                p.fillRect(QRect(card.left() + card.width() / 5, card.center().y(),
                                 card.width() * 3 / 5, Px(size, 0.6)),
                           QColor(120, 30, 24));
            }
        }
    if (large)
        GlassSheen(p, QRectF(left + width * 0.15, top + 1, width * 0.7, archHeight * 0.45), 70);
    return image;
}

}  // namespace art
