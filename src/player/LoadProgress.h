#pragma once
// LoadProgress: whether the threads that load a song are getting anywhere.
//
// A song that takes long to load is not yet an unplayable one: a drive
// spinning up, a MIDI synthesiser reading a large sound font on a busy
// machine, or a sanitized build can each take seconds. What tells a slow
// load from a hung one is whether the threads doing it still work. The
// player registers its worker and every GStreamer streaming thread as it
// enters its loop (and takes it out as it leaves); a sample is the CPU time
// those threads have used and the bytes they have read, from the kernel's
// per-thread accounts (/proc/self/task/<tid>/schedstat and io). Threads
// blocked in a read that never returns, or waiting on a lock, add nothing.
//
// Threads: Enter and Leave run on the thread they are about; Sample on
// any. tids_ is protected by mutex_.

#include <cstdint>
#include <mutex>
#include <vector>

namespace player {

class LoadProgress {
public:
    struct Sample {
        uint64_t cpuNanoseconds = 0;
        uint64_t bytesRead = 0;
        // Whether there was any work since the earlier sample, beyond the
        // odd wake-up of an idle thread.
        bool MovedOnFrom(const Sample& earlier) const;
    };

    // The calling thread works for the player from now on, or no more.
    void Enter();
    void Leave();
    // What the registered threads have done so far in all.
    Sample Take() const;

private:
    mutable std::mutex mutex_;
    std::vector<int> tids_;  // protected by mutex_
};

}  // namespace player
