// Songs and folders handed over by the desktop, and bringing the jukebox to
// the front.
#include <sys/stat.h>

#include "app/JukeboxDlg.h"
#include "platform/DriveMap.h"
#include "ui/MiniBarDlg.h"
#include "ui/MiniBarState.h"

void CJukeboxDlg::QueuePaths(const std::vector<std::string>& hostPaths) {
    // In the order given, as dropped files are: songs and playlists through
    // OpenEntry, a folder by its songs. Paths outside every drive have no
    // name the program could use and are left out.
    for (const std::string& host : hostPaths) {
        const auto path = drives::ToProgramPath(host);
        if (!path)
            continue;
        struct stat info {};
        if (::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::string folder = *path;
            if (folder.empty() || folder.back() != '\\')
                folder += '\\';
            QueueFolderSongs(folder);
        } else {
            OpenEntry(*path);
        }
    }
    CheckDesktopChange();
}

void CJukeboxDlg::Raise() {
    // While the MiniBar stands in for the jukebox, it is the one to show.
    QWidget* target = ui::OpenMiniBar();
    if (!target)
        target = this;
    if (target->isMinimized())
        target->showNormal();
    else
        target->show();
    target->raise();
    target->activateWindow();
}
