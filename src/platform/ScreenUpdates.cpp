#include "platform/ScreenUpdates.h"

namespace platform {

std::shared_ptr<ScreenUpdates> ScreenUpdates::Create(Post post, Repaint repaint) {
    return std::shared_ptr<ScreenUpdates>(new ScreenUpdates(std::move(post), std::move(repaint)));
}

void ScreenUpdates::Request(const QRect& r) {
    if (r.isEmpty())
        return;
    {
        std::lock_guard guard(lock_);
        pending_ += r;
        if (posted_)
            return;
        posted_ = true;
    }
    // The delivery holds its own reference, so a request made just before
    // the window goes still finds the object alive when it arrives.
    post_([self = shared_from_this()] { self->Deliver(); });
}

void ScreenUpdates::Deliver() {
    QRegion region;
    {
        std::lock_guard guard(lock_);
        region.swap(pending_);
        posted_ = false;
    }
    if (!region.isEmpty())
        repaint_(region);
}

}  // namespace platform
