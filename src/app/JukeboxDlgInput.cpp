// The jukebox window's mouse, keyboard, menu and drop handling, and the
// number displays it passes on to the MiniBar.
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
#include "ui/MiniBarDlg.h"
#include "ui/OptionsDlg.h"
#include "ui/PlaylistDlg.h"

using ui::HitTarget;

void CJukeboxDlg::ShowTime() {
    const std::string& text = playback_->TimeText();
    skin::DrawTimeText(*screen_, *layout_, text);
    if (CMiniBarDlg* mini = OpenMiniBar())
        mini->ShowMiniTime(text);
}

void CJukeboxDlg::ShowTrackNumber(int n) {
    skin::DrawTrackNumber(*screen_, *layout_, n);
    skin::DrawTrackNumber(*backBuffer_, *layout_, n);
    if (CMiniBarDlg* mini = OpenMiniBar())
        mini->ShowMiniTrackNumber(n);
}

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
            PageBy(false, ctrl);
            break;
        case HitTarget::RightArrow:
            press(true);
            PageBy(true, ctrl);
            break;
        case HitTarget::VolumeTrack:
            volumeDrag_ = true;
            SetVolumeFromKnobX(p.x());
            break;
        case HitTarget::TimeBox:
            playback_->SetShowElapsed(!playback_->ShowElapsed());
            ShowTime();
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
            playback_->PreviousAction(true);
            break;
        case HitTarget::PlayButton:
            press(true);
            playback_->PlayAction(true);
            break;
        case HitTarget::PauseButton:
            press(true);
            playback_->PauseAction();
            break;
        case HitTarget::StopButton:
            press(true);
            playback_->StopAction();
            break;
        case HitTarget::NextButton:
            press(true);
            playback_->NextAction(true);
            break;
        case HitTarget::HelpButton:
            press(true);
            services::ShowHelpTopic();
            break;
        case HitTarget::OptionsButton:
            pressed_ = hit;
            ShowOptions();
            break;
        case HitTarget::UpButton:
            press(true);
            GoUpAndRedraw();
            break;
        case HitTarget::Card:
            press(true);
            CardClick(hit.card);
            break;
        case HitTarget::Nothing:
            StartWindowDrag(event);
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
            InvalidateRect(QRect(e->x, e->y, e->width, e->height));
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
        SetVolumeFromKnobX(p.x());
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

void CJukeboxDlg::StartWindowDrag(QMouseEvent* event) {
    // With a window manager the system moves the window; without one it
    // follows the pointer by hand until the button is released.
    windowDrag_.Start(*this, event->globalPosition());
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
            skin::DrawCard(*screen_, l, *browse_, hit.card, state, options::ReplaceUnderscores());
            return;
        }
        default:
            return;  // the slider and the time box have no pressed look
    }
    skin::DrawElement(*screen_, *e, state);
}

void CJukeboxDlg::PageBy(bool forward, bool ctrl) {
    {
        std::lock_guard lock(browse_->lock);
        int pageSize = skin::CardCount(*layout_);
        browse_->pageOffset =
            forward ? ui::PageForward(browse_->pageOffset, ctrl, pageSize, browse_->entryCount)
                    : ui::PageBack(browse_->pageOffset, ctrl, pageSize);
    }
    RedrawPage();
}

void CJukeboxDlg::CardClick(int card) {
    std::string entry, folder;
    {
        std::lock_guard lock(browse_->lock);
        int i = browse_->pageOffset + card;
        if (i >= browse_->entryCount)
            return;  // a blank card
        entry = browse_->browseList[i];
        folder = browse_->browseFolder;
    }
    if (library::DecideEntry(folder, entry) == library::EntryAction::Enter)
        EnterEntryAndRedraw(entry);
    else
        playback_->OpenEntry(entry, folder);
}

void CJukeboxDlg::EnterEntryAndRedraw(const std::string& text) {
    {
        std::lock_guard lock(browse_->lock);
        library::EnterEntry(*browse_, text);
    }
    RedrawPage();
}

void CJukeboxDlg::GoUpAndRedraw() {
    {
        std::lock_guard lock(browse_->lock);
        library::GoUp(*browse_);
    }
    RedrawPage();
}

void CJukeboxDlg::SetVolumeFromKnobX(int x) {
    skin::SkinLayout& l = *layout_;
    l.volumeKnob.x = skin::ClampKnobX(l, x);
    skin::DrawVolumeSlider(*screen_, l);
    skin::DrawVolumeSlider(*backBuffer_, l);
    volume_ = skin::VolumeForKnobX(l, l.volumeKnob.x);
    player_->SetVolume(volume_);
}

void CJukeboxDlg::LetterJump(char c) {
    {
        std::lock_guard lock(browse_->lock);
        browse_->pageOffset = ui::LetterJumpOffset(browse_->browseList, browse_->entryCount, c,
                                                   skin::CardCount(*layout_));
    }
    RedrawPage();
}

void CJukeboxDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
    }
    if (ShortcutKey(event))
        return;
    if (auto c = ui::LetterForKey(event->key(), event->modifiers() & Qt::KeypadModifier))
        LetterJump(*c);
    QDialog::keyPressEvent(event);
}

void CJukeboxDlg::keyReleaseEvent(QKeyEvent* event) {
    keyRepeats_.Released(*event);
    QDialog::keyReleaseEvent(event);
}

void CJukeboxDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    res::FillContextMenu(menu, false);
    int command = res::CommandOf(menu.exec(event->globalPos()));
    if (command)
        RunMenuCommand(command);
}

void CJukeboxDlg::RunMenuCommand(int command) {
    switch (command) {
        case res::ID_ABOUT:
            ShowAbout();
            break;
        case res::ID_OPTIONS:
            ShowOptions();
            break;
        case res::ID_EDIT_PLAYLIST:
            ShowPlaylistEditor();
            break;
        case res::ID_MINIBAR:
            ui::ToggleMiniBar(*this);
            break;
        default:
            break;
    }
}

void CJukeboxDlg::ShowOptions() {
    {
        ui::COptionsDlg dlg(*this);
        dlg.exec();
    }
    workers_->ApplyAnimationSwitch();
}

void CJukeboxDlg::ShowPlaylistEditor() {
    ui::CPlaylistDlg dlg(*this);
    dlg.exec();
}

void CJukeboxDlg::ShowAbout() {
    ui::CAboutDlg dlg(*this);
    dlg.exec();
}

void CJukeboxDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CJukeboxDlg::dropEvent(QDropEvent* event) {
    // Each local file or folder, in the order the file manager gives them.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        QByteArray host = QFile::encodeName(url.toLocalFile());
        if (auto path = drives::ToProgramPath(host.toStdString()))
            OpenEntry(*path);
    }
    event->acceptProposedAction();
}
