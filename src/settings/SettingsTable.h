#pragma once
// Every setting the program keeps, by its value name and its default text,
// with typed readers and writers on top of ReadSetting and WriteSetting.
// Callers name a setting by its constant: settings::Read(settings::kSkin).

#include <array>
#include <string>
#include <string_view>

#include "settings/Settings.h"

namespace settings {

struct Setting {
    const char* name;
    const char* defaultText;
};

// Start-up.
inline constexpr Setting kInform{"Inform", "0"};    // "0" not asked, "1" ask later, "3" never
inline constexpr Setting kVersion{"Version", "0"};  // "0" until the first start is done
// Window positions; 20000 or more means "not placed".
inline constexpr Setting kQuaverlyXpos{"Quaverly Xpos", "30000"};
inline constexpr Setting kQuaverlyYpos{"Quaverly Ypos", "30000"};
inline constexpr Setting kMinibarXpos{"Minibar Xpos", "30000"};
inline constexpr Setting kMinibarYpos{"Minibar Ypos", "30000"};
// The folder shown at the last shutdown, "" for the drive view.
inline constexpr Setting kSongPath{"SongPath", ""};
// Hundredths of a decibel, "%08d".
inline constexpr Setting kVolume{"Volume", "00000000"};
// A folder under ProgramFolder()/Skins, or "(none)" for the built-in skin.
inline constexpr Setting kSkin{"Skin", "(none)"};
// Switches, stored as "true" or "false".
inline constexpr Setting kElapsedState{"ElapsedState", "false"};
inline constexpr Setting kRepeatPlay{"Repeat Play", "false"};
inline constexpr Setting kAnimationState{"AnimationState", "true"};
inline constexpr Setting kAutoplayState{"AutoplayState", "true"};
inline constexpr Setting kUnderState{"UnderState", "true"};
inline constexpr Setting kPathInList{"Path in list", "true"};
inline constexpr Setting kMinibarOnTop{"Minibar on top", "false"};

inline constexpr std::array<Setting, 16> kAllSettings = {
    kInform,        kVersion,    kQuaverlyXpos, kQuaverlyYpos, kMinibarXpos, kMinibarYpos,
    kSongPath,      kVolume,     kSkin,         kElapsedState, kRepeatPlay,  kAnimationState,
    kAutoplayState, kUnderState, kPathInList,   kMinibarOnTop,
};

inline std::string Read(const Setting& s) {
    return ReadSetting(s.name, s.defaultText);
}
inline void Write(const Setting& s, const std::string& text) {
    WriteSetting(s.name, text);
}

// A switch reads by its own default (see ReadSwitch).
inline bool ReadSwitch(const Setting& s) {
    return ReadSwitch(s.name, std::string_view(s.defaultText) == "true");
}
inline void WriteSwitch(const Setting& s, bool value) {
    WriteSwitch(s.name, value);
}

inline int ReadPosition(const Setting& s) {
    return ReadPosition(s.name);
}
inline void WritePosition(const Setting& s, int value) {
    WritePosition(s.name, value);
}

}  // namespace settings
