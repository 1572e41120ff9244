#pragma once
// The outline of the main window and the start-up picture of its back
// buffer.
//
// The window is frameless, so its client area is the whole window and the
// outline is built from the client-coordinate figures (the layout keeps
// them in the coordinates of a framed window, 3 pixels across and 26 down).

#include <QRegion>
#include <QSize>
#include <vector>

#include "library/BrowseState.h"
#include "platform/Surface.h"
#include "platform/WindowOutline.h"
#include "skin/SkinLayout.h"

namespace skin {

// The client area of the main window: its dialog template of 490 x 354
// dialog units at 6/4 pixels across and 13/8 down.
inline constexpr QSize kMainClientSize{735, 575};

// The union of the four figures in client coordinates. Rectangles cover
// left up to but excluding right, top up to but excluding bottom; ellipses
// are inscribed in such a box; a figure with left >= right or top >= bottom
// adds nothing. A rectangle whose top lies in an ellipse's upper half, with
// its sides within the ellipse's width and its top corners standing out of
// the ellipse by no more than 2 pixels, is taken from the ellipse's widest
// line down: the arch then runs into the straight sides without a step
// (the built-in body starts at y 201, the arch is widest at y 222).
QRegion BuildWindowShape(const SkinLayout& layout);
// The same outline in the image pixels of a picture scale: each figure with
// its box multiplied by the scale, so that an ellipse is rounded at the
// screen's resolution instead of in steps of whole skin pixels.
QRegion BuildWindowShape(const SkinLayout& layout, int scale);
// The same four figures, rectangles joined to the ellipses as above, for an
// outline drawn at any resolution (a window cut out by transparency,
// platform/WindowOutline.h).
std::vector<platform::OutlineFigure> OutlineFigures(const SkinLayout& layout);

// Paints the start-up picture into the back buffer: MainFace at its offset,
// the controls in their normal look (VolumeKnob at its current x, FormatLamp
// frame 0), then every card of the page in state 0. The caller holds
// state.lock; the back buffer's own lock is taken here for each piece.
void ComposeBackBuffer(Surface& backBuffer, const SkinLayout& layout,
                       const library::BrowseState& state, bool replaceUnderscores);

}  // namespace skin
