/*
 * Turns the URLs of dropped data into paths in the platform's file name encoding, skipping those
 * that are not local.
 */
#include "ui/DropPaths.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace ui {

std::vector<std::string> LocalPathsOf(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

}  // namespace ui
