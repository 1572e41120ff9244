/*
 * Builds the About box from its dialog template, places it by the host's offset and paints the
 * version text over the client area.
 */
#include "ui/AboutDlg.h"

#include <QPainter>

#include "platform/Program.h"
#include "res/Bitmaps.h"
#include "res/Dialogs.h"
#include "ui/DialogPlacement.h"

namespace ui {

CAboutDlg::CAboutDlg(JukeboxHost& host)
    : TemplateDialog(*res::FindDialogTemplate(res::IDD_ABOUT), res::BuiltInBitmapForScreens) {
    setWindowTitle(QStringLiteral("About Quaverly!"));
    // The version is painted; a screen reader reads it here.
    setAccessibleDescription(QString::fromLatin1(platform::program::VersionString));
    MoveByDialogOffset(*this, host);
}

void CAboutDlg::PaintClient(QPainter& painter) {
    // Covers x 24 to 123 and y 6 to 23 of the client area; the text is centred across it and sits
    // at its bottom.
    const QRect versionRect(QPoint(24, 6), QSize(100, 18));
    painter.setClipRect(versionRect);
    painter.setPen(QColor(0, 40, 250));
    painter.setFont(Client()->font());
    painter.drawText(versionRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::fromLatin1(platform::program::VersionString));
}

}  // namespace ui
