#include "ui/JukeboxHost.h"

namespace ui {
namespace {
JukeboxHost* theHost = nullptr;  // set once by the main window, on the user-interface thread
}
void SetJukeboxHost(JukeboxHost* host) { theHost = host; }
JukeboxHost* Host() { return theHost; }
}  // namespace ui
