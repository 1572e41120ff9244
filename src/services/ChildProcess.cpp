/*
 * Runs a program from an argument vector through posix_spawnp and sees to it that the child is
 * reaped. pid_ holds the child this object still has to reap: Start sets it, and WaitForExit
 * clears it on collecting the status. Detach hands the pid to a thread that blocks in waitpid, so
 * a caller can give up on a slow child without leaving a zombie.
 */
#include "services/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace services {

ChildProcess::~ChildProcess() {
    Detach();
}

int ChildProcess::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return ENOENT;
    if (pid_ > 0)
        Detach();

    // The pointers borrow argv's strings, which outlive the spawn call; the null entry ends the
    // array, as exec requires.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    if (int rc = posix_spawnattr_init(&attr); rc != 0)
        return rc;
    // Qt ignores SIGPIPE in this process; a browser started from here must
    // get the usual dispositions and an empty signal mask back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return rc;
    pid_ = pid;
    return 0;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The child is polled before the clock is read, so even a zero timeout checks once.
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            return status;
        }
        if (r < 0 && errno != EINTR) {
            // Someone else reaped it; there is no status to report.
            pid_ = -1;
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::Detach() {
    if (pid_ <= 0)
        return;
    pid_t pid = pid_;
    // Cleared before the thread starts, so a later WaitForExit or the destructor cannot wait for
    // the same pid.
    pid_ = -1;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace services
