#pragma once
// A shaped top-level window cut out of the desktop by transparency.
//
// Where the desktop composites windows (Wayland always; X11 while a
// compositing manager owns the _NET_WM_CM_S<screen> selection) a window can
// carry an alpha channel, and the compositor blends it over what lies
// below. A shaped window then needs no hard cut: every pixel outside its
// outline is fully transparent, and the pixels its edge crosses are as
// opaque as the share of them the outline covers, so the edge is smooth at
// every screen scale. The coverage is drawn from the outline's figures
// (ellipses and rectangles in skin pixels) at the window's own device
// resolution, not from a region rounded to whole pixels.
//
// Clicks still follow the outline: on X11 the window's input shape is the
// pixels at least half covered (clicks elsewhere go to the windows below),
// and its bounding shape the pixels covered at all, so that the window
// stays shaped should the compositor go away while it is shown (the
// half-covered edge then shows a darker fringe of one pixel). On Wayland the
// input region does the same.
//
// Whether a window is translucent is decided once, before its native window
// is made (a window's visual is chosen then and cannot change); a
// compositor that starts or stops later changes nothing for a window
// already made. Without a compositor the window keeps its X shape.
//
// Runs on the user-interface thread.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <vector>

class QPainter;
class QWidget;

namespace platform {

// One figure of an outline, in skin pixels: a rectangle covering its box,
// or the ellipse inscribed in it.
struct OutlineFigure {
    QRect box;
    bool ellipse = false;
};

// Whether the desktop blends windows with their alpha channel: on Wayland
// always, on X11 when a compositing manager runs for the display's default
// screen. False on every other platform (offscreen, for example).
bool DesktopComposites();

// The outline's coverage of each device pixel of a window of `size` skin
// pixels at device pixel ratio `ratio`: a premultiplied ARGB image of the
// window's device pixels, white where the outline covers a pixel wholly,
// transparent outside it, and partly opaque along the edge. It carries
// `ratio` as its device pixel ratio.
QImage OutlineCoverage(const std::vector<OutlineFigure>& figures, QSize size, qreal ratio);

// The device pixels of a coverage image whose alpha is at least `least`
// (1 to 255).
QRegion CoveredPixels(const QImage& coverage, int least);

class TranslucentOutline {
public:
    // Decides for the window, which must not have its native window yet:
    // when the desktop composites it is made translucent (and true is
    // returned); else nothing changes and the caller shapes it as before.
    bool Choose(QWidget& window);
    bool Active() const { return active_; }

    // The outline's figures and the window's size, in skin pixels; taken
    // before the window is shown.
    void SetOutline(std::vector<OutlineFigure> figures, QSize size);

    // Gives the window system the outline for input (and on X11 the
    // bounding shape), at the window's current device pixel ratio. Called as
    // the window is shown; again when its ratio changed (Refresh).
    void Apply(QWidget& window);

    // In a paint of the window, after its picture is drawn opaquely into
    // `rect` (skin pixels): keeps of it only what the outline covers.
    void Cut(QPainter& painter, QWidget& window, const QRect& rect);

private:
    // Makes the coverage anew when the window's ratio is not the one it was
    // made for; true when it did.
    bool Refresh(QWidget& window);

    bool active_ = false;
    std::vector<OutlineFigure> figures_;
    QSize size_;
    QImage coverage_;
    qreal coverageRatio_ = 0;
};

}  // namespace platform
