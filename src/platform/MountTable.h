#pragma once
// What the host has mounted, as the drive map needs it: the media that get
// drive letters when there is no drives.conf, the serial number of what is
// mounted at a folder, and a cheap way to notice that a disc was put in or
// taken out.
//
// The table is the kernel's (/proc/self/mounts, and /proc/self/mountinfo
// where the folder of a bind mount matters) unless QV_MOUNT_TABLE names a
// file in the format of /proc/self/mounts to read instead, so that the
// default map can be checked against media that this machine does not
// have.
//
// Nothing here keeps state between calls except a MountWatch, which its
// owner guards.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveConfig.h"

namespace platform::drives::detail {

// A medium of the mount table that gets a drive letter.
struct MountedDrive {
    DriveType type = DriveType::Unknown;
    std::string folder;  // normalised host folder; empty: an optical drive without a disc
};

// The media mounts as desktops and users make them (/media/<name>,
// /media/<user>/<name>, /run/media/<user>/<name>, /mnt and /mnt/<name>), in
// the order they take letters from D: on: CD drives first, in device order,
// with or without a disc, so that a drive keeps its letter whether or not a
// disc is in it; then the other media by mount point.
std::vector<MountedDrive> MediaDrives();

// The serial of whatever is mounted at folder right now; nullopt when
// nothing is, or its volume cannot be read.
std::optional<uint32_t> SerialOfMountAt(const std::string& folder);

// Tells whether the kernel's mount table changed since the last look, and
// looks at most once every 250 ms. Not thread-safe: the drive map calls it
// under its own lock. The one watch lives as long as the process, and so does the
// descriptor it keeps open: with nothing to do at its destruction it stays
// usable by a thread that converts a path while the program ends.
class MountWatch {
public:
    static constexpr std::chrono::milliseconds kCheckInterval{250};

    // True when the table changed; a table given by QV_MOUNT_TABLE is a
    // plain file and is not watched. Converting the paths of a long
    // playlist asks for the map on every line; a look at the kernel's table
    // a few times a second is as good for noticing a disc and costs no
    // system call per line, and the check between looks stays inline.
    bool Changed() {
        const auto now = std::chrono::steady_clock::now();
        if (fd_ >= 0 && now - lastCheck_ < kCheckInterval)
            return false;
        return Look(now);
    }

private:
    bool Look(std::chrono::steady_clock::time_point now);

    int fd_ = -1;
    std::chrono::steady_clock::time_point lastCheck_;
};

}  // namespace platform::drives::detail
