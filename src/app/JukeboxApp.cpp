#include "app/JukeboxApp.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DesktopRequests.h"
#include "app/JukeboxDlg.h"
#include "core/Jukebox.h"
#include "desktop/CommandLine.h"
#include "desktop/InstanceChannel.h"
#include "desktop/MprisService.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/SessionEnd.h"
#include "player/PlayerCheck.h"
#include "settings/SettingsTable.h"
#include "ui/NotifyDlg.h"

namespace {

// Wayland lets no program place its own windows or learn where they stand,
// which the jukebox needs for the stored places, the MiniBar standing where
// the jukebox stood and dialogs opening beside it. Natively it is shaped and
// dragged as well, but only XWayland gives all of that: it is used unless
// the user chose a platform.
void PreferX11() {
    if (std::getenv("QT_QPA_PLATFORM"))
        return;
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool HaveDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) != "xcb" && std::string(platform) != "wayland")
        return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// How long a second start tries to reach the running copy, which may be
// busy starting up or finishing its shutdown.
constexpr std::chrono::seconds kHandOverTimeout{20};

}  // namespace

int CJukeboxApp::Run(int argc, char** argv) {
    const desktop::CommandLine commandLine =
        desktop::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case desktop::CommandLine::Action::Help:
            std::fputs(desktop::UsageText().c_str(), stdout);
            return 0;
        case desktop::CommandLine::Action::Version:
            std::fputs(desktop::VersionText().c_str(), stdout);
            return 0;
        case desktop::CommandLine::Action::Error:
            std::fprintf(stderr, "%s\n%s", commandLine.error.c_str(), desktop::UsageHint().c_str());
            return 2;
        case desktop::CommandLine::Action::Run:
            break;
    }

    // Relative names are the caller's: they are resolved here, before the
    // program folder becomes the current directory.
    const std::string workingFolder = desktop::CurrentWorkingFolder();
    desktop::ResolvedOperands operands;
    if (!workingFolder.empty()) {
        operands = desktop::ResolveOperands(commandLine.operands, workingFolder);
    } else {
        for (const std::string& operand : commandLine.operands)
            operands.problems.push_back("quaverly: cannot read the working folder; '" + operand +
                                        "' is left out");
    }
    for (const std::string& problem : operands.problems)
        std::fprintf(stderr, "%s\n", problem.c_str());

    PreferX11();
    std::string runtimeProblem;
    desktop::InstanceChannel channel(
        commandLine.newInstance ? std::string() : desktop::RuntimeFolder(&runtimeProblem));
    bool first = false;
    if (!commandLine.newInstance) {
        const desktop::HandOverMessage message{workingFolder.empty() ? "/" : workingFolder,
                                               operands.paths};
        switch (channel.BecomeFirstOrHandOver(message, kHandOverTimeout)) {
            case desktop::InstanceChannel::Outcome::HandedOver:
                return 0;
            case desktop::InstanceChannel::Outcome::NoAnswer:
                std::fprintf(stderr,
                             "quaverly: a jukebox is running in this session but does not answer; "
                             "start another with --new-instance\n");
                return 1;
            case desktop::InstanceChannel::Outcome::Unavailable:
                std::fprintf(stderr,
                             "quaverly: cannot tell whether a jukebox already runs here (%s)\n",
                             runtimeProblem.empty() ? "no lock file" : runtimeProblem.c_str());
                break;
            case desktop::InstanceChannel::Outcome::First:
                first = true;
                break;
        }
    }

    if (!HaveDisplay()) {
        std::fprintf(stderr,
                     "quaverly: no display to show the jukebox on (DISPLAY is not set); "
                     "run it on a virtual one with: xvfb-run -s '-screen 0 1024x768x24' %s\n",
                     argv[0]);
        return 1;
    }
    // GStreamer starts beside the toolkit's start and the first dialogs
    // (reading its plugin cache takes a few tens of milliseconds); the
    // start-up check waits for it, so nothing visible changes order. On the
    // first start, without a cache, the scan of every plugin (about half a
    // second) is left to the player, which runs it once the window is up.
    // This must come before the toolkit starts any thread of its own.
    player::StartGStreamer();
    // The command line has been read; Qt gets no options of its own from it.
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("Quaverly!");
    QApplication::setDesktopFileName("quaverly");
    CJukeboxApp jukebox;
    // Logging out, systemd, kill, Ctrl+C and a terminal that closes end the
    // jukebox as its close command does. Before this point nothing has been
    // changed that a shutdown would save.
    platform::SessionSignals sessionSignals([&jukebox](int) { jukebox.EndSession(); });

    app::DesktopRequests requests;
    if (!operands.paths.empty())
        requests.Add(operands.paths, false);
    if (first) {
        const bool listening = channel.Listen([&requests](const desktop::HandOverMessage& message) {
            // Every path is checked again: the sender is only trusted to be
            // this user.
            requests.Add(desktop::ResolveOperands(message.paths, message.workingFolder).paths,
                         true);
        });
        if (!listening)
            std::fprintf(stderr,
                         "quaverly: cannot listen on %s; later starts open their own jukebox\n",
                         channel.SocketPath().c_str());
    }
    jukebox.InitInstance(&requests);
    channel.Close();
    return 0;
}

