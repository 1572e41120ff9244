#pragma once
// PlayerWorker: the thread on which the player does everything that may
// wait on a file system or on GStreamer's own threads.
//
// Changing a pipeline's state can block: going to READY joins the previous
// song's streaming threads, which may sit in a read on a slow drive, and
// going to PAUSED opens the file on the calling thread. None of that may
// hold up the user-interface thread, so the player hands it over here as
// tasks, which run one at a time in the order given.
//
// Who touches what: tasks_ and stopping_ are protected by mutex_; the
// tasks themselves decide what they share (see player::GstPlayer). The
// destructor runs every task still queued, then joins the thread; PostLast
// drops the queued ones first, for an owner that is going away.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace player {

class PlayerWorker {
public:
    PlayerWorker();
    ~PlayerWorker();
    PlayerWorker(const PlayerWorker&) = delete;
    PlayerWorker& operator=(const PlayerWorker&) = delete;

    // Queues task to run on the worker thread after those queued before it.
    void Post(std::function<void()> task);
    // Waits until every task queued before the call has run.
    void Drain();
    // Drain within a bound; false when the tasks were not done in time.
    bool DrainFor(std::chrono::milliseconds bound);
    // Drops every task not yet begun and queues task as the last one.
    void PostLast(std::function<void()> task);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;  // protected by mutex_
    bool busy_ = false;                        // protected by mutex_
    bool stopping_ = false;                    // protected by mutex_
    std::thread thread_;                       // started last
};

}  // namespace player
