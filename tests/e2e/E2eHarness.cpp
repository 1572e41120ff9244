#include "e2e/E2eHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/DialogTemplate.h"
#include "platform/DriveMap.h"
#include "platform/RegistryHive.h"
#include "settings/Settings.h"
#include "support/SanitizerOptions.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string ProgramPath() {
    const char* dir = std::getenv("QV_PROGRAM_DIR");
    return std::string(dir ? dir : ".") + "/quaverly";
}

struct SpawnOptions {
    std::vector<std::string> unset;
    std::string workingFolder;
    std::string stderrFile;
    std::string soundFile;  // opened for appending as kSoundFd
};

// The descriptor a captured sound is written to (fdsink fd=...).
constexpr int kSoundFd = 9;

// fork + exec with an argument vector; no shell in between.
int Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          int keepFd = -1, const SpawnOptions& options = {}) {
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setpgid(0, 0);
        // The program starts as from a terminal, whatever the test runner
        // ignores or blocks: it decides itself what these signals do.
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        for (const auto& name : options.unset) unsetenv(name.c_str());
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0)
            _exit(126);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        if (!std::getenv("QV_E2E_VERBOSE")) {
            dup2(devnull, 1);
        }
        if (!options.stderrFile.empty()) {
            int err = open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0)
                dup2(err, 2);
            if (err > 2)
                close(err);
        }
        if (!options.soundFile.empty()) {
            int sound = open(options.soundFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (sound < 0 || dup2(sound, kSoundFd) < 0)
                _exit(126);
            if (sound != kSoundFd)
                close(sound);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd && fd != devnull && (options.soundFile.empty() || fd != kSoundFd))
                close(fd);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void Stop(int& pid) {
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        QThread::msleep(20);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The sanitizer options the program runs under: those of this test
// executable, with every report written to a file in the program's
// configuration home, where the test looks for it. A report on the
// program's standard error alone could go unnoticed.
std::map<std::string, std::string> SanitizerEnvironment(const std::string& reportBase) {
    const std::string logPath = ":log_path=" + reportBase;
#if defined(__SANITIZE_ADDRESS__)
    return {{"ASAN_OPTIONS", sanitizers::kAsanOptions + logPath},
            {"LSAN_OPTIONS", sanitizers::kLsanOptions + logPath},
            {"UBSAN_OPTIONS", sanitizers::kUbsanOptions + logPath}};
#elif defined(__SANITIZE_THREAD__)
    return {{"TSAN_OPTIONS", sanitizers::kTsanOptions + logPath}};
#else
    (void)logPath;
    return {};
#endif
}

constexpr const char* kSanitizerReportName = "sanitizer";

}  // namespace

int TimeScale() {
#if defined(__SANITIZE_THREAD__)
    return 5;
#elif defined(__SANITIZE_ADDRESS__)
    return 3;
#else
    return 1;
#endif
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
    return timeout * TimeScale();
}

std::string ProgramFolder(const std::string& hostFolder) {
    std::string folder = "C:" + hostFolder + "/";
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    return folder;
}

int PixelsClearlyApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64)
                ++n;
    return n;
}

SideSteps StepsDownTheSide(const QRect& area, bool left, double most,
                           const std::function<double(int x, int y)>& covered) {
    SideSteps steps;
    double previous = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        double reach = 0;
        for (int k = area.width() - 1; k >= 0; --k) {
            const double c = covered(left ? area.right() - k : area.left() + k, y);
            if (c >= 0.9) {
                reach += k + 1;
                break;
            }
            reach += c;
        }
        if (previous >= 0 && reach > previous + most && steps.out++ == 0)
            steps.firstOut = y;
        if (previous >= 0 && reach < previous - 0.25)
            ++steps.in;
        previous = reach;
    }
    return steps;
}

QPoint DialogCentre(int x, int y, int w, int h) {
    return platform::DialogUnitsToPixels(x, y, w, h).center();
}

std::vector<std::string> TitlesUntilIdle(Jukebox& jukebox, const std::string& window,
                                         std::vector<std::string> seen) {
    testsupport::WaitFor(
        [&] {
            const std::string t = jukebox.WindowName(window);
            // The idle title before anything plays is not one of them: the
            // window may show it while the operands' playlists are read.
            if (seen.empty() && t == "Quaverly! (idle)")
                return false;
            if (!t.empty() && (seen.empty() || seen.back() != t))
                seen.push_back(t);
            return t == "Quaverly! (idle)" && seen.size() > 1;
        },
        std::chrono::seconds(40));
    return seen;
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string FolderMemoryKey(const std::string& programFolder) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08x",
                  platform::drives::GetVolumeSerial("C:\\").value_or(0));
    return "HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Quaverly!\\Media\\" +
           programFolder.substr(0, programFolder.size() - 1) + "-" + serial;
}

