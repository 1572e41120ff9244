#include "settings/Settings.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "platform/Program.h"
#include "platform/RegistryHive.h"
#include "settings/RegistryKey.h"

namespace settings {
namespace {

// The settings live under a key named after the program: the first nine
// characters of the version text.
std::string ProgramKeyPath() {
    return std::string("SOFTWARE\\Orvane\\") +
           std::string(platform::program::VersionString).substr(0, 9) + "\\";
}

// Reads leading blanks, a sign and decimal digits as the C library does,
// stopping at the first other character. Out-of-range values saturate, as
// strtol does, instead of wrapping.
long long ParseLeadingInteger(const std::string& text, long long low, long long high) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        if (negative) {
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        } else {
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

std::string MainKeyPath() {
    return ProgramKeyPath() + "Main\\";
}
std::string MediaKeyPath() {
    return ProgramKeyPath() + "Media\\";
}

std::string ReadSetting(const std::string& name, const std::string& defaultText) {
    std::string text = defaultText;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (key.Open(HKEY_CURRENT_USER, MainKeyPath())) {
        if (key.ValueExists(name)) {
            key.QueryString(name, text);  // a value that cannot be read leaves the default
        } else if (key.Status() == platform::registry::ERROR_FILE_NOT_FOUND) {
            // Only a value that is really missing gets its default: a read that
            // failed for another reason must not overwrite what is stored.
            key.SetString(name, defaultText);
        }
    } else if (key.Create(HKEY_CURRENT_USER, MainKeyPath())) {
        key.SetString(name, defaultText);
    }
    key.Close();
    return text;
}

void WriteSetting(const std::string& name, const std::string& text) {
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (key.Open(HKEY_CURRENT_USER, MainKeyPath()) || key.Create(HKEY_CURRENT_USER, MainKeyPath()))
        key.SetString(name, text);
    key.Close();
}

bool SettingStored(const std::string& name) {
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    const bool stored = key.Open(HKEY_CURRENT_USER, MainKeyPath()) && key.ValueExists(name);
    key.Close();
    return stored;
}

bool SettingsWritable() {
    return !platform::registry::IsReadOnly();
}

bool SwitchFromText(const std::string& text, bool defaultValue) {
    return defaultValue ? text != SwitchText(false) : text == SwitchText(true);
}

int AtoiLike(const std::string& text) {
    return static_cast<int>(ParseLeadingInteger(text, INT_MIN, INT_MAX));
}

long AtolLike(const std::string& text) {
    return static_cast<long>(ParseLeadingInteger(text, LONG_MIN, LONG_MAX));
}

std::string FormatVolume(long volume) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%08ld", volume);
    return buffer;
}

}  // namespace settings
