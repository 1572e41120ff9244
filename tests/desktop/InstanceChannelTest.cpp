// One running copy per session, through real local sockets and lock files
// in private folders: the hand-over, a socket left by a copy that died,
// peers that send garbage, nothing or too much, and a copy that is ending.
//
// The running copy's side needs the Qt event loop of this thread, which
// testsupport::WaitFor turns; the other side runs on a plain thread of its
// own, as a second process would.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "desktop/InstanceChannel.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using desktop::HandOverMessage;
using desktop::InstanceChannel;

// Runs body on a thread of its own while this thread turns the event loop.
void OnOtherThread(const std::function<void()>& body, std::chrono::milliseconds timeout = 20s) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        body();
        done = true;
    });
    EXPECT_TRUE(testsupport::WaitFor([&] { return done.load(); }, timeout));
    t.join();
}

int Connect(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for the other end to close: true when it did within the timeout.
bool ClosedByPeer(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

struct Listening {
    testsupport::TempDir folder;
    std::unique_ptr<InstanceChannel> first;
    std::vector<HandOverMessage> received;

    Listening() {
        ::chmod(folder.Path().c_str(), 0700);
        first = std::make_unique<InstanceChannel>(folder.Path());
        EXPECT_EQ(first->BecomeFirstOrHandOver({"/", {}}, 1s), InstanceChannel::Outcome::First);
        EXPECT_TRUE(first->Listen([this](const HandOverMessage& m) { received.push_back(m); }));
    }
};

TEST(InstanceChannel, ASecondStartHandsItsPathsToTheFirst) {
    Listening session;
    const HandOverMessage message{"/home/me", {"/home/me/a.mp3", "/home/me/Album"}};
    InstanceChannel::Outcome outcome{};
    OnOtherThread([&] {
        InstanceChannel second(session.folder.Path());
        outcome = second.BecomeFirstOrHandOver(message, 10s);
    });
    EXPECT_EQ(outcome, InstanceChannel::Outcome::HandedOver);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !session.received.empty(); }, 5s));
    ASSERT_EQ(session.received.size(), 1u);
    EXPECT_EQ(session.received[0].workingFolder, "/home/me");
    EXPECT_EQ(session.received[0].paths, message.paths);
}

std::vector<std::string> ListOfPaths(size_t count, size_t length) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) {
        std::string p = "/music/" + std::to_string(count - i) + ".wav";
        p.insert(7, length > p.size() ? length - p.size() : 0, 'x');
        paths.push_back(p);
    }
    return paths;
}

// More paths than one part holds arrive as one hand-over, in order; more
// than one hand-over holds, as several in a row.
TEST(InstanceChannel, LongListsAreHandedOverWholeAndInOrder) {
    const struct {
        size_t count, length, handOvers;
    } cases[] = {
        {5000, 40, 1}, {17000, 4000, 2},  // about 68 MB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Listening session;
        const HandOverMessage message{"/home/me", ListOfPaths(c.count, c.length)};
        InstanceChannel::Outcome outcome{};
        OnOtherThread(
            [&] {
                InstanceChannel second(session.folder.Path());
                outcome = second.BecomeFirstOrHandOver(message, 60s);
            },
            60s);
        EXPECT_EQ(outcome, InstanceChannel::Outcome::HandedOver);
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return session.received.size() == c.handOvers; }, 5s));
        std::vector<std::string> got;
        for (const HandOverMessage& m : session.received) {
            EXPECT_EQ(m.workingFolder, "/home/me");
            got.insert(got.end(), m.paths.begin(), m.paths.end());
        }
        EXPECT_EQ(got, message.paths);
    }
}

