#pragma once
// The six behaviour switches, mirrored from their settings at start-up and
// changed by the Options dialog. The flags are read from any thread; they
// are loaded, saved and set on the user-interface thread only.
//
// Which setting each switch mirrors is one table (OptionFlags.cpp), walked
// by LoadSwitches at start-up and by SaveSwitches when the jukebox core is
// handed the Options dialog's OK (SaveSwitch for one switch changed
// elsewhere); nothing else reads or writes these six settings.

#include <array>
#include <cstddef>

namespace settings {
struct Setting;
}

namespace settings::options {

// The switches, in the order start-up reads their settings.
enum class Switch : std::size_t {
    Animations,          // "AnimationState"
    Autoplay,            // "AutoplayState"
    ReplaceUnderscores,  // "UnderState"
    PathInList,          // "Path in list"
    RepeatPlay,          // "Repeat Play"
    MinibarOnTop,        // "Minibar on top"
};
inline constexpr std::size_t kSwitchCount = 6;

// One value per switch, indexed by Switch.
struct SwitchValues {
    std::array<bool, kSwitchCount> on{};
    bool& operator[](Switch s) { return on[static_cast<std::size_t>(s)]; }
    bool operator[](Switch s) const { return on[static_cast<std::size_t>(s)]; }
    bool operator==(const SwitchValues&) const = default;
};

// The setting a switch mirrors.
const settings::Setting& SettingOf(Switch s);

bool IsOn(Switch s);
void Set(Switch s, bool on);
SwitchValues CurrentSwitches();

// Start-up: every flag from its setting (a missing one stores its default).
void LoadSwitches();
// The Options dialog's OK, through the core: sets every flag, then writes the six settings in
// the order the dialog has always written them.
void SaveSwitches(const SwitchValues& values);
// One switch changed from elsewhere (repeat play from the desktop's loop
// status): sets its flag and writes its setting.
void SaveSwitch(Switch s, bool on);

bool MinibarOnTop();
bool RepeatPlay();
bool PathInList();
bool ReplaceUnderscores();
bool Autoplay();
bool Animations();

// Each setter stores whether the value given is non-zero.
void SetMinibarOnTop(int value);
void SetRepeatPlay(int value);
void SetPathInList(int value);
void SetReplaceUnderscores(int value);
void SetAutoplay(int value);
void SetAnimations(int value);

}  // namespace settings::options
