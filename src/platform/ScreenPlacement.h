#pragma once
// Where a frameless window goes when it comes back to a stored place. The
// program's windows have no frame to grab and are moved by their face, so a
// window that no screen shows (its monitor unplugged, the resolution
// lowered) could never be reached again. A place from which the window is
// wholly outside every screen is therefore brought onto the primary screen;
// a place from which some of it shows is the user's choice and is kept.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The place for a window of `size` stored at `place`: `place` itself when
// the window there meets any of `screens`; otherwise the nearest place at
// which it lies inside `primaryArea` (its top-left corner when the window is
// larger than the area). With no screens at all the place is kept.
QPoint ReachablePlace(QPoint place, QSize size, const QList<QRect>& screens,
                      const QRect& primaryArea);

// The same against the screens of the running application: their whole
// geometries, and the available area (without panels) of the primary one.
QPoint ReachablePlace(QPoint place, QSize size);

}  // namespace platform
