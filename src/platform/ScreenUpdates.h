#pragma once
// Turns the update requests of a screen surface into repaints of a window.
//
// Drawing workers ask for updates from their own threads, often two or more
// rectangles per frame (both bubble tubes where the window system does not
// show them by itself, see WindowFrames.h). Posting an event for each
// request costs a wake-up of the user-interface thread apiece; here the
// rectangles gather under a small lock, at most one delivery is queued at a
// time, and the delivery repaints all that has gathered at once. (The window
// copies each rectangle of the region under a clip of its own, as the raster
// engine blends a many-rectangle clip line by line on a thread pool.)
//
// Threads: Request may be called from any thread; the post function hands the
// delivery to the user-interface thread, which runs Deliver. The pending
// region and the posted flag are protected by lock_; repaint runs on the
// user-interface thread without it.

#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class ScreenUpdates : public std::enable_shared_from_this<ScreenUpdates> {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Repaint = std::function<void(const QRegion&)>;

    // post queues a call on the user-interface thread; repaint repaints a
    // region of the window there and then.
    static std::shared_ptr<ScreenUpdates> Create(Post post, Repaint repaint);

    // Any thread: remembers r and makes sure a delivery is on its way.
    void Request(const QRect& r);

    // User-interface thread: repaints everything gathered so far in one go.
    // Requests that arrive meanwhile wait for the next delivery.
    void Deliver();

private:
    ScreenUpdates(Post post, Repaint repaint)
        : post_(std::move(post)), repaint_(std::move(repaint)) {}

    const Post post_;        // immutable
    const Repaint repaint_;  // immutable
    std::mutex lock_;
    QRegion pending_;      // protected by lock_
    bool posted_ = false;  // protected by lock_
};

}  // namespace platform
