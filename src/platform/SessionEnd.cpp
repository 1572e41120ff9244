#include "platform/SessionEnd.h"

// Threads: the signal handler runs on whichever thread the kernel picks and
// touches only `signalPipe` and write(2), both safe there. Everything else
// runs on the thread that made the objects, except the exit handler, which
// runs on the thread that called exit() (Qt's X11 plugin calls it from the
// user-interface thread's event loop).

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe of the SessionSignals alive, or -1.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSessionSignal(int number) {
    const int savedErrno = errno;
    const int fd = signalPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe holds signals enough to end the program already.
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

std::atomic<SaveAtExit*> armedSave{nullptr};

}  // namespace

SessionSignals::SessionSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr,
                     "quaverly: cannot watch for the end of the session; a signal to end the "
                     "program ends it without saving\n");
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    signalPipe.store(writeFd_);
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    for (int number : kSessionSignals) {
        struct sigaction old {};
        if (sigaction(number, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
            old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnSessionSignal;
        sigemptyset(&action.sa_mask);
        // Calls interrupted in other threads (GStreamer's, Qt's) go on.
        action.sa_flags = SA_RESTART;
        if (sigaction(number, &action, nullptr) == 0)
            caught_.push_back(number);
    }
}

SessionSignals::~SessionSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int number : caught_) sigaction(number, &ignore, nullptr);
    signalPipe.store(-1);
    delete notifier_;
    if (readFd_ >= 0)
        close(readFd_);
    if (writeFd_ >= 0)
        close(writeFd_);
}

void SessionSignals::Drain() {
    unsigned char bytes[16];
    ssize_t n;
    while ((n = read(readFd_, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_)
                onSignal_(bytes[i]);
}

SaveAtExit::SaveAtExit(std::function<void()> save, std::function<bool()> sessionOver)
    : save_(std::move(save)), sessionOver_(std::move(sessionOver)) {
    // Registered once, by the first object: exit handlers and the static
    // objects made before it are undone after it, so what the program set
    // up at its start is still there when the handler runs.
    static const bool registered = std::atexit(&SaveAtExit::RunArmed) == 0;
    if (!registered)
        std::fprintf(stderr, "quaverly: cannot register the save at exit\n");
    armedSave.store(this);
}

SaveAtExit::~SaveAtExit() {
    SaveAtExit* self = this;
    armedSave.compare_exchange_strong(self, nullptr);
}

void SaveAtExit::RunArmed() {
    SaveAtExit* armed = armedSave.exchange(nullptr);
    if (!armed)
        return;
    if (armed->save_)
        armed->save_();
    if (armed->sessionOver_ && armed->sessionOver_()) {
        std::fflush(nullptr);
        _exit(0);
    }
}

bool DisplayConnectionBroken() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

}  // namespace platform
