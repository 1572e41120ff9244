#pragma once
// Starting other programs without a shell.
//
// The web links hand a URL to the desktop's opener or to the browser's own
// command line. Both are started here from an argument vector, so nothing in
// a URL or a desktop entry is ever read by a shell. A started program is
// either waited for (the opener, whose exit status tells whether it managed)
// or left to run on its own (the browser); in both cases it is reaped, so no
// zombie is left behind.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace services {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child that is still running is handed to a background reaper.
    ~ChildProcess();

    // Starts argv[0] (looked up on PATH when it holds no '/') with the rest as
    // its arguments, in a session of its own and with default signal
    // dispositions. Returns 0 or the errno of the failure (ENOENT, EACCES,
    // ENOEXEC, ...), which posix_spawn reports for a failed exec as well.
    int Start(const std::vector<std::string>& argv);

    // Waits up to the timeout for the child's end. Returns its raw wait
    // status, or nullopt while it still runs (or when none was started).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // Stops waiting for the child; a background thread reaps it when it ends.
    void Detach();

private:
    pid_t pid_ = -1;  // -1 when no child is ours to reap
};

}  // namespace services
