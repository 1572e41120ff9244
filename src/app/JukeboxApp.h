#pragma once
// The application object: everything before the jukebox window is shown, the
// window's modal run, and the end of the process.

class CJukeboxApp {
public:
    // Creates the Qt application, runs InitInstance and returns the exit code.
    static int Run(int argc, char** argv);
    // Start-up in its fixed order; returns false on every path, as the
    // process ends when it returns.
    bool InitInstance();
};
