#pragma once
// drives.conf, the user's own drive map: one drive a line,
//     D: cdrom 1a2b3c4d /media/cdrom0
// a letter with its colon, a type (fixed, cdrom, removable, remote or
// unknown), a serial in hexadecimal (at most eight digits) or "auto", and
// the host folder to the end of the line, which may hold blanks and may be
// left out for a drive without a medium. '#' at the start of a line or
// after a blank starts a comment. A line that does not say all this is not
// a drive and is skipped; the first line for a letter holds.
//
// The parser works on the text alone; the drive map reads the file and
// takes what the parser gives (DriveMap.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drives {

// The kind of a drive, numbered as Windows numbers them.
enum class DriveType : unsigned {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6
};

// One drive of a drives.conf text as the map takes it.
struct ConfiguredDrive {
    char letter = 'A';  // 'A' to 'Z'
    DriveType type = DriveType::Unknown;
    std::optional<uint32_t> serial;  // nullopt for "auto": read from the folder's volume
    std::string folder;              // normalised host folder; empty: no medium
    bool operator==(const ConfiguredDrive&) const = default;
};

// The drives that the text of a drives.conf file names, in letter order,
// read exactly as the map reads the file: a line feed ends a line, lines
// that are not drives are skipped, and the first line for a letter holds.
std::vector<ConfiguredDrive> ParseDriveConfig(std::string_view text);

}  // namespace platform::drives
