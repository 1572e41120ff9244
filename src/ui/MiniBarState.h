#pragma once
// Whether the MiniBar is up, shared by the main window (which draws into the
// MiniBar while it exists) and the secondary dialogs (which open at the
// main window's DialogOffset only while the MiniBar is not shown).
//
// OpenMiniBar is set by the MiniBar at the end of its initialisation and
// cleared when its window goes; it is read on the user-interface thread and
// may be read by drawing code on other threads, so it is atomic.
//
// The main window draws into the MiniBar only on the user-interface thread,
// the thread that also ends the bar, so the bar cannot go while it is being
// drawn into and needs no flag that holds it.

#include <atomic>

class CMiniBarDlg;
class QWidget;

namespace ui {

void SetOpenMiniBar(CMiniBarDlg* miniBar);
CMiniBarDlg* OpenMiniBar();
bool MiniBarShown();

// Places a secondary dialog as it opens: unless the MiniBar is shown, its
// window moves from its default place (the top left of the main window's
// client area, or of the screen when there is no main window) by the main
// window's DialogOffset. While the MiniBar is shown it keeps the default
// placement of a parentless dialog. Returns whether it was moved.
bool MoveByDialogOffset(QWidget& dialog);

}  // namespace ui
