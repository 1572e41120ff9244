// The jukebox window's mouse, keyboard, menu and drop handling: each
// control runs the core's command.
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "app/JukeboxDlg.h"
#include "library/BrowseState.h"
#include "platform/DriveMap.h"
#include "res/Menus.h"
#include "services/HelpViewer.h"
#include "settings/OptionFlags.h"
#include "skin/CardRenderer.h"
#include "skin/Drawing.h"
#include "skin/TextBoxes.h"
#include "skin/workers/Workers.h"
#include "ui/AboutDlg.h"
#include "ui/DropPaths.h"
#include "ui/MiniBarDlg.h"
#include "ui/OptionsDlg.h"
#include "ui/PlaylistDlg.h"

using ui::HitTarget;

void CJukeboxDlg::mousePressEvent(QMouseEvent* event) {
    if (QueueFolderClick(event))
        return;
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    pressed_.reset();
    volumeDrag_ = false;
    ui::Hit hit = ui::HitTest(*layout_, p.x(), p.y());
    auto press = [&](bool remember) {
        DrawPressed(hit, 1);
        if (remember)
            pressed_ = hit;
    };
    // The pressed look first, then what the control does.
    switch (hit.target) {
        case HitTarget::VolumeTrack:
            volumeDrag_ = true;
            jukebox_.SetVolumeDial(p.x());
            break;
        case HitTarget::TimeBox:
            break;
        case HitTarget::CloseButton:
        case HitTarget::MinimiseButton:
            press(false);
            break;
        case HitTarget::OptionsButton:
            pressed_ = hit;
            break;
        case HitTarget::Nothing:
            // With a window manager the system moves the window; without
            // one it follows the pointer by hand until the button is released.
            windowDrag_.Start(*this, event->globalPosition());
            break;
        default:
            press(true);
            break;
    }
    if (hit.target == HitTarget::Card)
        jukebox_.ClickCard(hit.card);
    else if (hit.target != HitTarget::VolumeTrack && hit.target != HitTarget::Nothing)
        RunControl(hit.target, ctrl);
    ForgetLostPress();
}

void CJukeboxDlg::RunControl(HitTarget target, bool ctrl) {
    switch (target) {
        case HitTarget::LeftArrow:
            jukebox_.PageBy(false, ctrl);
            break;
        case HitTarget::RightArrow:
            jukebox_.PageBy(true, ctrl);
            break;
        case HitTarget::TimeBox:
            jukebox_.ToggleTimeDisplay();
            break;
        case HitTarget::CloseButton:
            CloseLikeCloseButton();
            break;
        case HitTarget::MinimiseButton:
            showMinimized();
            break;
        case HitTarget::PreviousButton:
            jukebox_.Previous(true);
            break;
        case HitTarget::PlayButton:
            jukebox_.Play(true);
            break;
        case HitTarget::PauseButton:
            jukebox_.Pause();
            break;
        case HitTarget::StopButton:
            jukebox_.Stop();
            break;
        case HitTarget::NextButton:
            jukebox_.Next(true);
            break;
        case HitTarget::HelpButton:
            services::ShowHelpTopic();
            break;
        case HitTarget::OptionsButton:
            RunMenuCommand(res::ID_OPTIONS);
            break;
        case HitTarget::UpButton:
            jukebox_.GoUp();
            break;
        default:
            break;  // the cards and the slider have actions of their own
    }
}

void CJukeboxDlg::ForgetLostPress() {
    // A message box or dialog opened by the press (or while the button was
    // held) takes the release for itself, and the window never hears of it.
    // Once the button is up again the press is over, so its pressed look is
    // taken back here as the release would have done.
    if (!pressed_ || (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    DrawPressed(*pressed_, 0);
    pressed_.reset();
}

void CJukeboxDlg::changeEvent(QEvent* event) {
    // The close and minimise buttons are left drawn pressed when they
    // minimise the window; when it comes back they show the back buffer's
    // picture again, their normal look.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)) {
        for (const skin::SkinElement* e : {&layout_->minimiseButton, &layout_->closeButton})
            skin::CopyRect(*backBuffer_, *screen_, QRect(e->x, e->y, e->width, e->height));
    }
    QDialog::changeEvent(event);
}

void CJukeboxDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_) {
        DrawPressed(*pressed_, 0);
        pressed_.reset();
    } else {
        volumeDrag_ = false;
    }
    windowDrag_.Stop();
    // A drag of the slider or of the window may end over the strip, where
    // its moves did not count as hovering.
    HoverAt(event->position().toPoint());
    QDialog::mouseReleaseEvent(event);
}

void CJukeboxDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (windowDrag_.ByHand()) {
        windowDrag_.Follow(*this, event->globalPosition());
    } else if (volumeDrag_) {
        jukebox_.SetVolumeDial(p.x());
    } else {
        HoverAt(p);
    }
    QDialog::mouseMoveEvent(event);
}

void CJukeboxDlg::HoverAt(QPoint p) {
    if (!workers_)
        return;
    const skin::SkinLayout& l = *layout_;
    long long right = static_cast<long long>(l.titleStripX) + l.titleStripW;
    long long bottom = static_cast<long long>(l.titleStripY) + workers_->TitleLineHeight();
    bool inside = l.titleStripX < p.x() && p.x() < right && l.titleStripY < p.y() && p.y() < bottom;
    workers_->SetTitleHover(inside);
    if (inside)
        workers_->WakeTitleScroller();
}

void CJukeboxDlg::leaveEvent(QEvent* event) {
    // A pointer that leaves the window has left the strip too; no move
    // inside the window will come to say so.
    if (workers_)
        workers_->SetTitleHover(false);
    QDialog::leaveEvent(event);
}

void CJukeboxDlg::DrawPressed(const ui::Hit& hit, int state) {
    const skin::SkinLayout& l = *layout_;
    if (hit.target == HitTarget::Card) {
        std::lock_guard lock(browse_->lock);
        skin::DrawCard(*screen_, l, *browse_, hit.card, state,
                       settings::options::ReplaceUnderscores());
        return;
    }
    // The slider and the time box have no pressed look.
    if (hit.target == HitTarget::VolumeTrack)
        return;
    if (const skin::SkinElement* e = ui::ElementFor(l, hit.target))
        skin::DrawElement(*screen_, *e, state);
}

void CJukeboxDlg::keyReleaseEvent(QKeyEvent* event) {
    keyRepeats_.Released(*event);
    QDialog::keyReleaseEvent(event);
}

void CJukeboxDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key on a focused card queues its folder, as a middle click.
    if (event->reason() == QContextMenuEvent::Keyboard && focus_.OnCards()) {
        QueueFolderCard(focus_.Card());
        return;
    }
    QMenu menu;
    res::FillContextMenu(menu, false, jukebox_.Now().shuffle);
    int command = res::CommandOf(menu.exec(event->globalPos()));
    if (command)
        RunMenuCommand(command);
}

void CJukeboxDlg::RunMenuCommand(int command) {
    switch (command) {
        case res::ID_ABOUT: {
            ui::CAboutDlg dlg(*this);
            dlg.exec();
            break;
        }
        case res::ID_OPTIONS: {
            {
                ui::COptionsDlg dlg(*this);
                dlg.exec();
            }
            workers_->ApplyAnimationSwitch();
            break;
        }
        case res::ID_EDIT_PLAYLIST: {
            ui::CPlaylistDlg dlg(*this);
            dlg.exec();
            break;
        }
        case res::ID_MINIBAR:
            ui::ToggleMiniBar(*this);
            break;
        case res::ID_SHUFFLE:
            jukebox_.SetShuffle(!jukebox_.Now().shuffle);
            break;
        default:
            break;
    }
}

void CJukeboxDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CJukeboxDlg::dropEvent(QDropEvent* event) {
    // Each local file or folder, in the order the file manager gives them.
    jukebox_.OpenPaths(ui::LocalPathsOf(*event->mimeData()));
    event->acceptProposedAction();
}
