#pragma once
// The settings: text values under the settings key of the current user's
// registry (HKEY_CURRENT_USER\SOFTWARE\Orvane\Quaverly!\Main\). Every access
// opens the key, uses it and closes it again; reading a missing value stores
// its default. Nothing is cached and nothing is reported on failure.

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

// Conversions at the edges.
// A switch whose default is false is set exactly when the text is "true"; one
// whose default is true is clear exactly when the text is "false".
bool ReadSwitch(const std::string& name, bool defaultValue);
void WriteSwitch(const std::string& name, bool value);
// Window positions: "%d", read as atoi reads text. Default "30000".
int ReadPosition(const std::string& name);
void WritePosition(const std::string& name, int value);
// "Volume": "%08d", read as atol reads text. Default "00000000".
long ReadVolume();
void WriteVolume(long volume);

// atoi and atol as the C library reads text (leading blanks, a sign, digits).
int AtoiLike(const std::string& text);
long AtolLike(const std::string& text);
// "%08d" of a volume: -2500 -> "-0002500".
std::string FormatVolume(long volume);

}  // namespace settings
