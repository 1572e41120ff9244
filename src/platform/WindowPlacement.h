#pragma once
// Placing top-level windows at a point of the desktop, in the desktop's own
// pixels, and reading where they stand.
//
// Qt's coordinates are divided by the screen's scale and are whole numbers,
// so at a scale of 2 or 3 they can only name every second or third pixel of
// the desktop: a window saved at 301,203 would come back at 302,204. On X11
// the window system itself is asked, which knows every pixel; elsewhere the
// nearest point Qt can name is used.

#include <QPoint>
#include <QSize>

class QWidget;

namespace platform {

// Moves the top-level window so that its top-left stands at `desktop`.
void PlaceWindowAt(QWidget& window, QPoint desktop);

// Moves the top-level window of `size` (skin pixels) to a stored place in
// desktop pixels; a place from which no screen would show any of it is
// brought onto the primary screen instead (platform/ScreenPlacement.h).
void PlaceWindowAtStored(QWidget& window, QPoint desktop, QSize size);

// Where the shown top-level window's top-left stands, in desktop pixels.
QPoint WindowPlaceOnDesktop(const QWidget& window);

}  // namespace platform
