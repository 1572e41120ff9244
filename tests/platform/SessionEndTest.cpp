// The session's end reaches the program: signals come to the event loop, not
// into the middle of whatever runs, and an exit() that the program did not
// plan saves first.
#include "platform/SessionEnd.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "support/TestSupport.h"

namespace {

// Puts the test process's own dispositions back as a test found them.
struct DefaultDispositions {
    ~DefaultDispositions() {
        for (int number : {SIGTERM, SIGINT, SIGHUP}) signal(number, SIG_DFL);
    }
};

TEST(SessionSignalsTest, EachSignalReachesTheEventLoopInTheOrderSent) {
    DefaultDispositions restore;
    std::vector<int> seen;
    {
        platform::SessionSignals watch([&](int number) { seen.push_back(number); });
        EXPECT_EQ(watch.Caught(), (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
        for (int number : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(raise(number), 0);
        // Nothing has run inside the handlers.
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return seen.size() == 3; }, std::chrono::seconds(5)));
        EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    }
    // Once the watch has gone the program is ending: these signals no
    // longer end it half way.
    ASSERT_EQ(raise(SIGTERM), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 3u);
}

TEST(SessionSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
    DefaultDispositions restore;
    signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    std::vector<int> seen;
    platform::SessionSignals watch([&](int number) { seen.push_back(number); });
    EXPECT_EQ(watch.Caught(), (std::vector<int>{SIGTERM, SIGINT}));
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !seen.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(seen, std::vector<int>{SIGINT});
}

// Each case runs in a child that ends through exit(1), as Qt's X11 plugin
// ends a program whose display has gone.
TEST(SaveAtExitTest, AnExitSavesFirstAndASessionThatIsOverEndsWithStatusZero) {
    struct Case {
        const char* what;
        bool armed;
        bool sessionOver;
        int status;
        bool saved;
    };
    const Case cases[] = {
        {"the display has gone", true, true, 0, true},
        {"another exit", true, false, 1, true},
        {"after a normal end", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            {
                platform::SaveAtExit save(
                    [&] { [[maybe_unused]] auto n = write(saved[1], "s", 1); },
                    [&] { return c.sessionOver; });
                if (c.armed)
                    std::exit(1);
            }
            std::exit(1);
        }
        close(saved[1]);
        char byte = 0;
        const bool didSave = read(saved[0], &byte, 1) == 1;
        close(saved[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(didSave, c.saved);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

}  // namespace
