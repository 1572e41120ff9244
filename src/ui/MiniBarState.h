#pragma once
// Whether the MiniBar is up, shared by the main window (which draws into the
// MiniBar while it exists) and the secondary dialogs (which open at the
// main window's DialogOffset only while the MiniBar is not shown; see
// DialogPlacement.h).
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

namespace ui {

void SetOpenMiniBar(CMiniBarDlg* miniBar);
CMiniBarDlg* OpenMiniBar();
bool MiniBarShown();

}  // namespace ui
