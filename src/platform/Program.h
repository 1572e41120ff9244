#pragma once
// Process-wide facts about the program itself.

#include <string>

namespace program {

inline constexpr const char* VersionString = "Quaverly! V1.0";

// The folder of the executable (a host path, no trailing slash). Set once at
// start-up; QV_PROGRAM_DIR in the environment overrides it (tests use that).
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);

// $XDG_CONFIG_HOME/Orvane/Quaverly! (default ~/.config/Orvane/Quaverly!),
// the folder of the registry database and the drive map file.
std::string ConfigFolder();

}  // namespace program
