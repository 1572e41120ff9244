/*
 * Keeps one process-wide pointer to the open bar, null until set; storing it transfers no
 * ownership.
 */
#include "ui/MiniBarState.h"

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

}  // namespace ui
