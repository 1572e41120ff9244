#include "player/CallInbox.h"

namespace player {

void CallInbox::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // One wake-up per call, sent after it is queued: the wake-ups run in the
    // order they were sent and each takes the front, so the calls run in
    // the order they were queued, each once.
    QMetaObject::invokeMethod(this, "RunOldest", Qt::QueuedConnection);
}

void CallInbox::RunOldest() {
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty())
            return;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call();
}

}  // namespace player
