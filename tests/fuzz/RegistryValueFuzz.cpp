// Fuzzes registry values: values of any type, length and bytes are stored
// through the real database, read back exactly, and read through the
// wrappers and typed conversions the program uses (values read whole,
// text up to the first zero, switches, positions, the volume).
//
// The input is text, one command a line:
//     @Some\Key         create HKEY_CURRENT_USER\Some\Key and write to it
//     <t><name>=<value> store value <name> of type <t> ('0'-'9' the number,
//                       any other byte its own value) in the current key
// Names and values take the escapes \n \r \0 \\ \= and \xHH, so that any
// byte can be written. Until the first '@' the current key is the settings
// key, where the settings' own reads are checked too.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "platform/RegistryHive.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

namespace {

using platform::registry::ERROR_SUCCESS;

std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        const auto hex = [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c))
                       ? std::stoi(std::string(1, c), nullptr, 16)
                       : -1;
        };
        if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == '0') {
            out += '\0';
        } else if (e == 'x' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
                   hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += e;  // \\ and \= and anything else: the byte itself
        }
    }
    return out;
}

// The first '=' that is not escaped, or npos.
size_t NameEnd(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '=')
            return i;
    }
    return std::string::npos;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// strtol as the reference for the program's own reading of numbers.
long CLong(const std::string& text) {
    errno = 0;
    return std::strtol(text.c_str(), nullptr, 10);
}

struct Stored {
    std::string subKey;  // as given to CreateKey
    uint32_t type;
    std::string data;
};

// Checks the settings' reads of a value just stored under the settings key.
void CheckSettingReads(const std::string& name, const std::string& data) {
    const std::string text = data.c_str();  // up to the first zero, however long

    FUZZ_CHECK(settings::ReadSetting(name, "fallback") == text, name);
    // The typed readers, on a setting of this name with each kind of default.
    const settings::Setting offSwitch{name.c_str(), "false"}, onSwitch{name.c_str(), "true"};
    const settings::Setting position{name.c_str(), "30000"};
    FUZZ_CHECK(settings::ReadSwitch(offSwitch) == (text == "true"), name);
    FUZZ_CHECK(settings::ReadSwitch(onSwitch) == (text != "false"), name);
    const long wide = CLong(text);
    FUZZ_CHECK(settings::ReadPosition(position) ==
                   static_cast<int>(std::clamp<long>(wide, INT_MIN, INT_MAX)),
               name);
    FUZZ_CHECK(settings::AtolLike(text) == CLong(text), text);
    // A volume written out reads back as itself.
    const long volume = settings::AtolLike(text);
    FUZZ_CHECK(settings::AtolLike(settings::FormatVolume(volume)) == volume, text);

    // Reading never rewrites a value that is there.
    HKEY key = nullptr;
    FUZZ_CHECK(platform::registry::OpenKey(HKEY_CURRENT_USER, settings::MainKeyPath(), &key) ==
               ERROR_SUCCESS);
    std::string after;
    FUZZ_CHECK(platform::registry::QueryValue(key, name, nullptr, &after) == ERROR_SUCCESS);
    FUZZ_CHECK(after == data, name);
    platform::registry::CloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Home();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    std::string keyPath = settings::MainKeyPath();
    bool settingsKey = true;
    HKEY key = nullptr;
    FUZZ_CHECK(platform::registry::CreateKey(HKEY_CURRENT_USER, keyPath, &key) == ERROR_SUCCESS);
    // Every value written in this run, by key and name as the registry
    // compares them (ASCII letters without case).
    std::map<std::pair<std::string, std::string>, Stored> expected;

    for (size_t begin = 0; begin < input.size();) {
        size_t end = input.find('\n', begin);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty())
            continue;

        if (line[0] == '@') {
            const std::string path = Decode(line.substr(1));
            // Key paths, like value names (below), come from the program's
            // code and from folder names, which never hold a zero byte.
            if (path.find('\0') != std::string::npos)
                continue;
            HKEY created = nullptr;
            if (platform::registry::CreateKey(HKEY_CURRENT_USER, path, &created) != ERROR_SUCCESS) {
                // Only malformed names are refused, and they cannot be opened either.
                HKEY opened = nullptr;
                FUZZ_CHECK(
                    platform::registry::OpenKey(HKEY_CURRENT_USER, path, &opened) != ERROR_SUCCESS,
                    path);
                continue;
            }
            HKEY opened = nullptr;
            FUZZ_CHECK(platform::registry::OpenKey(HKEY_CURRENT_USER, Upper(path), &opened) ==
                           ERROR_SUCCESS,
                       path);
            platform::registry::CloseKey(opened);
            platform::registry::CloseKey(key);
            key = created;
            keyPath = path;
            settingsKey = false;
            continue;
        }

        const size_t eq = NameEnd(line);
        if (eq == std::string::npos)
            continue;
        const unsigned char t = static_cast<unsigned char>(line[0]);
        const uint32_t type = std::isdigit(t) ? uint32_t(t - '0') : uint32_t(t);
        const std::string name = Decode(line.substr(1, eq - 1));
        const std::string data = Decode(line.substr(eq + 1));
        // Value names come from the program's own code and from folder names,
        // and never hold a zero byte; SQLite's case-blind comparison stops at
        // one, so names that differ only after a zero would be one value.
        if (name.find('\0') != std::string::npos)
            continue;

        FUZZ_CHECK(platform::registry::SetValue(key, name, type, data) == ERROR_SUCCESS, name);
        expected[{Lower(key->path), Lower(name)}] = {keyPath, type, data};

        uint32_t readType = 0;
        std::string readData;
        FUZZ_CHECK(
            platform::registry::QueryValue(key, Upper(name), &readType, &readData) == ERROR_SUCCESS,
            name);
        FUZZ_CHECK(readType == type && readData == data, name);

        CRegistryKey wrapper(HKEY_LOCAL_MACHINE);
        FUZZ_CHECK(wrapper.Open(HKEY_CURRENT_USER, keyPath));
        std::string text = "unchanged";
        FUZZ_CHECK(wrapper.QueryString(name, text), name);
        FUZZ_CHECK(text == std::string(data.c_str()), name);
        FUZZ_CHECK(wrapper.DataSize() == data.size() && wrapper.ValueType() == type, name);

        if (settingsKey) {
            CheckSettingReads(name, data);
            // Written back as text, the value reads as that text again.
            const std::string asText = data.c_str();
            settings::WriteSetting(name, asText);
            expected[{Lower(key->path), Lower(name)}] = {keyPath, platform::registry::REG_SZ,
                                                         asText + '\0'};
            FUZZ_CHECK(settings::ReadSetting(name, "fallback") == asText, name);
        }
    }
    platform::registry::CloseKey(key);

    // The last write of each name holds, whatever the case it was written in.
    for (const auto& [where, value] : expected) {
        HKEY k = nullptr;
        FUZZ_CHECK(
            platform::registry::OpenKey(HKEY_CURRENT_USER, value.subKey, &k) == ERROR_SUCCESS,
            where.first);
        uint32_t type = 0;
        std::string data;
        FUZZ_CHECK(platform::registry::QueryValue(k, where.second, &type, &data) == ERROR_SUCCESS,
                   where.second);
        FUZZ_CHECK(type == value.type && data == value.data, where.second);
        platform::registry::CloseKey(k);
    }
    return 0;
}
