#pragma once
// The application object: everything before the jukebox window is shown, the
// window's modal run, and the end of the process.

#include <string>
#include <vector>

namespace app {
class DesktopRequests;
}

class CJukeboxApp {
public:
    // Reads the command line, hands it to a copy already running in this
    // session or creates the Qt application, runs InitInstance and returns
    // the exit code.
    static int Run(int argc, char** argv);
    // Start-up in its fixed order; returns false on every path, as the
    // process ends when it returns. The window, once initialised, takes
    // the requests (the command line's paths and those handed over).
    bool InitInstance(app::DesktopRequests* requests = nullptr);
};
