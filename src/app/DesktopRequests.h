#pragma once
// Requests from the desktop (the program's own command line and what later
// starts hand over) waiting for the jukebox window.
//
// A request can come at any time: before the window exists (while the
// notification question is asked), or while a dialog of the jukebox runs
// its own modal loop. The playlist editor writes its copy of the play list
// back when it closes, and a message box shown by an opening would be
// re-entered, so requests wait until only the jukebox or the MiniBar is
// running; then they are carried out in the order they came.
//
// User-interface thread only.

#include <QObject>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

class CJukeboxDlg;

namespace app {

class DesktopRequests : public QObject {
    Q_OBJECT
public:
    DesktopRequests();

    // Queues these absolute host paths; raise also brings the jukebox to
    // the front (a second start does, the program's own start does not).
    void Add(std::vector<std::string> hostPaths, bool raise);
    // The window is ready (initialised) or gone (nullptr).
    void Attach(CJukeboxDlg* window);
    bool Pending() const { return !pending_.empty(); }

private:
    struct Request {
        std::vector<std::string> paths;
        bool raise = false;
    };
    bool WindowFree() const;
    void Run();

    CJukeboxDlg* window_ = nullptr;
    std::deque<Request> pending_;
    QTimer retry_;
    bool running_ = false;
};

}  // namespace app
