#pragma once
// Whether the MiniBar is up, shared by the main window (which draws into the
// MiniBar while it exists) and the secondary dialogs (which open at the
// main window's DialogOffset only while the MiniBar is not shown).
//
// OpenMiniBar is set by the MiniBar at the end of its initialisation and
// cleared when its window goes; it is read on the user-interface thread and
// may be read by drawing code on other threads, so it is atomic.
// MiniBarBusy is set by the main window for the duration of each draw into
// the MiniBar; the MiniBar does not close while it is set.

#include <atomic>

class CMiniBarDlg;
class QWidget;

namespace ui {

void SetOpenMiniBar(CMiniBarDlg* miniBar);
CMiniBarDlg* OpenMiniBar();
bool MiniBarShown();
std::atomic<bool>& MiniBarBusy();

// Places a secondary dialog as it opens: unless the MiniBar is shown, its
// window moves from its default place (the top left of the main window's
// client area, or of the screen when there is no main window) by the main
// window's DialogOffset. While the MiniBar is shown it keeps the default
// placement of a parentless dialog. Returns whether it was moved.
bool MoveByDialogOffset(QWidget& dialog);

}  // namespace ui