XSession::XSession(bool withWindowManager, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    xvfbPid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                      "-nolisten", "tcp", "-noreset"},
                     {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop(xvfbPid_);
        return;
    }
    display_ = ":" + number;
    if (withWindowManager) {
        wmPid_ = Spawn({"openbox", "--sm-disable"}, {{"DISPLAY", display_}});
        // The window manager is ready once it has announced itself on the root window.
        testsupport::WaitFor(
            [&] {
                return Capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            },
            10s);
    }
}

bool XSession::SetDesktopColour(QRgb colour) const {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t tile = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, tile, screen->root, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t foreground[] = {colour & 0xffffffu};
    xcb_create_gc(c, gc, tile, XCB_GC_FOREGROUND, foreground);
    const xcb_rectangle_t pixel{0, 0, 1, 1};
    xcb_poly_fill_rectangle(c, tile, gc, 1, &pixel);
    const char* name = "_XROOTPMAP_ID";
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const bool named = atom != nullptr;
    if (atom) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_PIXMAP, 32,
                            1, &tile);
        std::free(atom);
    }
    const uint32_t background[] = {tile};
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, background);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    // The tile outlives this connection, as a background setter's does.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // A round trip, so that every request has reached the server.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return named;
}

bool XSession::StartCompositor() {
    compositorPid_ = Spawn({"xcompmgr"}, {{"DISPLAY", display_}});
    if (compositorPid_ <= 0)
        return false;
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const char* name = "_NET_WM_CM_S0";
    const bool owned = testsupport::WaitFor(
        [&] {
            auto* atom = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
            if (!atom)
                return false;
            auto* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            const bool found = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
            std::free(atom);
            return found;
        },
        Scaled(10s));
    xcb_disconnect(c);
    return owned;
}

std::string XSession::WindowUnderPointer(QPoint at) const {
    const std::string out = Capture("xdotool mousemove " + std::to_string(at.x()) + " " +
                                    std::to_string(at.y()) + " sleep 0.1 getmouselocation");
    const size_t w = out.find("window:");
    if (w == std::string::npos)
        return {};
    std::string id = out.substr(w + 7);
    while (!id.empty() && !std::isdigit(static_cast<unsigned char>(id.back()))) id.pop_back();
    return id;
}

std::string XSession::RootWindow() const {
    const std::string out = Capture("xwininfo -root");
    const size_t at = out.find("Window id: ");
    if (at == std::string::npos)
        return {};
    return std::to_string(std::stoul(out.substr(at + 11), nullptr, 16));
}

void XSession::EndServer() {
    Stop(compositorPid_);
    Stop(wmPid_);
    Stop(xvfbPid_);
}

XSession::~XSession() {
    Stop(compositorPid_);
    Stop(wmPid_);
    Stop(xvfbPid_);
}

std::string XSession::Capture(const std::string& command) const {
    std::string full = "export DISPLAY=" + display_ + "; " + command;
    FILE* p = popen(full.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

int XSession::Run(const std::string& command) const {
    return testsupport::Run("export DISPLAY=" + display_ + "; " + command);
}

std::vector<std::string> XSession::VisibleWindows() const {
    std::istringstream in(Capture("xdotool search --onlyvisible --name '.*' 2>/dev/null"));
    std::vector<std::string> ids;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            ids.push_back(line);
    return ids;
}

int XSession::VisibleWindowCount() const {
    return static_cast<int>(VisibleWindows().size());
}

QImage XSession::Screenshot() const {
    testsupport::TempDir dir;
    std::string file = dir.File("shot.png");
    Run("import -window root " + ShellQuote(file) + " >/dev/null 2>&1");
    QImage img(QString::fromStdString(file));
    return img.convertToFormat(QImage::Format_RGB32);
}

WaylandSession::WaylandSession(const XSession* shownIn) {
    chmod(runtime_.Path().c_str(), 0700);
    SpawnOptions options;
    options.stderrFile = runtime_.File("weston.log");
    std::vector<std::string> argv{"weston", "--socket=" + Socket(), "--idle-time=0", "--width=1024",
                                  "--height=768"};
    std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime_.Path()}};
    if (shownIn) {
        // Xvfb has no GL: weston draws with pixman.
        argv.insert(argv.end(), {"--backend=x11-backend.so", "--use-pixman"});
        env["DISPLAY"] = shownIn->Display();
    } else {
        argv.push_back("--backend=headless-backend.so");
    }
    pid_ = Spawn(argv, env, -1, options);
    // Ready once its socket is there and its shell has started (the
    // shell's client announces itself in the log).
    ok_ = pid_ > 0 && testsupport::WaitFor(
                          [&] {
                              return std::filesystem::exists(runtime_.File(Socket())) &&
                                     Log().find("launching") != std::string::npos;
                          },
                          Scaled(20s));
}

