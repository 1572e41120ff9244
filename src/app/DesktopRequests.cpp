/*
 * Holds requests to open files until the jukebox window can take them. Queuing one or attaching
 * the window posts a run to the event loop, which empties the queue; while a dialog blocks it, a
 * repeating timer tries again.
 */
#include "app/DesktopRequests.h"

#include <QApplication>

#include "app/JukeboxDlg.h"
#include "ui/MiniBarDlg.h"

namespace app {

DesktopRequests::DesktopRequests() {
    // While a dialog is open the requests are looked at a few times a
    // second; nothing is lost, they only wait.
    retry_.setInterval(250);
    connect(&retry_, &QTimer::timeout, this, &DesktopRequests::Run);
}

void DesktopRequests::Add(std::vector<std::string> hostPaths, bool raise) {
    pending_.push_back({std::move(hostPaths), raise});
    if (window_)
        QTimer::singleShot(0, this, &DesktopRequests::Run);
}

void DesktopRequests::Attach(CJukeboxDlg* window) {
    window_ = window;
    if (!window_) {
        retry_.stop();
        return;
    }
    if (!pending_.empty())
        QTimer::singleShot(0, this, &DesktopRequests::Run);
}

bool DesktopRequests::WindowFree() const {
    const QWidget* modal = QApplication::activeModalWidget();
    // The jukebox window runs modally itself, so being the active modal widget does not make it
    // busy.
    if (!modal || modal == window_)
        return true;
    const QWidget* miniBar = window_ ? window_->OpenMiniBar() : nullptr;
    return modal == miniBar;
}

void DesktopRequests::Run() {
    // Should an opening spin its own event loop, a timer can call this again; the outer loop then
    // takes what was queued meanwhile.
    if (!window_ || running_)
        return;
    if (!WindowFree()) {
        if (!pending_.empty())
            retry_.start();
        return;
    }
    retry_.stop();
    running_ = true;
    while (!pending_.empty() && window_ && WindowFree()) {
        Request request = std::move(pending_.front());
        pending_.pop_front();
        window_->Core().OpenPaths(request.paths);
        if (request.raise)
            window_->Core().Raise();
    }
    running_ = false;
    // Requests remain here when a dialog came up between two of them.
    if (!pending_.empty() && window_)
        retry_.start();
}

}  // namespace app
