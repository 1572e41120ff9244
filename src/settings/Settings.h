#pragma once
// The settings store: text values under the settings key of the current
// user's registry (HKEY_CURRENT_USER\SOFTWARE\Orvane\Quaverly!\Main\). Every
// access opens the key, uses it and closes it again; reading a missing value
// stores its default. Nothing is cached and nothing is reported on failure.
// This is the generic layer, by value name; which settings there are is
// settings/SettingsTable.h's.

#include <string>

namespace settings {

// "SOFTWARE\Orvane\Quaverly!\Main\" and "...\Media\" (with the trailing backslash).
std::string MainKeyPath();
std::string MediaKeyPath();

// The stored text, or the default (which is then stored) when the value is
// missing. A value of any length is read whole; the stored bytes are never
// rewritten by a read.
std::string ReadSetting(const std::string& name, const std::string& defaultText);
void WriteSetting(const std::string& name, const std::string& text);
// Whether the value is stored at all, without storing a default.
bool SettingStored(const std::string& name);
// Whether settings can be saved: false for a database the user may not
// write, which is only read (platform/RegistryHive.h).
bool SettingsWritable();

// Conversions at the edges. The settings themselves, with their names and
// defaults, are read and written through settings/SettingsTable.h.
// A switch whose default is false is set exactly when the text is "true"; one
// whose default is true is clear exactly when the text is "false".
bool SwitchFromText(const std::string& text, bool defaultValue);
// "true" or "false".
constexpr const char* SwitchText(bool value) {
    return value ? "true" : "false";
}
// atoi and atol as the C library reads text (leading blanks, a sign, digits).
int AtoiLike(const std::string& text);
long AtolLike(const std::string& text);
// "%08d" of a volume: -2500 -> "-0002500".
std::string FormatVolume(long volume);

}  // namespace settings
