#pragma once
// The ways a session ends the program other than its close command, and the
// hooks that let the program end as that command ends it.
//
// Signals. Logging out, systemd and kill send SIGTERM, Ctrl+C in a terminal
// sends SIGINT, a terminal that closes sends SIGHUP. A signal handler may do
// next to nothing safely, so ours only writes the signal's number into a
// pipe; the thread that made the SessionSignals reads it from its event loop
// (a QSocketNotifier) and calls the owner there, where the program can end
// itself as it does on its close command. A signal that was ignored when the
// program started (nohup, a background job of a shell without job control)
// stays ignored.
//
// The display. When the connection to the X server breaks (the server ended,
// the session was logged out), Qt's X11 plugin sees it in its event loop and
// ends the process on the spot with exit(1); Xlib, should it be the first to
// notice, does the same. No code of the program runs between the break and
// that exit, no window call could be made any more, and no native event
// filter sees it coming. What can still be done is what exit() itself runs:
// a handler that saves the program's own state without the window system.

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace platform {

class SessionSignals : public QObject {
public:
    // Catches SIGTERM, SIGINT and SIGHUP for the life of the object; each
    // one that arrives calls onSignal with its number from the event loop of
    // the thread that made the object. One object at a time.
    explicit SessionSignals(std::function<void(int)> onSignal);
    // From then on these signals are ignored: the program is ending anyway.
    ~SessionSignals() override;
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // The signals that are caught (those not ignored at the start).
    const std::vector<int>& Caught() const { return caught_; }

private:
    void Drain();

    std::function<void(int)> onSignal_;
    int readFd_ = -1;
    int writeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child of this object
    std::vector<int> caught_;
};

// While the object lives, an exit() of the process runs save() first, on the
// thread that called exit(). When sessionOver() then says that the session
// has ended under the program (see DisplayConnectionBroken), the process ends
// right there with status 0, as after the close command: the remaining exit
// handlers and the static destructors would run while the program's other
// threads still work. Otherwise exit() goes on with its own status. One
// object at a time; a normal end of the program destroys it before exit().
class SaveAtExit {
public:
    SaveAtExit(std::function<void()> save, std::function<bool()> sessionOver);
    ~SaveAtExit();
    SaveAtExit(const SaveAtExit&) = delete;
    SaveAtExit& operator=(const SaveAtExit&) = delete;

private:
    static void RunArmed();  // the exit handler

    std::function<void()> save_;
    std::function<bool()> sessionOver_;
};

// Whether the program's connection to its X server has broken. Asks nothing
// of the server; false without an X11 connection.
bool DisplayConnectionBroken();

}  // namespace platform
