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
#include "library/Browse.h"
#include "library/EntryAction.h"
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
    switch (hit.target) {
        case HitTarget::LeftArrow:
            press(true);
            jukebox_.PageBy(false, ctrl);
            break;
        case HitTarget::RightArrow:
            press(true);
            jukebox_.PageBy(true, ctrl);
            break;
        case HitTarget::VolumeTrack:
            volumeDrag_ = true;
            jukebox_.SetVolumeDial(p.x());
            break;
        case HitTarget::TimeBox:
            jukebox_.ToggleTimeDisplay();
            break;
        case HitTarget::CloseButton:
            press(false);
            CloseLikeCloseButton();
            break;
        case HitTarget::MinimiseButton:
            press(false);
            showMinimized();
            break;
        case HitTarget::PreviousButton:
            press(true);
            jukebox_.Previous(true);
            break;
        case HitTarget::PlayButton:
            press(true);
            jukebox_.Play(true);
            break;
        case HitTarget::PauseButton:
            press(true);
            jukebox_.Pause();
            break;
        case HitTarget::StopButton:
            press(true);
            jukebox_.Stop();
            break;
        case HitTarget::NextButton:
            press(true);
            jukebox_.Next(true);
            break;
        case HitTarget::HelpButton:
            press(true);
            services::ShowHelpTopic();
            break;
        case HitTarget::OptionsButton:
            pressed_ = hit;
            RunMenuCommand(res::ID_OPTIONS);
            break;
        case HitTarget::UpButton:
            press(true);
            jukebox_.GoUp();
            break;
        case HitTarget::Card:
            press(true);
            jukebox_.ClickCard(hit.card);
            break;
        case HitTarget::Nothing:
            // With a window manager the system moves the window; without
            // one it follows the pointer by hand until the button is released.
            windowDrag_.Start(*this, event->globalPosition());
            break;
    }
    ForgetLostPress();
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
    const skin::SkinElement* e = nullptr;
    switch (hit.target) {
        case HitTarget::LeftArrow:
            e = &l.leftArrow;
            break;
        case HitTarget::RightArrow:
            e = &l.rightArrow;
            break;
        case HitTarget::CloseButton:
            e = &l.closeButton;
            break;
        case HitTarget::MinimiseButton:
            e = &l.minimiseButton;
            break;
        case HitTarget::PreviousButton:
            e = &l.previousButton;
            break;
        case HitTarget::PlayButton:
            e = &l.playButton;
            break;
        case HitTarget::PauseButton:
            e = &l.pauseButton;
            break;
        case HitTarget::StopButton:
            e = &l.stopButton;
            break;
        case HitTarget::NextButton:
            e = &l.nextButton;
            break;
        case HitTarget::HelpButton:
            e = &l.helpButton;
            break;
        case HitTarget::OptionsButton:
            e = &l.optionsButton;
            break;
        case HitTarget::UpButton:
            e = &l.upButton;
            break;
        case HitTarget::Card: {
            std::lock_guard lock(browse_->lock);
            skin::DrawCard(*screen_, l, *browse_, hit.card, state,
                           settings::options::ReplaceUnderscores());
            return;
        }
        default:
            return;  // the slider and the time box have no pressed look
    }
    skin::DrawElement(*screen_, *e, state);
}

void CJukeboxDlg::keyReleaseEvent(QKeyEvent* event) {
    keyRepeats_.Released(*event);
    QDialog::keyReleaseEvent(event);
}

void CJukeboxDlg::contextMenuEvent(QContextMenuEvent* event) {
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
