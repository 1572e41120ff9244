#pragma once
// The program's built-in pictures, drawn at build time by the generator in
// art/ and compiled in. Ids are the resource numbers the rest of the program
// uses: 130 the jukebox face, 175 the bubble tubes, ..., 222 to 229 the
// MiniBar, 217 the logo, 209 the updates picture, 128 the program icon.

#include <QImage>

namespace res {

// The picture of a resource id; a null image for an unknown id. Every picture
// is Format_RGB32 except the program icon 128 (48 x 48, Format_ARGB32).
QImage BuiltInBitmap(int resourceId);

// The picture of a resource id drawn at a picture scale of 1, 2 or 3 (image
// pixels per skin pixel), carrying the scale as its device pixel ratio. The
// generator draws every picture natively at each scale; a picture missing at
// a scale is the 1x one enlarged by whole pixels. Only the scales asked for
// are ever decoded.
QImage BuiltInBitmapAt(int resourceId, int scale);

// The picture at the scale of the program's finest screen, for the pictures
// of the dialogs (which carry the scale, so a label shows them at their size
// in skin pixels).
QImage BuiltInBitmapForScreens(int resourceId);

// The program icon at 48 or 32 pixels (Format_ARGB32); null for other sizes.
QImage BuiltInIcon(int size);

}  // namespace res
