#include "library/EntryAction.h"

#include <sys/stat.h>

#include "platform/DriveMap.h"

namespace library {
namespace {

// What the file system says the entry is now, or Nothing when it cannot tell.
enum class Found { Folder, File, Nothing };

Found Look(const std::string& programPath) {
    const auto host = drives::ToHostPath(programPath);
    struct stat st {};
    if (!host || ::stat(host->c_str(), &st) != 0)
        return Found::Nothing;
    return S_ISDIR(st.st_mode) ? Found::Folder : Found::File;
}

}  // namespace

EntryAction DecideEntry(const std::string& browseFolder, const std::string& entry) {
    // In the drive view the entries are drives, which only their text tells.
    if (!browseFolder.empty()) {
        switch (Look(browseFolder + entry)) {
            case Found::Folder:
                return EntryAction::Enter;
            case Found::File:
                return EntryAction::Open;
            case Found::Nothing:
                break;
        }
    }
    return entry.find('.') == std::string::npos ? EntryAction::Enter : EntryAction::Open;
}

}  // namespace library
