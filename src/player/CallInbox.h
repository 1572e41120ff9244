#pragma once
// CallInbox: runs calls handed over from any thread on the thread the inbox
// lives on, one by one in the order they were handed over.
//
// The calls wait in the inbox's own queue under a std::mutex; all that goes
// through Qt's event queue is a queued call of RunOldest by name, whose
// event Qt makes, reads and frees inside its own library. ThreadSanitizer
// sees the std::mutex (Qt's own locks wait on futexes it cannot see), so
// everything a call carries is handed over visibly, and nothing of ours is
// in an event that other code (an application's event filter) may read.
//
// Calls still waiting when the inbox goes are dropped with it, unrun.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace player {

class CallInbox : public QObject {
    Q_OBJECT
public:
    CallInbox() = default;

    // Queues call to run on the inbox's thread; safe from any thread.
    void Post(std::function<void()> call);

private:
    Q_INVOKABLE void RunOldest();

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;  // guarded by mutex_
};

}  // namespace player
