#pragma once
// The files and folders of a drop, as absolute host paths in the order the
// file manager gives them; addresses of anything but local files are left
// out.

#include <string>
#include <vector>

class QMimeData;

namespace ui {

std::vector<std::string> LocalPathsOf(const QMimeData& data);

}  // namespace ui
