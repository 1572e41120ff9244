#pragma once
// What is stored under the settings key, read straight from the registry
// database without the settings code: the way the tests see what the
// program wrote.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/RegistryHive.h"
#include "settings/Settings.h"

namespace settingstest {

// The stored text of a value, without its terminating zero, or nullopt
// when there is none. Every setting is written as text.
inline std::optional<std::string> Stored(const std::string& name) {
    platform::registry::HKEY key = nullptr;
    if (platform::registry::OpenKey(platform::registry::HKEY_CURRENT_USER, settings::MainKeyPath(),
                                    &key) != 0)
        return std::nullopt;
    std::string data;
    uint32_t type = 0;
    const long status = platform::registry::QueryValue(key, name, &type, &data);
    platform::registry::CloseKey(key);
    if (status != 0)
        return std::nullopt;
    EXPECT_EQ(type, platform::registry::REG_SZ) << name;
    EXPECT_TRUE(!data.empty() && data.back() == '\0') << name << ": written without its zero";
    if (!data.empty() && data.back() == '\0')
        data.pop_back();
    return data;
}

}  // namespace settingstest
