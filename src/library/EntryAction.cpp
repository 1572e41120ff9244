#include "library/EntryAction.h"

#include "platform/DriveMap.h"
#include "platform/RegularFile.h"

namespace library {
namespace {

// What the file system says the entry is now, or Nothing when it cannot tell.
enum class Found { Folder, File, Nothing };

Found Look(const std::string& programPath) {
    const auto host = platform::drives::ToHostPath(programPath);
    const platform::FileKind kind = host ? platform::KindOf(*host) : platform::FileKind::Missing;
    if (kind == platform::FileKind::Missing)
        return Found::Nothing;
    return kind == platform::FileKind::Folder ? Found::Folder : Found::File;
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