WaylandSession::~WaylandSession() {
    Stop(pid_);
}

std::string WaylandSession::Log() const {
    return testsupport::ReadFile(runtime_.File("weston.log"));
}

Jukebox::Jukebox(XSession& x) : x_(x) {
    preset_["Inform"] = "3";
}

Jukebox::~Jukebox() {
    if (pid_ > 0)
        Stop(pid_);
    for (const std::string& report : SanitizerReports())
        ADD_FAILURE() << "the sanitizers reported on the program:\n" << report;
}

std::vector<std::string> Jukebox::SanitizerReports() const {
    std::vector<std::string> reports;
    const QStringList files = QDir(QString::fromStdString(config_.Path()))
                                  .entryList({QString(kSanitizerReportName) + ".*"}, QDir::Files);
    for (const QString& name : files)
        reports.push_back(testsupport::ReadFile(config_.Path() + "/" + name.toStdString()));
    return reports;
}

std::string Jukebox::MessageLog() const {
    return config_.File("messages.log");
}

void Jukebox::CaptureSound(const std::string& elements, const std::string& file) {
    // fdsink writes each buffer as it is rendered, and leaves the file as
    // it is on a flush; filesink holds up to 64 KB back and truncates its
    // file on a flushing seek.
    SetEnv("QUAVERLY_AUDIO_SINK", elements + " ! fdsink sync=true fd=" + std::to_string(kSoundFd));
    soundFile_ = file;
}

std::string Jukebox::Stderr() const {
    return testsupport::ReadFile(config_.File("stderr.log"));
}

