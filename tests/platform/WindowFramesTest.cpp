// The window system's own copies of pictures, on a real X server (Xvfb of
// the test's own, spoken to through xcb directly): a picture shown lands on
// the window pixel for pixel where it was asked for, at the pictures' scale;
// what cannot be shown is refused and left to a repaint; closed frames show
// nothing; frames that wait are shown at their time and not after they are
// closed; and none of it makes the server report an error or send events.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/WindowFrames.h"

namespace {

// An Xvfb of its own with one screen of the given depth, and a connection to it.
class XServer {
public:
    explicit XServer(int depth) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Its complaints about display numbers taken by others are noise here.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = "320x240x" + std::to_string(depth);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty())
            return;
        display_ = ":" + number;
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
    }
    ~XServer() {
        if (connection_)
            xcb_disconnect(connection_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    xcb_connection_t* Connection() const { return connection_; }
    const char* Display() const { return display_.c_str(); }
    xcb_screen_t* Screen() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }

    // A mapped window of the screen's own depth and visual, black.
    xcb_window_t MapWindow(uint16_t width, uint16_t height) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {Screen()->black_pixel};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, Screen()->root, 0, 0, width,
                          height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection_, window);
        Sync();
        return window;
    }

    // Waits until the server has carried out every request sent so far.
    void Sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // What the server sent besides replies since the start: errors and
    // events (a CopyArea with graphics exposures on brings a NoExpose each).
    int EventsAndErrors() {
        Sync();
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            ++count;
            std::free(event);
        }
        return count;
    }

    // The window's pixels in r, as 0xRRGGBB.
    QImage Grab(xcb_window_t window, QRect r) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                          static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                          static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image(xcb_get_image_data(reply), r.width(), r.height(), r.width() * 4,
                     QImage::Format_RGB32);
        image = image.copy();
        std::free(reply);
        return image;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
};

// A picture whose every pixel differs from its neighbours.
QImage Pattern(int w, int h, int scale = 1) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(7 * x + 3, 11 * y + 5, x ^ y));
    image.setDevicePixelRatio(scale);
    return image;
}

int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                ++count;
    return count;
}

}  // namespace

