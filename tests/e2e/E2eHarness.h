#pragma once
// Drives the real build/quaverly as a user would: a private X server (Xvfb)
// with a small window manager, a fresh configuration home preset through the
// registry database, a runtime folder and a data home of its own (so that
// programs started by tests running side by side never hand over to each
// other nor see the user's skins), the pointer and keyboard through xdotool, screenshots
// through ImageMagick, and the registry read back after the program ended.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace e2e {

// How many times slower the program runs in this build than in a plain one:
// under the sanitizers every memory access is checked, so each wait for the
// program is stretched by this factor. What a test checks stays the same.
int TimeScale();
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);

// A host folder as the program names it: under the tests' drive map C: is
// the host's root, so /tmp/x is "C:\\tmp\\x\\".
std::string ProgramFolder(const std::string& hostFolder);

// Pixels of two pictures of the same size that differ clearly in
// brightness; more than all of them when the sizes differ.
int PixelsClearlyApart(const QImage& a, const QImage& b);

// How a window's silhouette runs down one side of `area` (screen pixels):
// in each row, how far out from the area's far side the window reaches,
// to a fraction of a pixel. `covered` says how much of a pixel the window
// covers (0 to 1); the reach runs from the far side to the outermost pixel
// covered at least 0.9, plus what the pixels beyond it cover. `out` counts
// the rows where the reach grows by more than `most` over the row above (a
// step), `in` those where it shrinks by more than a quarter of a pixel;
// `firstOut` is the first row of a step.
struct SideSteps {
    int out = 0, in = 0, firstOut = -1;
};
SideSteps StepsDownTheSide(const QRect& area, bool left, double most,
                           const std::function<double(int x, int y)>& covered);

// The centre of a dialog's control given in dialog units, in the dialog's
// pixels.
QPoint DialogCentre(int x, int y, int w, int h);

class Jukebox;

// The jukebox window's titles in the order they showed, after `seen`, until
// the jukebox is idle again after at least one song (or 40 s have passed);
// with no `seen`, the idle title shown before the first song is left out.
std::vector<std::string> TitlesUntilIdle(Jukebox& jukebox, const std::string& window,
                                         std::vector<std::string> seen = {});

// A word for the shell, in single quotes.
std::string ShellQuote(const std::string& word);

// The registry key under which the program remembers a folder's page: the
// folder's program path without its closing backslash, then the serial of
// its drive (C: here).
std::string FolderMemoryKey(const std::string& programFolder);

// A virtual X display of its own, optionally with openbox running on it.
class XSession {
public:
    // screen is Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit XSession(bool withWindowManager = true, const std::string& screen = "1280x1024x24");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    const std::string& Display() const { return display_; }
    // Runs a command with DISPLAY set to this session; returns its output.
    std::string Capture(const std::string& command) const;
    int Run(const std::string& command) const;
    QImage Screenshot() const;
    // Ends the X server under whatever runs on it, as a session that ends
    // does; waits until it has gone.
    void EndServer();
    // Gives the desktop a plain colour as a desktop's background setter does:
    // the root window's background and its _XROOTPMAP_ID, which compositing
    // managers paint behind the windows.
    bool SetDesktopColour(QRgb colour) const;
    // Starts a compositing manager (xcompmgr) and returns once it owns the
    // screen's _NET_WM_CM_S0 selection; false when it did not in time.
    bool StartCompositor();
    // The decimal id of the window a point of the screen belongs to for the
    // pointer (the top-level under it, or the root window).
    std::string WindowUnderPointer(QPoint at) const;
    std::string RootWindow() const;
    // Visible top-level windows of any name (popup menus included).
    int VisibleWindowCount() const;
    std::vector<std::string> VisibleWindows() const;
    bool Ok() const { return !display_.empty(); }

private:
    int xvfbPid_ = -1;
    int wmPid_ = -1;
    int compositorPid_ = -1;
    std::string display_;
};

// A Wayland compositor of its own: weston, with a runtime folder that holds
// its socket. A program runs on it with QT_QPA_PLATFORM=wayland,
// WAYLAND_DISPLAY=Socket() and XDG_RUNTIME_DIR=RuntimeDir(). On its headless
// backend it has no input devices; shown in a window of an X session
// instead, it takes that session's pointer and keyboard (xdotool) and its
// output is in the session's screenshots.
class WaylandSession {
public:
    explicit WaylandSession(const XSession* shownIn = nullptr);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;
    bool Ok() const { return ok_; }
    std::string Socket() const { return "wayland-test"; }
    std::string RuntimeDir() const { return runtime_.Path(); }
    std::string Log() const;  // what weston wrote

private:
    testsupport::TempDir runtime_;
    int pid_ = -1;
    bool ok_ = false;
};

