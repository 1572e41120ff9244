#include "ui/DialogPlacement.h"

#include <QWidget>

#include "platform/WindowPlacement.h"
#include "ui/JukeboxHost.h"

namespace ui {

bool MoveByDialogOffset(QWidget& dialog, JukeboxHost& host) {
    if (host.OpenMiniBar())
        return false;
    // From where the main window stands, as the window system says, in the
    // desktop's pixels: the offset is in skin pixels, which the main
    // window's screen shows at its scale.
    QPoint origin(0, 0);
    QPointF offset(host.DialogOffset());
    if (QWidget* main = host.MainWidget()) {
        origin = platform::WindowPlaceOnDesktop(*main);
        offset *= main->devicePixelRatioF();
    }
    platform::PlaceWindowAt(dialog, origin + offset.toPoint());
    return true;
}

}  // namespace ui
