#pragma once
// The application object: everything before the jukebox window is shown, the
// window's modal run, and the end of the process.

#include <string>
#include <vector>

class CJukeboxDlg;
namespace app {
class DesktopRequests;
}

class CJukeboxApp {
public:
    // Reads the command line, hands it to a copy already running in this
    // session or creates the Qt application, runs InitInstance and returns
    // the exit code.
    static int Run(int argc, char** argv);
    // Start-up in its fixed order; returns false on every path, as the
    // process ends when it returns. The window, once initialised, takes
    // the requests (the command line's paths and those handed over).
    bool InitInstance(app::DesktopRequests* requests = nullptr);
    // The session ends (a signal): the program ends as on the close
    // command. The jukebox window, once it runs, ends with its whole
    // shutdown, the menus and dialogs over it closed first; before that,
    // the start-up stops where it stands (a question open is left
    // unanswered) and the program ends without a window.
    void EndSession();

private:
    CJukeboxDlg* running_ = nullptr;  // the window while its loop runs
    bool sessionEnded_ = false;
};
