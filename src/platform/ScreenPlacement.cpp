/*
 * Keeps a stored window place if some screen still shows part of the window, and otherwise clamps
 * it into the primary area; the shorter overload gathers Qt's screens and delegates to the longer
 * one.
 */
#include "platform/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

QPoint ReachablePlace(QPoint place, QSize size, const QList<QRect>& screens,
                      const QRect& primaryArea) {
    const QRect window(place, size);
    for (const QRect& screen : screens)
        if (screen.intersects(window))
            return place;
    if (screens.isEmpty() || primaryArea.isEmpty())
        return place;
    // QRect's right() is the last column inside, hence the + 1. In an area from 0 to 1919, a
    // 300-wide window stored at 2500 lands at 1620. The inner max keeps clamp's bounds in order
    // for a 2000-wide window, where the limit would be -80.
    const int x = std::clamp(place.x(), primaryArea.left(),
                             std::max(primaryArea.left(), primaryArea.right() + 1 - size.width()));
    const int y = std::clamp(place.y(), primaryArea.top(),
                             std::max(primaryArea.top(), primaryArea.bottom() + 1 - size.height()));
    return {x, y};
}

QPoint ReachablePlace(QPoint place, QSize size) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle makes the other overload keep the place.
    return ReachablePlace(place, size, screens, primary ? primary->availableGeometry() : QRect());
}

}  // namespace platform