bool CJukeboxApp::InitInstance(app::DesktopRequests* requests) {
    // The program folder becomes the current directory, as skins and help
    // are found beside the program.
    const std::string& folder = platform::program::ProgramFolder();
    if (chdir(folder.c_str()) != 0) {
        // Paths are resolved against the program folder explicitly; a folder
        // that cannot be entered changes nothing else.
    }

    const std::string inform = settings::Read(settings::kInform);
    if (inform == settings::kInformNotAsked || inform == settings::kInformAskLater) {
        ui::CNotifyDlg notify;
        notify.exec();
    }
    if (sessionEnded_)
        return false;

    if (settings::Read(settings::kVersion) == settings::kVersion.defaultText)
        settings::Write(settings::kVersion, platform::program::VersionString);

    if (!player::MediaPlayerAvailable()) {
        platform::ShowMessageBox("Media Player 2 Required (see help file)", "Quaverly! Error",
                                 platform::Icon::Warning, platform::Buttons::Ok);
        return false;
    }

    // The jukebox itself; the window and the desktop's service are views of
    // it. The player goes last, after the shutdown has saved the settings.
    // Should GStreamer not stop by then, the program says so and ends anyway
    // rather than hang on in the background without a window.
    const std::unique_ptr<core::Jukebox> jukebox = core::MakeJukebox(std::chrono::seconds(3), [] {
        std::fputs("quaverly: the sound system did not stop in time; ending without it\n", stderr);
        std::_Exit(0);
    });
    CJukeboxDlg dlg(*jukebox);
    dlg.Initialise();
    // A skin's message during the initialisation may have seen the session
    // end; the window's destructor then saves as the shutdown does.
    if (sessionEnded_)
        return false;
    // When the display goes, the toolkit ends the process at once; the
    // window's state is saved on the way out (see platform/SessionEnd.h).
    platform::SaveAtExit saveAtExit(
        [&dlg] {
            dlg.SaveWithoutWindowSystem();
            if (platform::DisplayConnectionBroken())
                std::fprintf(stderr,
                             "quaverly: the display has gone; the jukebox's state is saved\n");
        },
        [] { return platform::DisplayConnectionBroken(); });
    if (requests)
        requests->Attach(&dlg);
    // The desktop's media player service, when there is a session bus. Files
    // it opens wait, as handed-over ones do, while a dialog of the jukebox
    // is open.
    desktop::MprisService mpris(*jukebox);
    if (requests)
        mpris.SetOpener(
            [requests](std::vector<std::string> paths) { requests->Add(std::move(paths), false); });
    mpris.Start();
    running_ = &dlg;
    dlg.DoModal();
    running_ = nullptr;
    if (requests)
        requests->Attach(nullptr);
    return false;
}

void CJukeboxApp::EndSession() {
    if (running_) {
        running_->Quit();
        return;
    }
    // Every event loop ends (a dialog's as well), and none starts again.
    sessionEnded_ = true;
    QCoreApplication::exit(0);
}