// Each part must follow the one before in time, the whole hand-over need
// not: a peer that stops between parts is dropped and nothing is taken.
TEST(InstanceChannel, APeerThatStopsBetweenPartsIsDroppedWithNothingTaken) {
    Listening session;
    const std::string bytes =
        desktop::EncodeHandOver({"/", ListOfPaths(2 * desktop::kMaxPaths + 1, 20)});
    auto partLength = [&](size_t at) {
        size_t n = 0;
        for (size_t i = 5; i < 9; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
        return 9 + n;
    };
    const size_t first = partLength(0), second = partLength(first);
    ASSERT_LT(first + second, bytes.size());
    const std::string path = session.first->SocketPath();
    bool stoppedDropped = false, slowTaken = false;
    OnOtherThread([&] {
        int stopped = Connect(path);
        ::send(stopped, bytes.data(), first, MSG_NOSIGNAL);
        stoppedDropped = ClosedByPeer(stopped, InstanceChannel::kPeerTimeout + 5s);
        ::close(stopped);

        // Two pauses that together are longer than kPeerTimeout.
        const auto pause = InstanceChannel::kPeerTimeout * 2 / 3;
        int slow = Connect(path);
        ::send(slow, bytes.data(), first, MSG_NOSIGNAL);
        std::this_thread::sleep_for(pause);
        ::send(slow, bytes.data() + first, second, MSG_NOSIGNAL);
        std::this_thread::sleep_for(pause);
        ::send(slow, bytes.data() + first + second, bytes.size() - first - second, MSG_NOSIGNAL);
        pollfd p{slow, POLLIN, 0};
        char answer = 0;
        slowTaken = ::poll(&p, 1, 5000) == 1 && ::recv(slow, &answer, 1, 0) == 1 &&
                    answer == desktop::kAcknowledge;
        ::close(slow);
    });
    EXPECT_TRUE(stoppedDropped);
    EXPECT_TRUE(slowTaken);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !session.received.empty(); }, 5s));
    ASSERT_EQ(session.received.size(), 1u) << "the peer that stopped gave nothing";
    EXPECT_EQ(session.received[0].paths.size(), 2 * desktop::kMaxPaths + 1);
}

TEST(InstanceChannel, ASocketLeftByADeadCopyIsReplaced) {
    testsupport::TempDir folder;
    InstanceChannel probe(folder.Path());
    // A socket file that nobody listens on any more, and an unlocked lock
    // file: what a copy killed with SIGKILL leaves.
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, probe.SocketPath().c_str(), sizeof a.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
        testsupport::WriteFile(probe.LockPath(), "");
    }
    ASSERT_EQ(Connect(probe.SocketPath()), -1);

    InstanceChannel next(folder.Path());
    EXPECT_EQ(next.BecomeFirstOrHandOver({"/", {"/a.mp3"}}, 10s), InstanceChannel::Outcome::First);
    std::vector<HandOverMessage> received;
    ASSERT_TRUE(next.Listen([&](const HandOverMessage& m) { received.push_back(m); }));
    bool sent = false;
    OnOtherThread([&] { sent = InstanceChannel::Send(next.SocketPath(), {"/", {"/b.mp3"}}, 5s); });
    EXPECT_TRUE(sent);
    ASSERT_TRUE(testsupport::WaitFor([&] { return received.size() == 1; }, 5s));
    EXPECT_EQ(received[0].paths, std::vector<std::string>{"/b.mp3"});
}

TEST(InstanceChannel, PeersSendingGarbageNothingOrTooMuchAreDroppedUnharmed) {
    Listening session;
    const std::string path = session.first->SocketPath();
    bool garbageDropped = false, silentDropped = false, hugeDropped = false, slowDropped = false;
    bool stillServes = false;
    OnOtherThread([&] {
        int garbage = Connect(path);
        ::send(garbage, "hello there\n", 12, MSG_NOSIGNAL);
        garbageDropped = ClosedByPeer(garbage, 5s);
        ::close(garbage);

        // A header announcing far more than any message may hold.
        int huge = Connect(path);
        const char header[] = {'Q', 'V', 'H', 'O', 1, 0x7f, 0, 0, 0};
        ::send(huge, header, sizeof header, MSG_NOSIGNAL);
        hugeDropped = ClosedByPeer(huge, 5s);
        ::close(huge);

        // One that connects and says nothing, and one that stops half-way,
        // are dropped when their time is up; meanwhile others are served.
        int silent = Connect(path);
        int slow = Connect(path);
        const std::string whole = desktop::EncodeHandOver({"/", {"/x.mp3"}});
        ::send(slow, whole.data(), whole.size() - 3, MSG_NOSIGNAL);
        stillServes = InstanceChannel::Send(path, {"/", {"/after.mp3"}}, 5s);
        silentDropped = ClosedByPeer(silent, InstanceChannel::kPeerTimeout + 5s);
        slowDropped = ClosedByPeer(slow, 5s);
        ::close(silent);
        ::close(slow);
    });
    EXPECT_TRUE(garbageDropped);
    EXPECT_TRUE(hugeDropped);
    EXPECT_TRUE(silentDropped);
    EXPECT_TRUE(slowDropped);
    EXPECT_TRUE(stillServes);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !session.received.empty(); }, 5s));
    ASSERT_EQ(session.received.size(), 1u);
    EXPECT_EQ(session.received[0].paths, std::vector<std::string>{"/after.mp3"});
}

