#pragma once
// Fonts named the way skins name them, and the conversion of the program's
// byte strings into text for drawing.
//
// A skin names a face such as "Arial Bold" and a size in tenths of a point.
// The size is turned into pixels at 96 dots per inch whatever the screen
// says, so that a skin looks the same on every machine, and kept within
// 1 to 500 pixels so that a size of 0 or 100000 still gives a usable font.

#include <QFont>
#include <QString>
#include <string>

#include "skin/SkinLayout.h"

namespace skin {

inline constexpr int kMinFontPixels = 1;
inline constexpr int kMaxFontPixels = 500;

// "Arial Bold" is the family Arial in bold; "Italic" works the same way.
// Common Windows faces map onto the metric-compatible Liberation fonts.
QFont MakeSkinFont(const std::string& face, int tenthsOfPoint);
QFont MakeSkinFont(const SkinFont& font);

// round(tenths * 96 / 720), kept within kMinFontPixels..kMaxFontPixels.
int FontPixelSize(int tenthsOfPoint);

// The family a Windows face name stands for here ("Arial" -> "Liberation Sans").
QString HostFamily(const QString& windowsFamily);

// The colour of a skin font (its components cut to 8 bits).
QColor FontColour(const SkinFont& font);

// Program strings are bytes, shown as UTF-8; invalid sequences show as
// replacement characters rather than being dropped.
QString ToDisplayText(const std::string& bytes);

}  // namespace skin
