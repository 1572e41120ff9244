#pragma once
// CJukeboxDlg: the jukebox window. A frameless window in the shape of the
// skin's outline, painted from its screen surface, run modally by the
// application object. It is a view of the jukebox core (core/Jukebox.h):
// its controls, keys and drops call the core's commands, and it draws what
// the core's changes say. It owns the skin, the surfaces and the drawing
// workers for its whole life, and implements what the secondary windows
// need of it (JukeboxHost). Parts of it are objects of their own that it
// owns: the keyboard focus over the face (CardFocus), what assistive
// technology reads of the face (JukeboxFace), the window system's copies of
// the bubbles (BubbleFrames), and the tooltips (JukeboxToolTips.h).
//
// Threads: everything here runs on the user-interface thread except the
// drawing workers, which draw into the surfaces (see skin/workers/Workers.h). The
// browse state is the core's, changed only under its lock, which the page
// drawer holds for a whole page.

#include <QDialog>
#include <QPoint>
#include <QRegion>
#include <memory>
#include <optional>

#include "app/BubbleFrames.h"
#include "app/CardFocus.h"
#include "app/JukeboxFace.h"
#include "core/Jukebox.h"
#include "platform/Surface.h"
#include "platform/WindowOutline.h"
#include "platform/WindowPlacement.h"
#include "skin/SkinLayout.h"
#include "ui/JukeboxHost.h"
#include "ui/JukeboxInput.h"
#include "ui/TransportKeys.h"

namespace skin {
class DrawingWorkers;
}
namespace platform {
class ScreenUpdates;
}

class CJukeboxDlg : public QDialog, public ui::JukeboxHost {
    Q_OBJECT
public:
    explicit CJukeboxDlg(core::Jukebox& jukebox);
    ~CJukeboxDlg() override;

    // Initialises the window and runs its modal loop; the shutdown runs when
    // the loop ends.
    int DoModal();
    // The initialisation alone, for tests that drive the window without
    // running its loop. Does nothing the second time.
    void Initialise();
    // What the shutdown saves (the folder shown and its page, the time
    // display's state, the volume, the window's place), written without a
    // call to the window system, for an end of the process that leaves no
    // room for the shutdown: the connection to the display has broken. The
    // place is the last one the window system gave. Does nothing once the
    // shutdown has run, and the shutdown does nothing after it.
    void SaveWithoutWindowSystem();
    // Brings the jukebox, or the MiniBar while it is shown, to the front.
    void Raise();
    // Ends the program as the close command does, over whatever menu,
    // dialog or MiniBar is open.
    void Quit();

    // JukeboxHost
    core::Commands& Core() override { return jukebox_; }
    QPoint DialogOffset() const override;
    void PauseForMiniBar() override;
    void ResumeAfterMiniBar() override;
    void ApplyAnimationSwitch() override;
    void RunMenuCommand(int command) override;
    void CloseLikeCloseButton() override;
    QWidget* MainWidget() override { return this; }
    CMiniBarDlg* OpenMiniBar() const override { return miniBar_; }
    void SetOpenMiniBar(CMiniBarDlg* bar) override { miniBar_ = bar; }

    // For tests: the skin's layout, the knob's place among it.
    const skin::SkinLayout& Layout() const { return *layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window has no child widgets: Tab goes round the parts of its face.
    bool focusNextPrevChild(bool next) override { return focus_.TabTo(next); }

public slots:
    void done(int result) override;

private:
    void OnInitDialog();
    void Shutdown();
    // Draws what the core's change says, as far as it differs from what the
    // window last showed (JukeboxDlgView.cpp).
    void ShowChanges(const core::NowPlaying& now);
    // TitleHover from where the pointer is; wakes the scroller when inside.
    void HoverAt(QPoint p);
    void DrawPressed(const ui::Hit& hit, int state);
    // Draws the pressed element normal when its release went elsewhere.
    void ForgetLostPress();

    // Beyond the face's own controls (JukeboxShortcuts.cpp, with the keys and
    // the wheel): a whole folder queued from its card. Returns whether it
    // took the press.
    bool QueueFolderClick(QMouseEvent* event);
    // A whole folder queued from card k of the page, as a middle click on it
    // does; false when the card holds no folder on disk.
    bool QueueFolderCard(int k);
    // What a press on a control does, from the mouse, the keyboard or
    // assistive technology (the pressed look is the mouse's own).
    void RunControl(ui::HitTarget target, bool ctrl);

    core::Jukebox& jukebox_;
    // Owned for the whole life of the window.
    std::shared_ptr<skin::SkinLayout> layout_;
    std::shared_ptr<library::BrowseState> browse_;  // the core's
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Surface> screen_;
    std::shared_ptr<platform::ScreenUpdates> updates_;
    app::BubbleFrames bubbleFrames_;
    std::unique_ptr<skin::DrawingWorkers> workers_;
    // What the window last drew of the core's state.
    core::NowPlaying seen_;

    std::optional<ui::Hit> pressed_;
    bool volumeDrag_ = false;
    // The window dragged by its face (by the window manager or by hand).
    platform::WindowDrag windowDrag_;
    // Where the window stood as the close button (or the MiniBar's) began
    // to end it; the place saved at shutdown.
    std::optional<QPoint> placeAtClose_;
    // The window's place as the window system last gave it, whenever it
    // moved or came on the screen.
    std::optional<QPoint> knownPlace_;
    bool shutDown_ = false;
    bool initialised_ = false;
    bool watchingExposure_ = false;
    // The MiniBar while it stands in for this window (it registers itself).
    CMiniBarDlg* miniBar_ = nullptr;
    // The outline in device pixels, when the window system takes it so;
    // empty when the outline is the window's mask.
    QRegion deviceShape_;
    // Active where the desktop composites: the outline is then cut by
    // transparency, and neither the mask nor deviceShape_ is used.
    platform::TranslucentOutline outline_;

    ui::WheelNotches wheel_;
    ui::KeyRepeats keyRepeats_;
    bool wheelOverSlider_ = false;

    // Last, as they hold references to the members above.
    app::CardFocus focus_;
    app::JukeboxFace face_;  // attached to the window for its whole life
};
