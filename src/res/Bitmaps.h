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

// The program icon at 48 or 32 pixels (Format_ARGB32); null for other sizes.
QImage BuiltInIcon(int size);

}  // namespace res
