/*
 * Keeps the on/off options as atomic flags in memory and copies them from and to the stored
 * settings. kSwitchSettings ties each Switch to its setting by position, so one index serves both
 * that table and the flags. LoadSwitches fills the flags from storage; Set changes memory only,
 * while SaveSwitch and SaveSwitches write the settings too.
 */
#include "settings/OptionFlags.h"

#include <atomic>
#include <utility>

#include "settings/SettingsTable.h"

namespace settings::options {
namespace {

// The setting of each switch, in the order of Switch.
constexpr const settings::Setting* kSwitchSettings[kSwitchCount] = {
    &settings::kAnimationState, &settings::kAutoplayState, &settings::kUnderState,
    &settings::kPathInList,     &settings::kRepeatPlay,    &settings::kMinibarOnTop,
};

// The Options dialog writes the switches in this order, which differs from
// the order start-up reads them.
constexpr Switch kSaveOrder[kSwitchCount] = {
    Switch::ReplaceUnderscores, Switch::Animations, Switch::Autoplay,
    Switch::PathInList,         Switch::RepeatPlay, Switch::MinibarOnTop,
};

constexpr std::size_t Index(Switch s) {
    return static_cast<std::size_t>(s);
}

constexpr bool DefaultOn(std::size_t i) {
    return settings::SwitchDefault(*kSwitchSettings[i]);
}

// Written by the user-interface thread, read by workers: plain atomics are
// enough. Before start-up loads them each flag holds its setting's default.
struct Flags {
    // Expands to one DefaultOn call per index. Atomics cannot be copied, so the array is
    // initialised in place.
    template <std::size_t... I>
    constexpr explicit Flags(std::index_sequence<I...>) : on{DefaultOn(I)...} {}
    std::atomic<bool> on[kSwitchCount];
};
// constinit has the defaults computed at compile time, so even code that runs during static
// initialisation reads valid flags.
constinit Flags flags{std::make_index_sequence<kSwitchCount>{}};

}  // namespace

const settings::Setting& SettingOf(Switch s) {
    return *kSwitchSettings[Index(s)];
}

bool IsOn(Switch s) {
    return flags.on[Index(s)];
}

void Set(Switch s, bool on) {
    flags.on[Index(s)] = on;
}

// Reads the flags one after another, so a change made meanwhile by another thread may show in only
// part of the result.
SwitchValues CurrentSwitches() {
    SwitchValues values;
    for (std::size_t i = 0; i < kSwitchCount; ++i) values.on[i] = flags.on[i];
    return values;
}

void LoadSwitches() {
    for (std::size_t i = 0; i < kSwitchCount; ++i)
        flags.on[i] = settings::ReadSwitch(*kSwitchSettings[i]);
}

void SaveSwitches(const SwitchValues& values) {
    // All flags change before the first setting is written, so readers need not wait for the
    // writes to see the new values.
    for (Switch s : kSaveOrder) Set(s, values[s]);
    for (Switch s : kSaveOrder) settings::WriteSwitch(SettingOf(s), values[s]);
}

void SaveSwitch(Switch s, bool on) {
    Set(s, on);
    settings::WriteSwitch(SettingOf(s), on);
}

bool MinibarOnTop() {
    return IsOn(Switch::MinibarOnTop);
}
bool RepeatPlay() {
    return IsOn(Switch::RepeatPlay);
}
bool PathInList() {
    return IsOn(Switch::PathInList);
}
bool ReplaceUnderscores() {
    return IsOn(Switch::ReplaceUnderscores);
}
bool Autoplay() {
    return IsOn(Switch::Autoplay);
}
bool Animations() {
    return IsOn(Switch::Animations);
}

// This setter and those below take an int, where anything but zero means on, and leave the stored
// setting alone.
void SetMinibarOnTop(int value) {
    Set(Switch::MinibarOnTop, value != 0);
}
void SetRepeatPlay(int value) {
    Set(Switch::RepeatPlay, value != 0);
}
void SetPathInList(int value) {
    Set(Switch::PathInList, value != 0);
}
void SetReplaceUnderscores(int value) {
    Set(Switch::ReplaceUnderscores, value != 0);
}
void SetAutoplay(int value) {
    Set(Switch::Autoplay, value != 0);
}
void SetAnimations(int value) {
    Set(Switch::Animations, value != 0);
}

}  // namespace settings::options