TEST(InstanceChannel, AStartDuringTheShutdownBecomesTheNextFirst) {
    Listening session;
    session.first->Close();  // the running copy is ending: no longer listening, still locked
    InstanceChannel::Outcome outcome{};
    std::atomic<bool> started{false};
    std::thread t([&] {
        InstanceChannel next(session.folder.Path());
        started = true;
        outcome = next.BecomeFirstOrHandOver({"/", {"/a.mp3"}}, 10s);
    });
    ASSERT_TRUE(testsupport::WaitFor([&] { return started.load(); }, 5s));
    testsupport::WaitFor([] { return false; }, 300ms);
    session.first.reset();  // the process ends and the kernel lets the lock go
    t.join();
    EXPECT_EQ(outcome, InstanceChannel::Outcome::First);
    EXPECT_TRUE(session.received.empty());
}

TEST(InstanceChannel, ACopyThatNeverAnswersIsReportedNotWaitedForForEver) {
    testsupport::TempDir folder;
    InstanceChannel first(folder.Path());
    ASSERT_EQ(first.BecomeFirstOrHandOver({"/", {}}, 1s), InstanceChannel::Outcome::First);
    // Locked, with a listening socket nobody reads: a hung copy.
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, first.SocketPath().c_str(), sizeof a.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    InstanceChannel second(folder.Path());
    EXPECT_EQ(second.BecomeFirstOrHandOver({"/", {"/a.mp3"}}, 500ms),
              InstanceChannel::Outcome::NoAnswer);
    ::close(fd);
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        had_ = std::getenv(name) != nullptr;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(InstanceChannel, OnlyAPrivateRuntimeFolderIsUsed) {
    const std::string fallback = "/tmp/quaverly-" + std::to_string(::getuid());
    testsupport::TempDir safe, open;
    ::chmod(safe.Path().c_str(), 0700);
    ::chmod(open.Path().c_str(), 0755);
    {
        ScopedEnv env("XDG_RUNTIME_DIR", safe.Path().c_str());
        EXPECT_EQ(desktop::RuntimeFolder(), safe.Path());
    }
    for (const char* unsafe :
         {open.Path().c_str(), "relative/run", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv env("XDG_RUNTIME_DIR", unsafe);
        EXPECT_EQ(desktop::RuntimeFolder(), fallback) << (unsafe ? unsafe : "(unset)");
        struct stat st {};
        ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST(InstanceChannel, TheSessionIsTheDisplay) {
    const struct {
        const char* display;
        const char* wayland;
        const char* key;
    } cases[] = {
        {":3", nullptr, "_3"},
        {":3.0", "wayland-0", "_3"},
        {"localhost:10.0", nullptr, "localhost_10"},
        {nullptr, "wayland-1", "wayland-wayland-1"},
        {"", nullptr, "none"},
        {"../../x:1", nullptr, ".._.._x_1"},
    };
    for (const auto& c : cases) {
        ScopedEnv d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(desktop::SessionKey(), c.key) << (c.display ? c.display : "(unset)");
    }
}

}  // namespace
