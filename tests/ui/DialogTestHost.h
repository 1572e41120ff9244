#pragma once
// A stand-in for the main window and its jukebox core as the secondary
// dialogs see them: a real play list, a songs-left counter and a record of
// what the dialogs asked for (the lists the editor's OK handed over among
// them, the Options' changes of the switches). Also a helper that answers modal windows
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
#include "settings/OptionFlags.h"
#include "support/CommandsStub.h"
#include "ui/JukeboxHost.h"

namespace dialogtest {

class DialogTestHost : public ui::JukeboxHost, public testsupport::CommandsStub {
public:
    DialogTestHost() { main.setGeometry(120, 80, 300, 400); }

    void Fill(const std::vector<std::string>& paths, int cursor, int songsLeftNow) {
        playList.Clear();
        for (const auto& p : paths) playList.Add(p);
        // Taking songs moves the cursor; SetCursor could not reach Count().
        for (int k = 0; k < cursor; ++k) playList.NextPath();
        songs = songsLeftNow;
        songsLeft = songsLeftNow;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (int i = 0; i < playList.Count(); ++i) out.push_back(playList.PathAt(i));
        return out;
    }

    // The command entry, recording what the dialogs ask of it.
    void ReplaceQueue(const std::vector<std::string>& songList) override {
        replacedWith.push_back(songList);
    }
    // The core sets, stores and applies the switches; here they are kept.
    void SetSwitches(const settings::options::SwitchValues& values) override {
        switchesSet.push_back(values);
    }

    // JukeboxHost
    core::Commands& Core() override { return *this; }
    QPoint DialogOffset() const override { return QPoint(53, 242); }
    void PauseForMiniBar() override {}
    void ResumeAfterMiniBar() override {}
    void ApplyAnimationSwitch() override {}
    void RunMenuCommand(int) override {}
    void CloseLikeCloseButton() override {}
    QWidget* MainWidget() override { return &main; }
    CMiniBarDlg* OpenMiniBar() const override { return miniBar; }
    void SetOpenMiniBar(CMiniBarDlg* bar) override { miniBar = bar; }
    CMiniBarDlg* miniBar = nullptr;

    int songs = 0;
    std::vector<std::vector<std::string>> replacedWith;
    std::vector<settings::options::SwitchValues> switchesSet;
    QWidget main;
};

// Points the program folder at another folder for the life of the object.
// The environment variable wins over SetProgramFolder, so both change.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& folder)
        : old_(platform::program::ProgramFolder()) {
        if (const char* env = std::getenv("QV_PROGRAM_DIR"))
            oldEnv_ = env;
        setenv("QV_PROGRAM_DIR", folder.c_str(), 1);
        platform::program::SetProgramFolder(folder);
    }
    ~ScopedProgramFolder() {
        if (oldEnv_.empty())
            unsetenv("QV_PROGRAM_DIR");
        else
            setenv("QV_PROGRAM_DIR", oldEnv_.c_str(), 1);
        platform::program::SetProgramFolder(old_);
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