void Jukebox::WritePresetValues() {
    // Preset the registry through the program's own settings code, pointed at
    // the fresh configuration home for the duration.
    std::string old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    bool hadOld = std::getenv("XDG_CONFIG_HOME") != nullptr;
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    for (const auto& [name, value] : preset_) settings::WriteSetting(name, value);
    // The program is then the database's only user.
    platform::registry::CloseHive();
    if (hadOld)
        setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void Jukebox::WritePresets() {
    WritePresetValues();
    preset_.clear();
}

bool Jukebox::Start(const std::vector<std::string>& args) {
    if (!preset_.empty())
        WritePresetValues();
    // A first start opens the user's music folder. The machine's own must
    // not decide where a test starts: unless the test gives the program a
    // home of its own, the music folder is turned off as the desktop's
    // tools turn it off, by pointing it at the home folder.
    const std::string userDirs = config_.File("user-dirs.dirs");
    if (!env_.count("HOME") && !std::filesystem::exists(userDirs))
        testsupport::WriteFile(userDirs, "XDG_MUSIC_DIR=\"$HOME/\"\n");
    std::map<std::string, std::string> env = {
        {"DISPLAY", x_.Display()},
        {"XDG_CONFIG_HOME", config_.Path()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"QT_XCB_NO_XI2", "1"},
        {"QUAVERLY_AUDIO_SINK", "fakesink sync=true"},
        {"QUAVERLY_MESSAGE_LOG", MessageLog()},
        {"QUAVERLY_MESSAGE_AUTOCLOSE", "1"},
        {"XDG_RUNTIME_DIR", runtime_.Path()},
        {"XDG_DATA_HOME", data_.Path()},
    };
    for (const auto& [k, v] : SanitizerEnvironment(config_.File(kSanitizerReportName))) env[k] = v;
    if (!sessionBus_) {
        // Never the bus of the desktop the tests run on.
        env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
    }
    for (const auto& [k, v] : env_) env[k] = v;
    std::vector<std::string> argv{program_.empty() ? ProgramPath() : program_};
    argv.insert(argv.end(), args.begin(), args.end());
    if (sessionBus_) {
        // A run before this one left the address of a bus that has gone.
        std::filesystem::remove(config_.File("bus-address"));
        // The bus's address is written where the test can read it, then the
        // shell becomes the program; the bus ends when the program does.
        argv.insert(argv.begin() + 1, config_.File("bus-address"));
        // With a screen reader, the accessibility bus is started and told
        // so before the program looks for it.
        const std::string screenReader =
            screenReader_ ? "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                            "--method org.freedesktop.DBus.Properties.Set org.a11y.Status "
                            "IsEnabled '<true>' >/dev/null || exit 97; "
                          : "";
        argv.insert(
            argv.begin(),
            {"dbus-run-session", "--", "sh", "-c",
             screenReader +
                 "f=\"$1\"; shift; printf '%s' \"$DBUS_SESSION_BUS_ADDRESS\" > \"$f.part\" && "
                 "mv \"$f.part\" \"$f\"; exec \"$0\" \"$@\""});
    }
    if (withoutRootOverride_ && geteuid() == 0) {
        // Root becomes user 1000 of a user namespace of its own, which owns
        // what root owns outside it; the program runs there without
        // capabilities, so file modes bind it as they bind a user. unshare(1)
        // makes the namespace and then becomes the program: this process has
        // threads, and only a process without them may enter a new one.
        argv.insert(argv.begin(),
                    {"unshare", "--user", "--map-user=1000", "--map-group=1000", "--"});
    }
    SpawnOptions options{unset_, workingFolder_, config_.File("stderr.log"), soundFile_};
    pid_ = Spawn(argv, env, -1, options);
    return pid_ > 0;
}

std::optional<std::string> Jukebox::WaitForWindow(const std::string& namePattern,
                                                  std::chrono::milliseconds timeout) {
    timeout = Scaled(timeout);
    std::string id;
    bool found = testsupport::WaitFor(
        [&] {
            std::string out = x_.Capture("xdotool search --onlyvisible --name " +
                                         ShellQuote(namePattern) + " 2>/dev/null");
            std::istringstream in(out);
            std::string line;
            while (std::getline(in, line))
                if (!line.empty())
                    id = line;
            return !id.empty();
        },
        timeout);
    if (!found)
        return std::nullopt;
    return id;
}

QRect Jukebox::WindowGeometry(const std::string& windowId) const {
    std::string out = x_.Capture("xdotool getwindowgeometry --shell " + windowId);
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string k = line.substr(0, eq);
        int v = std::atoi(line.c_str() + eq + 1);
        if (k == "X")
            x = v;
        if (k == "Y")
            y = v;
        if (k == "WIDTH")
            w = v;
        if (k == "HEIGHT")
            h = v;
    }
    return QRect(x, y, w, h);
}

std::string Jukebox::WindowName(const std::string& windowId) const {
    std::string out = x_.Capture("xdotool getwindowname " + windowId + " 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

void Jukebox::Click(const std::string& windowId, int x, int y, int button) {
    QRect g = WindowGeometry(windowId);
    x_.Run("xdotool mousemove " + std::to_string(g.x() + x) + " " + std::to_string(g.y() + y) +
           " sleep 0.05 click " + std::to_string(button));
}

void Jukebox::Key(const std::string& windowId, const std::string& key) {
    x_.Run("xdotool windowactivate --sync " + windowId + " >/dev/null 2>&1");
    // As a person would, wait until the window has the keyboard: without a
    // window manager a program slowed down by the sanitizers may take its
    // focus only after the key would have gone elsewhere. A window that
    // hands its focus to one of its own never matches; the key then goes
    // after the wait, as before.
    testsupport::WaitFor(
        [&] { return x_.Capture("xdotool getwindowfocus 2>/dev/null") == windowId + "\n"; },
        Scaled(std::chrono::seconds(2)));
    // Released once more: a key whose press closes the window can stay
    // down in Xvfb and repeat into whatever has the keyboard next.
    x_.Run("xdotool key " + key + "; xdotool keyup " + key);
}

bool Jukebox::PickContextMenuItem(const std::string& windowId, int x, int y, int n, int itemCount) {
    // On a loaded machine the menu may still be placed or sized after it
    // first shows, or be gone again (a key still repeating closes it); it is
    // picked from only once it stands still, and opened again if it went.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<std::string> before = x_.VisibleWindows();
        Click(windowId, x, y, 3);
        std::string menu;
        bool opened = testsupport::WaitFor(
            [&] {
                for (const std::string& id : x_.VisibleWindows())
                    if (std::find(before.begin(), before.end(), id) == before.end())
                        menu = id;
                return !menu.empty() && WindowGeometry(menu).height() > 0;
            },
            Scaled(std::chrono::seconds(5)));
        if (!opened)
            return false;
        QRect g = WindowGeometry(menu);
        testsupport::WaitFor(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const QRect now = WindowGeometry(menu);
                const bool still = now == g;
                g = now;
                return still;
            },
            Scaled(std::chrono::seconds(2)));
        // The items share the menu's height evenly but for a small frame.
        const int itemY = g.y() + g.height() * (2 * n - 1) / (2 * itemCount);
        x_.Run("xdotool mousemove " + std::to_string(g.center().x()) + " " + std::to_string(itemY) +
               " sleep 0.05");
        const std::vector<std::string> shown = x_.VisibleWindows();
        if (std::find(shown.begin(), shown.end(), menu) == shown.end())
            continue;  // closed under the pointer: open it again
        x_.Run("xdotool click 1");
        return true;
    }
    return false;
}

