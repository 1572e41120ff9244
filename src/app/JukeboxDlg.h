#pragma once
// CJukeboxDlg: the jukebox window. A frameless window in the shape of the
// skin's outline, painted from its screen surface, run modally by the
// application object. It owns the skin, the browse state, the surfaces, the
// player, the play list, the sequencing and the drawing workers for its whole
// life, and implements what the secondary windows need of it (JukeboxHost)
// and what the sequencing shows (PlaybackDisplay), and what the desktop
// pieces may ask of it (DesktopHost).
//
// Threads: everything here runs on the user-interface thread except the
// drawing workers, which draw into the surfaces (see skin/Workers.h). The
// browse state is changed only under its lock, which the page drawer holds
// for a whole page.

#include <QDialog>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "library/BrowseState.h"
#include "platform/Surface.h"
#include "platform/WindowPlacement.h"
#include "player/MediaPlayer2.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "skin/SkinLayout.h"
#include "ui/JukeboxHost.h"
#include "ui/JukeboxInput.h"
#include "ui/TransportKeys.h"

namespace skin {
class DrawingWorkers;
}
namespace platform {
class ScreenUpdates;
class X11WindowFrames;
}  // namespace platform

class CJukeboxDlg : public QDialog,
                    public ui::JukeboxHost,
                    public player::PlaybackDisplay,
                    public desktop::DesktopHost {
    Q_OBJECT
public:
    // The timer that drives the time display.
    static constexpr int kTimerId = 666;
    static constexpr int kTimerPeriodMs = 990;

    CJukeboxDlg();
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

    // JukeboxHost
    void PreviousAction(bool withRecordChanger) override {
        playback_->PreviousAction(withRecordChanger);
    }
    void PlayAction(bool withRecordChanger) override { playback_->PlayAction(withRecordChanger); }
    void PauseAction() override { playback_->PauseAction(); }
    void StopAction() override { playback_->StopAction(); }
    void NextAction(bool withRecordChanger) override { playback_->NextAction(withRecordChanger); }
    void PlayPauseAction(bool withRecordChanger) override;
    int SongsLeft() const override { return playback_->SongsLeft(); }
    bool ShowElapsed() const override { return playback_->ShowElapsed(); }
    void SetShowElapsed(bool on) override { playback_->SetShowElapsed(on); }
    std::string ElapsedText() const override { return playback_->ElapsedText(); }
    std::string RemainingText() const override { return playback_->RemainingText(); }
    void ShowTime() override;
    void ShowTrackNumber(int n) override;
    void OpenEntry(const std::string& programPath) override;
    const CPlayList& PlayList() const override { return playList_; }
    void ReplaceQueue(const std::vector<std::string>& songs) override {
        playback_->ReplaceQueue(songs);
    }
    std::string LastOpenedPath() const override { return playback_->LastOpenedPath(); }
    std::string BrowseFolder() const override;
    QPoint DialogOffset() const override;
    void SetAutoStart(bool on) override { player_->SetAutoStart(on); }
    void SwitchesChanged() override { playback_->PrepareNext(); }
    void PauseForMiniBar() override;
    void ResumeAfterMiniBar() override;
    void ApplyAnimationSwitch() override;
    void RunMenuCommand(int command) override;
    void CloseLikeCloseButton() override;
    QWidget* MainWidget() override { return this; }
    CMiniBarDlg* OpenMiniBar() const override { return miniBar_; }
    void SetOpenMiniBar(CMiniBarDlg* bar) override { miniBar_ = bar; }

    // PlaybackDisplay
    void ShowLampAndStaticTitle(int formatCode, const std::string& titleText) override;
    void SetWindowTitle(const std::string& title) override;
    void HandTitleToScroller(const std::string& titleText) override;
    void StartRecordChanger() override;
    void ShowWarning(const std::string& text) override;

    // DesktopHost: what the desktop asks (see desktop/DesktopHost.h). Queue
    // absolute host paths as dropped files are queued, a folder's songs in
    // listing order with the cards moved to the folder; bring the jukebox,
    // or the MiniBar while it is shown, to the front (JukeboxDlgDesktop.cpp).
    void QueuePaths(const std::vector<std::string>& hostPaths) override;
    void Raise() override;
    // The rest in JukeboxDesktop.cpp.
    void Quit() override;
    void Previous() override;
    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Next() override;
    double Volume() const override;
    void SetVolume(double volume) override;
    std::int64_t PositionUs() const override;
    desktop::NowPlaying Current() const override;
    void SetChangeListener(std::function<void()> listener) override;

    // For tests: the pictures behind the window.
    Surface& BackBuffer() { return *backBuffer_; }
    Surface& ScreenSurface() { return *screen_; }
    const skin::SkinLayout& Layout() const { return *layout_; }
    library::BrowseState& Browse() { return *browse_; }
    player::CPlayback& Playback() { return *playback_; }
    int VolumeHundredths() const { return volume_; }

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

public slots:
    void done(int result) override;

private:
    void OnInitDialog();
    void Shutdown();
    // The shutdown's saves: "SongPath", the folder's page, "ElapsedState"
    // and "Volume"; then the window's place.
    void SaveBrowseAndSound();
    void SavePlace(QPoint where);
    // Asks the window system where the window stands, for a save that can
    // no longer ask.
    void NotePlace();
    void OnTimer();
    void InvalidateRect(const QRect& r);
    void RedrawPage();
    void DrawPage();
    // The window system's copies of the bubbles' pictures, made once the
    // window is on the screen at the pictures' own scale, and given up before
    // its native window goes.
    void UpdateBubbleFrames();
    void DropBubbleFrames();
    void SetVolumeFromKnobX(int x);
    // TitleHover from where the pointer is; wakes the scroller when inside.
    void HoverAt(QPoint p);
    void CardClick(int card);
    void EnterEntryAndRedraw(const std::string& text);
    void GoUpAndRedraw();
    void LetterJump(char c);
    void PageBy(bool forward, bool ctrl);
    void DrawPressed(const ui::Hit& hit, int state);
    // Draws the pressed element normal when its release went elsewhere.
    void ForgetLostPress();
    void StartWindowDrag(QMouseEvent* event);
    void ShowOptions();
    void ShowPlaylistEditor();
    void ShowAbout();

    // Beyond the face's own controls (JukeboxShortcuts.cpp): the keys, the
    // wheel and queuing a whole folder. Each returns whether it took the event.
    bool ShortcutKey(QKeyEvent* event);
    bool QueueFolderClick(QMouseEvent* event);
    void QueueFolderSongs(const std::string& folder);
    // Tooltips of the cards, the turntable and the number boxes (JukeboxToolTips.cpp).
    void InstallToolTips();
    // The desktop's view of the jukebox (JukeboxDesktop.cpp): watches every
    // source of change and tells the listener when the view differs.
    void WatchForDesktopChanges();
    void CheckDesktopChange();
    std::string PlayingName() const;  // the current song's file name, "" when idle

    // Owned for the whole life of the window.
    std::shared_ptr<skin::SkinLayout> layout_;
    std::shared_ptr<library::BrowseState> browse_;
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Surface> screen_;
    std::shared_ptr<platform::ScreenUpdates> updates_;
    std::shared_ptr<platform::X11WindowFrames> bubbleFrames_;  // null: the tubes are repainted
    std::unique_ptr<CMediaPlayer2> player_;
    CPlayList playList_;
    std::unique_ptr<player::CPlayback> playback_;
    std::unique_ptr<skin::DrawingWorkers> workers_;
    QTimer timer_;

    int volume_ = 0;  // hundredths of a decibel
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

    // The desktop's view: the listener, what it was last told, and the
    // serial that gives each song made current a track id of its own.
    std::function<void()> desktopListener_;
    desktop::NowPlaying desktopSeen_;
    double desktopVolumeSeen_ = -1.0;
    bool desktopCheckQueued_ = false;
    mutable int trackSerial_ = 0;
    mutable std::string trackKey_;
    ui::WheelNotches wheel_;
    ui::KeyRepeats keyRepeats_;
    bool wheelOverSlider_ = false;
    QObject* toolTips_ = nullptr;  // a child of the window
};
