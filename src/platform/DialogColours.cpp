#include "platform/DialogColours.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QPalette DialogPalette() {
    QPalette palette = QApplication::palette();
    const QColor background = QColor::fromRgb(DialogBackgroundRgb);
    const QColor text = QColor::fromRgb(DialogTextRgb);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, text);
    }
    // A disabled control keeps the style's grey text but sits on the same
    // background as the rest of the dialog.
    palette.setColor(QPalette::Disabled, QPalette::Window, background);
    return palette;
}

void ApplyDialogColours(QWidget& window) {
    window.setPalette(DialogPalette());
    window.setAutoFillBackground(true);
}

}  // namespace platform
