#include "ui/MiniBarState.h"

#include <QWidget>

#include "ui/JukeboxHost.h"

namespace ui {
namespace {
std::atomic<CMiniBarDlg*> openMiniBar{nullptr};
}  // namespace

void SetOpenMiniBar(CMiniBarDlg* miniBar) {
    openMiniBar.store(miniBar);
}
CMiniBarDlg* OpenMiniBar() {
    return openMiniBar.load();
}
bool MiniBarShown() {
    return OpenMiniBar() != nullptr;
}

bool MoveByDialogOffset(QWidget& dialog) {
    if (MiniBarShown())
        return false;
    QPoint origin(0, 0);
    QPoint offset(0, 0);
    if (JukeboxHost* host = Host()) {
        offset = host->DialogOffset();
        if (QWidget* main = host->MainWidget())
            origin = main->mapToGlobal(QPoint(0, 0));
    }
    dialog.move(origin + offset);
    return true;
}

}  // namespace ui
