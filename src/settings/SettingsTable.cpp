/*
 * Ties each table entry to the text store: the typed readers and writers convert, and Read and
 * Write pass on name and default, so even ReadSwitch or ReadVolume stores a missing value's
 * default.
 */
#include "settings/SettingsTable.h"

namespace settings {

std::string Read(const Setting& s) {
    return ReadSetting(s.name, s.defaultText);
}

void Write(const Setting& s, const std::string& text) {
    WriteSetting(s.name, text);
}

bool IsStored(const Setting& s) {
    return SettingStored(s.name);
}

bool ReadSwitch(const Setting& s) {
    return SwitchFromText(Read(s), SwitchDefault(s));
}

void WriteSwitch(const Setting& s, bool value) {
    Write(s, SwitchText(value));
}

int ReadPosition(const Setting& s) {
    // A missing position reads as 30000, which IsPlaced rejects.
    return AtoiLike(Read(s));
}

void WritePosition(const Setting& s, int value) {
    Write(s, std::to_string(value));
}

long ReadVolume() {
    return AtolLike(Read(kVolume));
}

void WriteVolume(long volume) {
    Write(kVolume, FormatVolume(volume));
}

}  // namespace settings
