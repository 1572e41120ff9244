#include "player/LoadProgress.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace player {
namespace {

// A millisecond of CPU: much more than an idle thread's wake-up costs.
constexpr uint64_t kWorkNanoseconds = 1'000'000;

int ThisThreadId() {
    return static_cast<int>(::syscall(SYS_gettid));
}

void AddThread(int tid, LoadProgress::Sample& sum) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    // The first number is the time the thread has run on a CPU, in ns.
    std::ifstream schedstat(task + "/schedstat");
    uint64_t ns = 0;
    if (schedstat >> ns)
        sum.cpuNanoseconds += ns;
    std::ifstream io(task + "/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") {
            sum.bytesRead += value;
            break;
        }
    }
}

}  // namespace

bool LoadProgress::Sample::MovedOnFrom(const Sample& earlier) const {
    return bytesRead != earlier.bytesRead ||
           cpuNanoseconds >= earlier.cpuNanoseconds + kWorkNanoseconds ||
           cpuNanoseconds < earlier.cpuNanoseconds;  // a thread left: count it as news
}

void LoadProgress::Enter() {
    const int tid = ThisThreadId();
    std::lock_guard lock(mutex_);
    if (std::find(tids_.begin(), tids_.end(), tid) == tids_.end())
        tids_.push_back(tid);
}

void LoadProgress::Leave() {
    const int tid = ThisThreadId();
    std::lock_guard lock(mutex_);
    tids_.erase(std::remove(tids_.begin(), tids_.end(), tid), tids_.end());
}

LoadProgress::Sample LoadProgress::Take() const {
    std::vector<int> tids;
    {
        std::lock_guard lock(mutex_);
        tids = tids_;
    }
    Sample sum;
    for (int tid : tids) AddThread(tid, sum);
    return sum;
}

}  // namespace player
