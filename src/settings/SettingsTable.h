#pragma once
// Every setting the program keeps, by its value name and its default text:
// the one place where either is spelled. The rest of the program names a
// setting by its constant (settings::Read(settings::kSkin)) and converts
// through the typed readers and writers below, so a name or a default can
// never drift apart between the code that reads a value and the code that
// writes it.

#include <array>
#include <string>
#include <string_view>

#include "settings/Settings.h"

namespace settings {

struct Setting {
    const char* name;
    const char* defaultText;
};

// Stored values with a meaning of their own.
// "Skin" names no skin folder: the built-in look.
inline constexpr const char* kNoSkin = "(none)";
// The answers to the notification question kept in "Inform".
inline constexpr const char* kInformNotAsked = "0";
inline constexpr const char* kInformAskLater = "1";
inline constexpr const char* kInformNever = "3";
// A stored window coordinate of this or more means the window is not placed;
// the positions' default lies above it.
inline constexpr int kNotPlaced = 20000;

// Start-up.
inline constexpr Setting kInform{"Inform", kInformNotAsked};
inline constexpr Setting kVersion{"Version", "0"};  // "0" until the first start is done
// Window positions, "%d".
inline constexpr Setting kQuaverlyXpos{"Quaverly Xpos", "30000"};
inline constexpr Setting kQuaverlyYpos{"Quaverly Ypos", "30000"};
inline constexpr Setting kMinibarXpos{"Minibar Xpos", "30000"};
inline constexpr Setting kMinibarYpos{"Minibar Ypos", "30000"};
// The folder shown at the last shutdown, "" for the drive view.
inline constexpr Setting kSongPath{"SongPath", ""};
// Hundredths of a decibel, "%08d".
inline constexpr Setting kVolume{"Volume", "00000000"};
// A folder under ProgramFolder()/Skins, or kNoSkin for the built-in skin.
inline constexpr Setting kSkin{"Skin", kNoSkin};
// Switches, stored as "true" or "false". The last six are the behaviour
// switches of options:: (settings/OptionFlags.h).
inline constexpr Setting kElapsedState{"ElapsedState", "false"};
inline constexpr Setting kRepeatPlay{"Repeat Play", "false"};
inline constexpr Setting kAnimationState{"AnimationState", "true"};
inline constexpr Setting kAutoplayState{"AutoplayState", "true"};
inline constexpr Setting kUnderState{"UnderState", "true"};
inline constexpr Setting kPathInList{"Path in list", "true"};
inline constexpr Setting kMinibarOnTop{"Minibar on top", "false"};
// The right-click menu's Shuffle and the desktop's, kept for the next start.
inline constexpr Setting kShuffle{"Shuffle", "false"};
// The play list, its cursor and the song being played are taken up again
// at the next start (core/QueueFile.h).
inline constexpr Setting kResumeQueue{"Resume Queue", "true"};

inline constexpr std::array<Setting, 18> kAllSettings = {
    kInform,        kVersion,    kQuaverlyXpos, kQuaverlyYpos, kMinibarXpos, kMinibarYpos,
    kSongPath,      kVolume,     kSkin,         kElapsedState, kRepeatPlay,  kAnimationState,
    kAutoplayState, kUnderState, kPathInList,   kMinibarOnTop, kShuffle,     kResumeQueue,
};

// Text as stored; a missing value reads as the setting's default, which is
// then stored.
std::string Read(const Setting& s);
void Write(const Setting& s, const std::string& text);
// Whether the setting is stored, without storing its default: "SongPath"
// missing is the first start.
bool IsStored(const Setting& s);

// Whether a switch is set when its value is missing.
constexpr bool SwitchDefault(const Setting& s) {
    return std::string_view(s.defaultText) == SwitchText(true);
}
// A switch reads by its own default (see SwitchFromText).
bool ReadSwitch(const Setting& s);
void WriteSwitch(const Setting& s, bool value);

// Window positions, read as atoi reads text.
int ReadPosition(const Setting& s);
void WritePosition(const Setting& s, int value);
// Whether a stored place is one to apply: both coordinates below kNotPlaced.
constexpr bool IsPlaced(int x, int y) {
    return x < kNotPlaced && y < kNotPlaced;
}

// "Volume", read as atol reads text.
long ReadVolume();
void WriteVolume(long volume);

}  // namespace settings
