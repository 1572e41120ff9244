// What the desktop asks of the jukebox window: songs, playlists and folders
// handed over by the command line or by a second start, and coming to the
// front.
#include <sys/stat.h>

#include <QApplication>
#include <QWindow>
#include <cctype>

#include "app/JukeboxDlg.h"
#include "library/Browse.h"
#include "platform/DriveMap.h"
#include "skin/CardRenderer.h"
#include "ui/MiniBarDlg.h"

namespace {

bool IsFolder(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSongFile(const std::string& hostPath, const std::string& name) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The folder's playlists stay on their cards: their songs are usually
    // the folder's own and would be queued twice.
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool playlist = ending == ".m3u";
    return library::IsMediaName(name) && !playlist;
}

}  // namespace

void CJukeboxDlg::QueuePaths(const std::vector<std::string>& hostPaths) {
    for (const std::string& host : hostPaths) {
        const std::optional<std::string> path = drives::ToProgramPath(host);
        if (!path)
            continue;
        if (!IsFolder(host)) {
            OpenEntry(*path);
            continue;
        }
        // A folder: the cards go to it, and its songs are queued in the
        // order its cards list them.
        std::vector<std::string> songs;
        {
            std::lock_guard lock(browse_->lock);
            std::string folder = *path;
            if (folder.empty() || folder.back() != '\\')
                folder += '\\';
            library::BrowseTo(*browse_, folder);
            const std::string hostFolder = host == "/" ? std::string() : host;
            for (int i = 0; i < browse_->entryCount; ++i) {
                const std::string& name = browse_->browseList[static_cast<size_t>(i)];
                if (IsSongFile(hostFolder + "/" + name, name))
                    songs.push_back(folder + name);
            }
        }
        RedrawPage();
        for (const std::string& song : songs) OpenEntry(song);
    }
    CheckDesktopChange();
}

void CJukeboxDlg::Raise() {
    QWidget* front = this;
    if (CMiniBarDlg* miniBar = OpenMiniBar())
        front = miniBar;
    if (front->isMinimized())
        front->showNormal();
    front->raise();
    front->activateWindow();
    if (QWindow* window = front->windowHandle())
        window->requestActivate();
}
