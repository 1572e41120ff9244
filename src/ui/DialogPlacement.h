#pragma once
// Where a secondary dialog (the playlist editor, Options, About) opens: at the
// jukebox window's DialogOffset from the top left of its client area. The
// MiniBar stands in for the jukebox window while it is shown, so a dialog
// opened from the bar's menu keeps the default place of a parentless dialog.
//
// Runs on the user-interface thread, as the dialogs it places.

class QWidget;

namespace ui {

class JukeboxHost;

// Places a secondary dialog as it opens: unless the MiniBar is shown, its
// window moves from its default place (the top left of the host's main
// window where the window system shows it, or of the screen when the host
// has no main window) by the host's DialogOffset, at the main window's
// scale. While the MiniBar is shown it keeps the default placement of a
// parentless dialog. Returns whether it was moved.
bool MoveByDialogOffset(QWidget& dialog, JukeboxHost& host);

}  // namespace ui
