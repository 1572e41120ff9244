#include "app/JukeboxApp.h"

#include <QApplication>

int CJukeboxApp::Run(int argc, char** argv) {
    QApplication app(argc, argv);
    CJukeboxApp jukebox;
    jukebox.InitInstance();
    return 0;
}

bool CJukeboxApp::InitInstance() { return false; }
