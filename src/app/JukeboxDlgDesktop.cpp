// What the desktop asks of the jukebox window, through the core: coming to
// the front, and ending the program over whatever is open.
#include <QApplication>
#include <QWindow>

#include "app/JukeboxDlg.h"
#include "ui/MiniBarDlg.h"

void CJukeboxDlg::Raise() {
    QWidget* front = this;
    if (CMiniBarDlg* miniBar = OpenMiniBar())
        front = miniBar;
    if (front->isMinimized())
        front->showNormal();
    front->raise();
    front->activateWindow();
    if (QWindow* window = front->windowHandle())
        window->requestActivate();
}

void CJukeboxDlg::Quit() {
    // A menu open over the jukebox or the MiniBar is closed first, as by a
    // click elsewhere; its own loop would otherwise go on waiting for a
    // choice that never comes.
    for (int guard = 0; guard < 16 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
    // Dialogs opened over the jukebox (Options, the editor, About, a message)
    // are closed next, innermost first; each returns to its caller as with
    // Cancel. The MiniBar then ends as its close button ends it, which ends
    // the jukebox with the full shutdown; without it, the jukebox ends as
    // with the close command.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (CMiniBarDlg* bar = qobject_cast<CMiniBarDlg*>(modal)) {
            bar->EndLikeCloseButton();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (CMiniBarDlg* bar = OpenMiniBar()) {
        bar->EndLikeCloseButton();
        return;
    }
    reject();
}
