#pragma once
// Process-wide facts about the program itself.

#include <optional>
#include <string>
#include <string_view>

namespace platform::program {

// QV_VERSION is the project's version, set by project() in the top
// CMakeLists.txt (the one place it is written; the Debian changelog and the
// metainfo's newest release must agree with it, which make deb checks).
inline constexpr const char* VersionString = "Quaverly! V" QV_VERSION;

// The folder of the program's skins and help pages (a host path, no
// trailing slash): the executable's folder when a Skins folder lies beside
// it (the build tree), else ../share/quaverly from there (an installed
// copy). Set once at start-up; QV_PROGRAM_DIR in the environment overrides
// it (tests use that).
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The rule above for an executable in executableFolder.
std::string ProgramFolderFor(const std::string& executableFolder);

// $XDG_DATA_HOME/quaverly/Skins (default ~/.local/share/quaverly/Skins):
// the user's own skins, one folder each.
std::string UserSkinsFolder();
// The folder of the skin of this name: the user's when it exists there (a
// user's skin wins over a shipped one of the same name), else the one
// under ProgramFolder()/Skins.
std::string SkinFolder(const std::string& name);

// $XDG_CONFIG_HOME/Orvane/Quaverly! (default ~/.config/Orvane/Quaverly!),
// the folder of the registry database and the drive map file.
std::string ConfigFolder();

// The user's music folder as the desktop names it: XDG_MUSIC_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else
// ~/Music; a host path without a trailing slash. nullopt when the home
// folder is unknown, or when user-dirs.dirs points the music folder at the
// home folder itself, which is how the desktop's tools turn it off. Whether
// the folder exists is the caller's to ask.
std::optional<std::string> MusicFolder();
// The value of XDG_<name>_DIR in the text of a user-dirs.dirs file, read as
// the desktop's own lookup reads it: a line `XDG_MUSIC_DIR="$HOME/Music"` or
// `XDG_MUSIC_DIR="/absolute"`, a backslash taking the next character as it
// is, the last such line winning. "$HOME" becomes home. nullopt when no line
// of that form names it.
std::optional<std::string> UserDirFromText(std::string_view text, std::string_view name,
                                           const std::string& home);

}  // namespace platform::program