// The program under test in that session.
class Jukebox {
public:
    explicit Jukebox(XSession& x);
    ~Jukebox();
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    // Registry values written before the start (name -> text under ...\Main).
    // "Inform" defaults to "3" so the notification question stays away.
    void Preset(const std::string& name, const std::string& value) { preset_[name] = value; }
    // Without a HOME of the test's own, the program's music folder is
    // turned off (user-dirs.dirs in its configuration home), so that a
    // first start shows the drive view whatever the machine holds.
    void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }
    void UnsetEnv(const std::string& name) { unset_.push_back(name); }
    // The next start writes no presets, so it finds what the last run saved.
    void ForgetPresets() { preset_.clear(); }
    // Writes the presets into the registry database now, closes it, and
    // forgets them (the start then finds the file as the test left it).
    void WritePresets();
    // The program runs without root's power to write any file: run by root,
    // it starts in a user namespace of its own in which root's files are
    // its own but their modes hold for it (tests run as root).
    void WithoutRootOverride() { withoutRootOverride_ = true; }
    // The registry database the program uses.
    std::string DatabasePath() const { return config_.Path() + "/Orvane/Quaverly!/registry.db"; }
    std::string ConfigHome() const { return config_.Path(); }
    std::string RuntimeDir() const { return runtime_.Path(); }  // XDG_RUNTIME_DIR unless set
    std::string DataHome() const { return data_.Path(); }       // XDG_DATA_HOME unless set
    std::string MessageLog() const;  // file the program's message boxes are logged to
    // Another executable than build/quaverly (an installed copy).
    void SetProgram(const std::string& path) { program_ = path; }
    // The folder the program is started in (default: the test's own).
    void SetWorkingFolder(const std::string& folder) { workingFolder_ = folder; }
    // What the program wrote to its standard error.
    std::string Stderr() const;
    // What the program plays goes through `elements` (a chain of GStreamer
    // elements ending in raw audio) and is appended to `file` the moment
    // each piece is rendered, in time. The file is never truncated nor
    // held back in a buffer: a flushing seek or a stop in the middle of a
    // song keeps what was heard before it.
    void CaptureSound(const std::string& elements, const std::string& file);

    // Runs the program under dbus-run-session, on a session bus of its own.
    // Without it the program has no session bus at all.
    void UseSessionBus() { sessionBus_ = true; }
    // Assistive technology is switched on on that bus before the program
    // starts, as a desktop with a screen reader has it (the accessibility
    // bus's org.a11y.Status IsEnabled); implies UseSessionBus.
    void WithScreenReader() {
        sessionBus_ = true;
        screenReader_ = true;
    }
    // Runs tests/e2e/atspi-probe.py with these arguments on that bus, as a
    // screen reader reads and works the program; its output (stderr too).
    std::string Accessible(const std::string& args) const;
    // The address of that bus, once the program has started on it.
    std::optional<std::string> BusAddress(
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Runs a shell command (gdbus, dbus-send) against that bus; its output.
    std::string OnBus(const std::string& command) const;
    // Calls a method of the program's media player service on that bus
    // ("org.mpris.MediaPlayer2.Player.Next", arguments as gdbus takes them);
    // the answer, or the error gdbus printed.
    std::string CallMpris(const std::string& method, const std::string& args = "") const;

    bool Start(const std::vector<std::string>& args = {});
    int Pid() const { return pid_; }
    // Waits for a visible window whose name matches (regular expression of xdotool).
    std::optional<std::string> WaitForWindow(
        const std::string& namePattern,
        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    QRect WindowGeometry(const std::string& windowId) const;
    std::string WindowName(const std::string& windowId) const;
    // Clicks through the pointer at a point relative to the window's top-left.
    void Click(const std::string& windowId, int x, int y, int button = 1);
    void Key(const std::string& windowId, const std::string& key);
    // Right-clicks the window at x, y and picks item n (1-based) of the
    // context menu that opens, through the pointer. Returns false when no
    // menu opened.
    bool PickContextMenuItem(const std::string& windowId, int x, int y, int n, int itemCount = 5);
    bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool Running() const;
    int ExitCode() const { return exitCode_; }
    std::vector<std::string> Messages() const;  // lines "caption|text"
    // What the sanitizers reported about the program so far (one text per
    // report file); empty in a build without sanitizers. The destructor
    // fails the test when there is any.
    std::vector<std::string> SanitizerReports() const;

    // Reads a value of the registry database without changing it.
    std::optional<std::string> Registry(const std::string& keyPath, const std::string& name) const;
    std::optional<std::string> Setting(const std::string& name) const;

private:
    void WritePresetValues();

    XSession& x_;
    testsupport::TempDir config_;
    testsupport::TempDir runtime_;
    testsupport::TempDir data_;
    std::map<std::string, std::string> preset_;
    std::map<std::string, std::string> env_;
    std::vector<std::string> unset_;
    std::string program_;
    std::string workingFolder_;
    std::string soundFile_;
    int pid_ = -1;
    int exitCode_ = -1;
    bool sessionBus_ = false;
    bool screenReader_ = false;
    bool withoutRootOverride_ = false;
};

// The start of a gdbus call to the program's media player service; the
// method and its arguments follow.
inline constexpr const char* kMprisCall =
    "gdbus call --session --dest org.mpris.MediaPlayer2.quaverly --object-path "
    "/org/mpris/MediaPlayer2 ";

// dbus-monitor on a jukebox's session bus, keeping the PropertiesChanged
// and Seeked signals it hears, the news the program gives the desktop, in a
// file of its own. The monitor ends with the bus.
//
//     e2e::PropertiesMonitor monitor(jukebox);   // after jukebox.Start()
//     ASSERT_TRUE(monitor.Listen());
//     ... EXPECT_EQ(monitor.Count("\"PlaybackStatus\""), 1);
class PropertiesMonitor {
public:
    explicit PropertiesMonitor(const Jukebox& jukebox) : jukebox_(jukebox) {}
    // Starts the monitor and returns once it listens: it sets the volume
    // from the bus (0.9, then 0.8) until the change is heard, so the volume
    // is 0.8 afterwards. False when nothing was heard in time.
    bool Listen(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::string Heard() const;                 // what it wrote so far
    int Count(const std::string& text) const;  // how often text occurs in it

private:
    const Jukebox& jukebox_;
    testsupport::TempDir dir_;
};

// Points on the jukebox face (client coordinates of the built-in skin).
inline constexpr int kCardX = 55, kCardY = 243, kCardW = 170, kCardH = 48, kPitchX = 171,
                     kPitchY = 50;

}  // namespace e2e
