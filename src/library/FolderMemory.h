#pragma once
// The page last shown in each folder, remembered per volume under
// HKEY_CURRENT_USER\SOFTWARE\Orvane\Quaverly!\Media\ (values "Fixed", "Offset").

#include <string>

namespace library {

struct FolderRecord {
    std::string path;       // as BrowseFolder: ending in '\', or empty for the drive view
    std::string volumeTag;  // eight lower-case hex digits
    std::string fixed;      // "TRUE" or "FALSE"
    int offset = 0;
};

// "C:\Music\Rock-1a2b3c4d" or "Root\00000000": the part after the Media key.
std::string FolderRecordKeyPart(const std::string& path, const std::string& volumeTag);
bool ReadFolderRecord(FolderRecord& record);
void WriteFolderRecord(const FolderRecord& record);
int RecallFolderOffset(const std::string& path, const std::string& volumeTag);
void RememberFolderOffset(const std::string& path, const std::string& volumeTag, int offset);

}  // namespace library
