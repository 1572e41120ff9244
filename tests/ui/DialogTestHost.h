#pragma once
// A stand-in for the main window as the secondary dialogs see it: a real
// play list, a songs-left counter and a record of what the dialogs asked
// for (the lists the editor's OK handed over among them). Also a helper that answers modal windows
// opened by the code under test (file dialogs, message boxes) while it runs.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Program.h"
#include "playlist/PlayList.h"
#include "ui/JukeboxHost.h"

namespace dialogtest {

class DialogTestHost : public ui::JukeboxHost {
public:
    DialogTestHost() { main.setGeometry(120, 80, 300, 400); }

    void Fill(const std::vector<std::string>& paths, int cursor, int songsLeft) {
        playList.Clear();
        for (const auto& p : paths) playList.Add(p);
        // Taking songs moves the cursor; SetCursor could not reach Count().
        for (int k = 0; k < cursor; ++k) playList.NextPath();
        songs = songsLeft;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (int i = 0; i < playList.Count(); ++i) out.push_back(playList.PathAt(i));
        return out;
    }

    void PreviousAction(bool) override {}
    void PlayAction(bool) override {}
    void PauseAction() override {}
    void StopAction() override {}
    void NextAction(bool) override {}
    void PlayPauseAction(bool) override {}
    int SongsLeft() const override { return songs; }
    bool ShowElapsed() const override { return false; }
    void SetShowElapsed(bool) override {}
    std::string ElapsedText() const override { return "     "; }
    std::string RemainingText() const override { return "     "; }
    void ShowTime() override {}
    void ShowTrackNumber(int n) override { shownTrackNumbers.push_back(n); }
    void OpenEntry(const std::string&) override {}
    const CPlayList& PlayList() const override { return playList; }
    void ReplaceQueue(const std::vector<std::string>& songList) override {
        replacedWith.push_back(songList);
    }
    std::string LastOpenedPath() const override { return lastOpened; }
    std::string BrowseFolder() const override { return browseFolder; }
    QPoint DialogOffset() const override { return QPoint(53, 242); }
    void SetAutoStart(bool on) override { autoStarts.push_back(on); }
    void SwitchesChanged() override { ++switchChanges; }
    void PauseForMiniBar() override {}
    void ResumeAfterMiniBar() override {}
    void ApplyAnimationSwitch() override {}
    void RunMenuCommand(int) override {}
    void CloseLikeCloseButton() override {}
    QWidget* MainWidget() override { return &main; }
    CMiniBarDlg* OpenMiniBar() const override { return miniBar; }
    void SetOpenMiniBar(CMiniBarDlg* bar) override { miniBar = bar; }
    CMiniBarDlg* miniBar = nullptr;

    CPlayList playList;
    int songs = 0;
    std::string lastOpened;
    std::string browseFolder;
    std::vector<int> shownTrackNumbers;
    std::vector<std::vector<std::string>> replacedWith;
    std::vector<bool> autoStarts;
    int switchChanges = 0;
    QWidget main;
};

// Points the program folder at another folder for the life of the object.
// The environment variable wins over SetProgramFolder, so both change.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& folder) : old_(program::ProgramFolder()) {
        if (const char* env = std::getenv("QV_PROGRAM_DIR"))
            oldEnv_ = env;
        setenv("QV_PROGRAM_DIR", folder.c_str(), 1);
        program::SetProgramFolder(folder);
    }
    ~ScopedProgramFolder() {
        if (oldEnv_.empty())
            unsetenv("QV_PROGRAM_DIR");
        else
            setenv("QV_PROGRAM_DIR", oldEnv_.c_str(), 1);
        program::SetProgramFolder(old_);
    }

private:
    std::string old_, oldEnv_;
};

// While alive, offers every modal window that becomes active to handler,
// which returns true once it has dealt with that window. Polls with a
// timer, so it works from inside the nested event loop of exec().
class ModalResponder {
public:
    explicit ModalResponder(std::function<bool(QWidget*)> handler) : handler_(std::move(handler)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != last_ && handler_(modal)) {
                last_ = modal;
                ++handled_;
            }
        });
        timer_.start(20);
    }
    int Handled() const { return handled_; }

private:
    std::function<bool(QWidget*)> handler_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int handled_ = 0;
};

}  // namespace dialogtest
