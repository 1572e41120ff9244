#pragma once
// The colours of every dialog and message box of the program: a steel-blue
// background with blue text. The main window paints itself wholly from its
// skin and never takes these colours.
//
// Only the window background and the window text change. Edit boxes, list
// boxes and push buttons keep the style's own colours, so typed text and
// lists stay black on white as users expect.

#include <QColor>
#include <QPalette>

class QWidget;

namespace platform {

inline constexpr QRgb DialogBackgroundRgb = 0xFF8E9CAC;  // RGB(142, 156, 172)
inline constexpr QRgb DialogTextRgb = 0xFF0028FA;        // RGB(0, 40, 250)

// The application's palette with the dialog background and text colours put
// into the active and inactive groups (disabled text keeps its grey).
QPalette DialogPalette();

// Gives a dialog window (and, through palette inheritance, its controls)
// the dialog colours.
void ApplyDialogColours(QWidget& window);

}  // namespace platform
