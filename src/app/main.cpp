// Quaverly: a music player that looks and works like a jukebox.
#include "app/JukeboxApp.h"

int main(int argc, char** argv) {
    return CJukeboxApp::Run(argc, argv);
}