std::optional<std::string> Jukebox::BusAddress(std::chrono::milliseconds timeout) const {
    std::string address;
    bool found = testsupport::WaitFor(
        [&] {
            address = testsupport::ReadFile(config_.File("bus-address"));
            return !address.empty();
        },
        Scaled(timeout));
    if (!found)
        return std::nullopt;
    return address;
}

std::string Jukebox::Accessible(const std::string& args) const {
    // Debian's own Python, which holds the pyatspi package.
    return OnBus("/usr/bin/python3 " +
                 ShellQuote(std::string(QV_TEST_SOURCE_DIR) + "/tests/e2e/atspi-probe.py") + " " +
                 args + " 2>&1");
}

std::string Jukebox::OnBus(const std::string& command) const {
    auto address = BusAddress();
    if (!address)
        return {};
    return x_.Capture("export DBUS_SESSION_BUS_ADDRESS=" + ShellQuote(*address) + "; " + command);
}

std::string Jukebox::CallMpris(const std::string& method, const std::string& args) const {
    return OnBus(std::string(kMprisCall) + "--method " + method + " " + args + " 2>&1");
}

bool PropertiesMonitor::Listen(std::chrono::milliseconds timeout) {
    jukebox_.OnBus(
        "dbus-monitor --session \"type='signal',member='PropertiesChanged'\" "
        "\"type='signal',member='Seeked'\" > " +
        ShellQuote(dir_.File("monitor.log")) + " 2>&1 </dev/null &");
    // A change the program reports is heard only once the monitor listens.
    const std::string volume = "org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player";
    return testsupport::WaitFor(
        [&] {
            jukebox_.CallMpris(volume, "Volume '<0.9>'");
            jukebox_.CallMpris(volume, "Volume '<0.8>'");
            return Heard().find("\"Volume\"") != std::string::npos;
        },
        timeout);
}

std::string PropertiesMonitor::Heard() const {
    return testsupport::ReadFile(dir_.File("monitor.log"));
}

int PropertiesMonitor::Count(const std::string& text) const {
    const std::string heard = Heard();
    int n = 0;
    for (size_t at = heard.find(text); at != std::string::npos; at = heard.find(text, at + 1)) ++n;
    return n;
}

bool Jukebox::Running() const {
    return pid_ > 0 && kill(pid_, 0) == 0;
}

bool Jukebox::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return true;
    timeout = Scaled(timeout);
    bool ended = testsupport::WaitFor(
        [&] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
                return true;
            }
            return false;
        },
        timeout);
    return ended;
}

std::vector<std::string> Jukebox::Messages() const {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(MessageLog()));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::optional<std::string> Jukebox::Registry(const std::string& keyPath,
                                             const std::string& name) const {
    std::string db = config_.Path() + "/Orvane/Quaverly!/registry.db";
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return std::nullopt;
    }
    std::optional<std::string> result;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT data FROM value WHERE key = ?1 AND name = ?2", -1, &st,
                           nullptr) == SQLITE_OK) {
        std::string key = keyPath;
        while (!key.empty() && key.back() == '\\') key.pop_back();
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const char* p = static_cast<const char*>(sqlite3_column_blob(st, 0));
            int n = sqlite3_column_bytes(st, 0);
            std::string s(p ? p : "", p ? n : 0);
            // Text values are stored with their terminating zero.
            auto z = s.find('\0');
            if (z != std::string::npos)
                s.resize(z);
            result = s;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return result;
}

std::optional<std::string> Jukebox::Setting(const std::string& name) const {
    return Registry("HKEY_CURRENT_USER\\" + settings::MainKeyPath(), name);
}

}  // namespace e2e
