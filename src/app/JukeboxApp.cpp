#include "app/JukeboxApp.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "app/JukeboxDlg.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "player/PlayerCheck.h"
#include "settings/SettingsTable.h"
#include "ui/NotifyDlg.h"

namespace {

// Wayland lets no program place or shape its own window, which the jukebox
// must do; it runs on XWayland unless the user chose a platform.
void PreferX11() {
    if (std::getenv("QT_QPA_PLATFORM")) return;
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool HaveDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) != "xcb" && std::string(platform) != "wayland") return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int CJukeboxApp::Run(int argc, char** argv) {
    PreferX11();
    if (!HaveDisplay()) {
        std::fprintf(stderr,
                     "quaverly: no display to show the jukebox on (DISPLAY is not set); "
                     "run it on a virtual one with: xvfb-run -s '-screen 0 1024x768x24' %s\n",
                     argv[0]);
        return 1;
    }
    // The first start after installing has GStreamer scan every plugin
    // (about half a second here); doing that beside the toolkit's start and
    // the first dialogs instead of before them hides most of it. The start-up
    // check waits for it, so nothing visible changes order.
    std::thread gstreamerScan([] { player::InitGStreamer(); });
    gstreamerScan.detach();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quaverly!");
    CJukeboxApp jukebox;
    jukebox.InitInstance();
    return 0;
}

bool CJukeboxApp::InitInstance() {
    // The program folder becomes the current directory, as skins and help
    // are found beside the program.
    const std::string& folder = program::ProgramFolder();
    if (chdir(folder.c_str()) != 0) {
        // Paths are resolved against the program folder explicitly; a folder
        // that cannot be entered changes nothing else.
    }

    const std::string inform = settings::Read(settings::kInform);
    if (inform == "0" || inform == "1") {
        ui::CNotifyDlg notify;
        notify.exec();
    }

    if (settings::Read(settings::kVersion) == "0")
        settings::Write(settings::kVersion, program::VersionString);

    if (!player::MediaPlayerAvailable()) {
        platform::ShowMessageBox("Media Player 2 Required (see help file)", "Quaverly! Error",
                                 platform::Icon::Warning, platform::Buttons::Ok);
        return false;
    }

    CJukeboxDlg dlg;
    dlg.DoModal();
    return false;
}
