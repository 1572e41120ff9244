#pragma once
// The number displays, the static title and the volume slider of the main
// window: everything drawn into the face besides the cards.
//
// All of these run on the user-interface thread. Each call locks the target
// surface for its drawing and asks for an update afterwards, so the same
// call serves the back buffer and the screen.

#include <QColor>
#include <QFont>
#include <QRect>
#include <string>

#include "platform/Surface.h"
#include "skin/SkinLayout.h"

namespace skin {

// Fills the box with the background, then draws the text on one line,
// horizontally centred and resting on the box's bottom, cut to the box. A
// text wider than the box less a pixel on either side is drawn in the font
// made smaller until it fits.
void DrawTextBox(Surface& target, const QRect& box, const std::string& text, const QFont& font,
                 const QColor& textColour, const QColor& background);

// TimeBox and TrackNumberBox as rectangles (empty when a skin gives sizes
// that do not make one).
QRect TimeBoxRect(const SkinLayout& layout);
QRect TrackNumberBoxRect(const SkinLayout& layout);

// The time text ("%02d:%02d", or five spaces before a song plays) in
// TimeBox with DisplayFont on TitleBackground. The MiniBar's copy is the
// caller's business.
void DrawTimeText(Surface& target, const SkinLayout& layout, const std::string& text);

// "%d" of n, or three spaces when n is 0.
std::string TrackNumberText(int n);
// TrackNumberText(n) in TrackNumberBox with DisplayFont on TitleBackground.
// Returns the text drawn, which the caller hands on to the MiniBar.
std::string DrawTrackNumber(Surface& target, const SkinLayout& layout, int n);

// The now-playing title in the back buffer: the text and three spaces
// measured from TitleStrip's x and y, the rectangle's right edge put at
// x + width, filled two pixels deeper with TitleBackground, and the text
// drawn in it on one line resting on its bottom. Nothing when the strip
// has no width.
void DrawStaticTitle(Surface& target, const SkinLayout& layout, const std::string& text);

// The volume slider. Volumes are hundredths of a decibel, -4000 to 0; the
// knob moves between KnobRange's smallest and largest x.
int ClampKnobX(const SkinLayout& layout, int x);
// -4000 at the smallest x, else (x - smallest) * 2500 / (largest - smallest)
// - 2500 for the clamped x. A range without width gives -4000.
int VolumeForKnobX(const SkinLayout& layout, int x);
// smallest + (largest - smallest) * (volume + 2500) / 2500, clamped.
int KnobXForVolume(const SkinLayout& layout, int volume);
// VolumeTrack, then VolumeKnob at its current x, both in their one state.
void DrawVolumeSlider(Surface& target, const SkinLayout& layout);

}  // namespace skin
