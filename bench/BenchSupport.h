#pragma once
// Shared set-up of the benchmarks.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/DriveMap.h"

namespace bench {

// A drive map in which C: is the host's root, so a folder /tmp/x is C:\tmp\x\.
inline void UseRootDriveMap() {
    const std::string config = "/tmp/qv-bench-config";
    ::mkdir(config.c_str(), 0755);
    ::mkdir((config + "/Orvane").c_str(), 0755);
    ::mkdir((config + "/Orvane/Quaverly!").c_str(), 0755);
    std::ofstream(config + "/Orvane/Quaverly!/drives.conf") << "C: fixed 1a2b3c4d /\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    platform::drives::ReloadDriveMap();
}

// The map the mount table gives: a configuration folder without drives.conf.
inline void UseDefaultDriveMap() {
    const std::string config = "/tmp/qv-bench-config-default";
    ::mkdir(config.c_str(), 0755);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    platform::drives::ReloadDriveMap();
}

}  // namespace bench