TEST(X11WindowFrames, ShownPicturesLandPixelForPixelWhereAsked) {
    XServer x(24);
    ASSERT_TRUE(x.Connection()) << "no Xvfb";
    const xcb_window_t window = x.MapWindow(200, 120);
    // The second picture is an ARGB32 one, held as the RGB32 picture of it;
    // the third is none at all.
    const QImage first = Pattern(37, 50);
    const QImage second = Pattern(10, 8).convertToFormat(QImage::Format_ARGB32);
    auto frames =
        platform::X11WindowFrames::Create(x.Connection(), window, 1, {first, second, QImage()});
    ASSERT_TRUE(frames);

    EXPECT_TRUE(frames->Show(0, {12, 30}));
    EXPECT_TRUE(frames->Show(1, {150, 100}));
    EXPECT_FALSE(frames->Show(2, {0, 0})) << "a null picture shows nothing";
    EXPECT_FALSE(frames->Show(3, {0, 0})) << "there is no fourth picture";
    // Beyond the protocol's coordinates: left to a repaint.
    EXPECT_FALSE(frames->Show(0, {40000, 0}));
    frames->Flush();
    x.Sync();
    EXPECT_EQ(Differences(x.Grab(window, QRect(12, 30, 37, 50)), first), 0);
    EXPECT_EQ(Differences(x.Grab(window, QRect(150, 100, 10, 8)), second), 0);
    // Around them the window stays as it was.
    QImage black(200, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(Differences(x.Grab(window, QRect(0, 0, 200, 30)), black), 0);

    // A picture partly off the window is cut by the server, as a repaint
    // would cut it.
    EXPECT_TRUE(frames->Show(0, {180, -20}));
    frames->Flush();
    x.Sync();
    EXPECT_EQ(Differences(x.Grab(window, QRect(180, 0, 20, 30)), first.copy(0, 20, 20, 30)), 0);

    // Closed frames show nothing and free what the server kept.
    frames->Close();
    EXPECT_FALSE(frames->Show(0, {60, 60}));
    frames->Flush();
    x.Sync();
    const QImage untouched = x.Grab(window, QRect(60, 60, 37, 50));
    EXPECT_EQ(untouched.pixel(20, 20) & 0xffffff, 0u);
    EXPECT_EQ(x.EventsAndErrors(), 0) << "the server reported errors or sent events";
}

// At scale 2 the pictures are the window's device pixels: a place in skin
// pixels lands at twice its numbers.
TEST(X11WindowFrames, AtScaleTwoAPlaceIsTwiceItsNumbers) {
    XServer x(24);
    ASSERT_TRUE(x.Connection()) << "no Xvfb";
    const xcb_window_t window = x.MapWindow(200, 120);
    const QImage picture = Pattern(40, 30, 2);
    auto frames = platform::X11WindowFrames::Create(x.Connection(), window, 2, {picture});
    ASSERT_TRUE(frames);
    EXPECT_TRUE(frames->Show(0, {15, 20}));
    frames->Flush();
    x.Sync();
    EXPECT_EQ(Differences(x.Grab(window, QRect(30, 40, 40, 30)), picture), 0);
    frames->Close();
    EXPECT_EQ(x.EventsAndErrors(), 0);
}

// A window whose pixels are not those of an RGB32 image (16 bits here), or
// nothing to keep, gets no frames: the caller repaints instead.
TEST(X11WindowFrames, RefusedWhereThePixelsDiffer) {
    {
        XServer x(16);
        ASSERT_TRUE(x.Connection()) << "no Xvfb";
        const xcb_window_t window = x.MapWindow(100, 100);
        EXPECT_FALSE(platform::X11WindowFrames::Create(x.Connection(), window, 1, {Pattern(8, 8)}));
        EXPECT_EQ(x.EventsAndErrors(), 0);
    }
    XServer x(24);
    ASSERT_TRUE(x.Connection()) << "no Xvfb";
    const xcb_window_t window = x.MapWindow(100, 100);
    EXPECT_FALSE(platform::X11WindowFrames::Create(x.Connection(), window, 1, {}));
    EXPECT_FALSE(platform::X11WindowFrames::Create(nullptr, window, 1, {Pattern(8, 8)}));
    EXPECT_TRUE(platform::X11WindowFrames::Create(x.Connection(), window, 1, {Pattern(8, 8)}));
    EXPECT_EQ(x.EventsAndErrors(), 0);
}

// Frames that wait, on a connection of their own: a copy behind a wait is
// not carried out before its time and is carried out then, while the
// window's own connection goes on meanwhile; copies still waiting when the
// frames are closed never show. Frames for a window of another server are
// refused.
TEST(X11WindowFrames, WaitingFramesShowAtTheirTimeAndNeverOnceClosed) {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    XServer x(24);
    ASSERT_TRUE(x.Connection()) << "no Xvfb";
    const xcb_window_t window = x.MapWindow(200, 120);
    const QImage first = Pattern(37, 50), second = Pattern(20, 30);
    {
        XServer other(24);
        ASSERT_TRUE(other.Connection()) << "no second Xvfb";
        EXPECT_FALSE(platform::X11WindowFrames::CreateWaiting(x.Connection(), other.Display(),
                                                              window, 1, {first}))
            << "frames made on another server";
    }
    auto frames = platform::X11WindowFrames::CreateWaiting(x.Connection(), x.Display(), window, 1,
                                                           {first, second});
    ASSERT_TRUE(frames);
    const QRect firstAt(12, 30, 37, 50), secondAt(150, 10, 20, 30);

    const Clock::time_point due = Clock::now() + 1500ms;
    ASSERT_TRUE(frames->WaitUntil(due));
    EXPECT_TRUE(frames->Show(0, firstAt.topLeft()));
    frames->Flush();
    // The window's connection is not held up by the wait.
    x.Sync();
    EXPECT_LT(Clock::now(), due);
    EXPECT_GT(Differences(x.Grab(window, firstAt), first), 0) << "shown before its time";
    Clock::time_point seen;
    for (int k = 0; k < 1000; ++k) {
        seen = Clock::now();
        if (Differences(x.Grab(window, firstAt), first) == 0)
            break;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(Differences(x.Grab(window, firstAt), first), 0) << "never shown";
    // The server's clock is read in whole milliseconds.
    EXPECT_GE(seen, due - 2ms) << "shown before its time";

    // Closed while a copy still waits: it never shows.
    const Clock::time_point later = Clock::now() + 600ms;
    ASSERT_TRUE(frames->WaitUntil(later));
    EXPECT_TRUE(frames->Show(1, secondAt.topLeft()));
    frames->Flush();
    frames->Close();
    EXPECT_FALSE(frames->WaitUntil(Clock::now()));
    EXPECT_FALSE(frames->Show(1, secondAt.topLeft()));
    std::this_thread::sleep_until(later + 400ms);
    x.Sync();
    QImage black(secondAt.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(Differences(x.Grab(window, secondAt), black), 0) << "shown after the close";
    EXPECT_EQ(Differences(x.Grab(window, firstAt), first), 0);
    EXPECT_EQ(x.EventsAndErrors(), 0) << "the server reported errors or sent events";
}

// Frames on the window's own connection cannot wait: a wait would hold up
// everything else the window sends.
TEST(X11WindowFrames, FramesOnTheWindowsConnectionDoNotWait) {
    XServer x(24);
    ASSERT_TRUE(x.Connection()) << "no Xvfb";
    const xcb_window_t window = x.MapWindow(100, 100);
    auto frames = platform::X11WindowFrames::Create(x.Connection(), window, 1, {Pattern(8, 8)});
    ASSERT_TRUE(frames);
    EXPECT_FALSE(frames->WaitUntil(std::chrono::steady_clock::now()));
    frames->Close();
    EXPECT_EQ(x.EventsAndErrors(), 0);
}
