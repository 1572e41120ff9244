#pragma once
// Placing top-level windows at a point of the desktop, in the desktop's own
// pixels, reading where they stand, and cutting their outline at the
// screen's resolution.
//
// Qt's coordinates are divided by the screen's scale and are whole numbers,
// so at a scale of 2 or 3 they can only name every second or third pixel of
// the desktop: a window saved at 301,203 would come back at 302,204. On X11
// the window system itself is asked, which knows every pixel; elsewhere the
// nearest point Qt can name is used.

#include <QPoint>
#include <QRegion>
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

// Whether the window system takes a window's outline in its own pixels (X11
// with the shape extension). Qt's masks are in its scaled coordinates, so at
// a scale of 2 an ellipse would come out in steps of two screen pixels.
bool CanShapeInDevicePixels();

// Gives the top-level window the outline `shape`, in the window's device
// pixels. Called before the window is shown (and again whenever its native
// window may have been made anew); false when the window system cannot.
bool ShapeWindowInDevicePixels(QWidget& window, const QRegion& shape);

}  // namespace platform
