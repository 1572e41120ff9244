#pragma once
// Drives as the program sees them: letters A: to Z: mapped onto host folders.
//
// The default map comes from the mount table: C: is "/" (fixed); mounted
// media under /media, /run/media and /mnt get D: onwards; optical drives are
// CD drives even when empty. When $XDG_CONFIG_HOME/Orvane/Quaverly!/drives.conf
// exists it replaces the whole map, one drive a line:
//     D: cdrom 1a2b3c4d /media/cdrom0
// (letter, type fixed/cdrom/removable/remote/unknown, serial in hex or
// "auto", host folder to the end of the line; '#' starts a comment).
//
// Program paths look like C:\Music\Rock\a.mp3; both '\' and '/' are taken
// as separators. The conversion happens only at the file-system edge.
//
// The map is made of two sources: drives.conf, read by ParseDriveConfig
// (DriveConfig.h), and the mount table (MountTable.h) when there is none.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DriveConfig.h"

namespace platform::drives {

// Bit 0 = A:, bit 25 = Z:.
uint32_t GetLogicalDrives();
// Type of the drive named by the first letter of a root such as "C:\".
DriveType GetDriveType(const std::string& root);
// Serial number of the volume at a root such as "C:\"; nullopt when it
// cannot be read (no such drive, a CD drive without a disc). A drive whose
// serial is "auto" is asked afresh at every call: nothing mounted at its
// folder gives nullopt, and each medium mounted there its own number.
std::optional<uint32_t> GetVolumeSerial(const std::string& root);

// "C:\Music\a.mp3" -> "/home/me/Music/a.mp3" through the drive map; nullopt
// when the path has no drive letter or the drive is not mapped.
std::optional<std::string> ToHostPath(const std::string& programPath);
// "/home/me/Music/a.mp3" -> "C:\home\me\Music\a.mp3": the longest matching
// drive folder wins; nullopt when no drive covers the path.
std::optional<std::string> ToProgramPath(const std::string& hostPath);

// Forget the cached map (tests change drives.conf between cases).
void ReloadDriveMap();

// While one of these lives on a thread, the conversions on that thread look
// at where the map comes from (the environment, the mount table) once, at
// the first conversion, and then use the map they found: a long playlist is
// read against one view of the drives instead of checking it per line. A
// ReloadDriveMap meanwhile is still followed.
class OneLookAtTheDrives {
public:
    OneLookAtTheDrives();
    ~OneLookAtTheDrives();
    OneLookAtTheDrives(const OneLookAtTheDrives&) = delete;
    OneLookAtTheDrives& operator=(const OneLookAtTheDrives&) = delete;
};

}  // namespace platform::drives
