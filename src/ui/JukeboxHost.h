#pragma once
// What the secondary windows (MiniBar, playlist editor, Options, About) need
// of the main window. The main window implements it and hands itself to each
// window it opens, as that window's constructor argument; a window keeps the
// reference for its own life only, which the main window outlives.

#include <QPoint>
#include <string>
#include <vector>

class QWidget;
class CPlayList;
class CMiniBarDlg;

namespace ui {

class JukeboxHost {
public:
    virtual ~JukeboxHost() = default;

    // The transport actions. The MiniBar passes withRecordChanger = false:
    // its buttons never start the record changer.
    virtual void PreviousAction(bool withRecordChanger) = 0;
    virtual void PlayAction(bool withRecordChanger) = 0;
    virtual void PauseAction() = 0;
    virtual void StopAction() = 0;
    virtual void NextAction(bool withRecordChanger) = 0;
    // Play and pause on one key: the pause button's action while a song
    // sounds or is paused, else the play button's.
    virtual void PlayPauseAction(bool withRecordChanger) = 0;

    virtual int SongsLeft() const = 0;
    virtual bool ShowElapsed() const = 0;
    virtual void SetShowElapsed(bool on) = 0;
    virtual std::string ElapsedText() const = 0;
    virtual std::string RemainingText() const = 0;
    // TimeBox on screen (and the MiniBar's copy while it is open).
    virtual void ShowTime() = 0;
    // TrackNumberBox on screen and in the back buffer (and the MiniBar's copy).
    virtual void ShowTrackNumber(int n) = 0;

    virtual void OpenEntry(const std::string& programPath) = 0;
    virtual const CPlayList& PlayList() const = 0;
    // The playlist editor's OK: songs become the play list, and the
    // sequencing sets the counter and the cursor to follow the edit.
    virtual void ReplaceQueue(const std::vector<std::string>& songs) = 0;
    virtual std::string LastOpenedPath() const = 0;
    virtual std::string BrowseFolder() const = 0;  // program path, "" for the drive view
    virtual QPoint DialogOffset() const = 0;
    virtual void SetAutoStart(bool on) = 0;  // the player's AutoStart
    // The switches that decide how the next song is taken (autoplay, repeat
    // play) may have changed: the song to follow is prepared anew.
    virtual void SwitchesChanged() = 0;

    virtual void PauseForMiniBar() = 0;
    virtual void ResumeAfterMiniBar() = 0;
    virtual void ApplyAnimationSwitch() = 0;
    // Context menu commands 32773 Options, 32774 Edit Playlist, 32775 About,
    // 32776 MiniBar, handled as the main window handles them.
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
