#pragma once
// Where top-level windows stand: placing them at a point of the desktop, in
// the desktop's own pixels, reading where they stand, dragging them by their
// face, and cutting their outline at the screen's resolution.
//
// On X11 the window system alone knows where a window stands. Qt's idea of
// it is divided by the screen's scale and whole, so at a scale of 2 or 3 it
// can only name every second or third pixel of the desktop; and it is only
// as fresh as the last notice Qt had. A window manager that places a new
// window, or gives a hidden one back, moves the frame around it and need not
// tell the window, so Qt may go on believing a window stands at 0,0 when it
// stands elsewhere; a place the program sets itself at an exact pixel is not
// Qt's either. Every place is therefore asked of the X server and every move
// goes to it, so that saving a place, opening a dialog beside the jukebox,
// bringing a window back and dragging one all rest on the same answer.
// Elsewhere (no X11 connection) Qt's coordinates are all there is.
//
// A window's place is the top-left of its own area, not of a window
// manager's frame: the program's windows are frameless, and a frame some
// window managers keep around them anyway (a margin for a shadow) is no part
// of what the user sees.
//
// Runs on the user-interface thread.

#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <QSize>

class QWidget;

namespace platform {

// Whether the program can learn and set where its windows stand. Not on
// Wayland, which keeps every window's place to the compositor: there a
// window opens where the compositor puts it, moves only by the
// compositor's own move (WindowDrag), and no place is stored.
bool WindowPlacesKnown();

// Moves the top-level window so that its top-left stands at `desktop`,
// whether or not it is shown and wherever Qt believes it to be.
void PlaceWindowAt(QWidget& window, QPoint desktop);

// Moves the top-level window of `size` (skin pixels) to a stored place in
// desktop pixels; a place from which no screen would show any of it is
// brought onto the primary screen instead (platform/ScreenPlacement.h).
void PlaceWindowAtStored(QWidget& window, QPoint desktop, QSize size);

// Where the top-level window's top-left stands, in desktop pixels, as the
// window system says; a minimised or hidden window keeps the place it had.
QPoint WindowPlaceOnDesktop(const QWidget& window);

// A drag of a top-level window by its face, from the press of the left
// button to its release. With a window manager that moves windows on
// request, the window manager moves it; without one the window follows the
// pointer by hand. Either way the window moves by exactly what the pointer
// moves, in desktop pixels.
class WindowDrag {
public:
    // At the press; `pointer` is the event's global position in Qt's
    // coordinates, used where the window system cannot be asked.
    void Start(QWidget& window, QPointF pointer);
    // At each move of the pointer while the button is held.
    void Follow(QWidget& window, QPointF pointer);
    // At the release.
    void Stop() { byHand_ = false; }
    bool ByHand() const { return byHand_; }

private:
    bool byHand_ = false;
    QPoint startPointer_;  // desktop pixels
    QPoint startPlace_;    // desktop pixels
};

// Whether the window system takes a window's outline in its own pixels (X11
// with the shape extension). Qt's masks are in its scaled coordinates, so at
// a scale of 2 an ellipse would come out in steps of two screen pixels.
bool CanShapeInDevicePixels();

// Gives the top-level window the outline `shape`, in the window's device
// pixels. Called before the window is shown (and again whenever its native
// window may have been made anew); false when the window system cannot.
bool ShapeWindowInDevicePixels(QWidget& window, const QRegion& shape);

}  // namespace platform
