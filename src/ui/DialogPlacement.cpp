#include "ui/DialogPlacement.h"

#include <QWidget>

#include "ui/JukeboxHost.h"

namespace ui {

bool MoveByDialogOffset(QWidget& dialog, JukeboxHost& host) {
    if (host.OpenMiniBar())
        return false;
    QPoint origin(0, 0);
    if (QWidget* main = host.MainWidget())
        origin = main->mapToGlobal(QPoint(0, 0));
    dialog.move(origin + host.DialogOffset());
    return true;
}

}  // namespace ui
