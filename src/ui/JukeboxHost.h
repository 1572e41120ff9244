#pragma once
// What the secondary windows (MiniBar, playlist editor, Options, About) need
// of the main window: the jukebox core it shows, which they command and
// watch as views of their own, and the few things that are the main
// window's (its place for dialogs, its menu commands, its close, the
// animations held while the MiniBar stands in for it). The main window
// implements it and hands itself to each window it opens, as that window's
// constructor argument; a window keeps the reference for its own life only,
// which the main window outlives.

#include <QPoint>

class QWidget;
class CMiniBarDlg;

namespace core {
class Commands;
}

namespace ui {

class JukeboxHost {
public:
    virtual ~JukeboxHost() = default;

    virtual core::Commands& Core() = 0;

    virtual QPoint DialogOffset() const = 0;
    virtual void PauseForMiniBar() = 0;
    virtual void ResumeAfterMiniBar() = 0;
    virtual void ApplyAnimationSwitch() = 0;
    // Context menu commands 32773 Options, 32774 Edit Playlist, 32775 About,
    // 32776 MiniBar, 32777 Shuffle, handled as the main window handles them.
    virtual void RunMenuCommand(int command) = 0;
    // Ends the main window as its close button does (minimised, then the
    // full shutdown).
    virtual void CloseLikeCloseButton() = 0;
    virtual QWidget* MainWidget() = 0;
    // The MiniBar while it is up, else nullptr. The bar registers itself
    // at the end of its initialisation and clears the entry as its window
    // goes; both happen on the user-interface thread, the only one that
    // asks.
    virtual CMiniBarDlg* OpenMiniBar() const = 0;
    virtual void SetOpenMiniBar(CMiniBarDlg* bar) = 0;
};

}  // namespace ui
