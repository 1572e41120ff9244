/*
 * Stores the page offset last shown in each folder as a registry key named after the folder and
 * the tag of its volume, so two discs in one drive keep separate pages. Recalling looks the record
 * up by path and tag and falls back to offset 0, while remembering builds a fresh record and
 * writes it. Both refuse a tag shorter than eight characters before they touch the registry.
 */
#include "library/FolderMemory.h"

#include <string>

#include "platform/DriveMap.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

namespace library {
namespace {

constexpr size_t kTagLength = 8;

std::string RecordKeyPath(const FolderRecord& record) {
    return settings::MediaKeyPath() + FolderRecordKeyPart(record.path, record.volumeTag) + "\\";
}

// "TRUE" unless the drive of the path's first three characters is of an
// unknown type; an unmapped letter still counts as "TRUE".
std::string FixedFieldOf(const std::string& path) {
    return platform::drives::GetDriveType(path.substr(0, 3)) == platform::drives::DriveType::Unknown
               ? "FALSE"
               : "TRUE";
}

}  // namespace

std::string FolderRecordKeyPart(const std::string& path, const std::string& volumeTag) {
    // The empty path must be caught here, since size() - 1 below would wrap around. Other paths
    // must end in a backslash, because their last character is dropped: "C:\" with tag 1a2b3c4d
    // gives "C:-1a2b3c4d".
    if (path.empty())
        return "Root\\" + volumeTag;
    return path.substr(0, path.size() - 1) + "-" + volumeTag;
}

// Path and volumeTag choose the key; fixed and offset are filled from it. When the key cannot be
// opened the record stays as it was.
bool ReadFolderRecord(FolderRecord& record) {
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (!key.Open(HKEY_CURRENT_USER, RecordKeyPath(record)))
        return false;
    key.QueryString("Fixed", record.fixed);
    std::string offset;
    record.offset = key.QueryString("Offset", offset) ? settings::AtoiLike(offset) : 0;
    key.Close();
    return true;
}

void WriteFolderRecord(const FolderRecord& record) {
    // Only the drive view, with its empty path, is written at offset 0, so the write in
    // RecallFolderOffset creates no key for a folder.
    if (!record.path.empty() && record.offset == 0)
        return;
    std::string path = RecordKeyPath(record);
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (key.Open(HKEY_CURRENT_USER, path) || key.Create(HKEY_CURRENT_USER, path)) {
        key.SetString("Fixed", record.fixed);
        key.SetString("Offset", std::to_string(record.offset));
    }
    key.Close();
}

int RecallFolderOffset(const std::string& path, const std::string& volumeTag) {
    if (volumeTag.size() < kTagLength)
        return 0;
    FolderRecord record{path, volumeTag, "", 0};
    if (ReadFolderRecord(record))
        return record.offset;
    record.fixed = FixedFieldOf(path);
    record.offset = 0;
    WriteFolderRecord(record);
    return 0;
}

void RememberFolderOffset(const std::string& path, const std::string& volumeTag, int offset) {
    // Three characters is the shortest folder path, a drive's root such as "C:\", so the drive
    // view's page is not remembered.
    if (path.size() < 3 || volumeTag.size() < kTagLength)
        return;
    FolderRecord record{path, volumeTag, FixedFieldOf(path), offset};
    WriteFolderRecord(record);
}

}  // namespace library
