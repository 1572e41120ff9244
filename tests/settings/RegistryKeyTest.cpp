// The key wrapper: what it keeps after each call, and its read buffer.

#include "settings/RegistryKey.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

TEST(RegistryKeyTest, KeepsTheResultOfEachCall) {
    testsupport::ScopedConfigHome home;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(key.KeyHandle(), HKEY_LOCAL_MACHINE);

    EXPECT_FALSE(key.OpenAndRemember(HKEY_CURRENT_USER, "SOFTWARE\\Nothing\\"));
    EXPECT_EQ(key.KeyPath(), "SOFTWARE\\Nothing\\");
    EXPECT_EQ(key.Status(), platform::registry::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.KeyHandle(), nullptr);
    // Nothing to write into without an open key.
    EXPECT_FALSE(key.SetString("v", "x"));

    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Nothing\\Below"));
    EXPECT_EQ(key.Status(), 0);
    EXPECT_NE(key.KeyHandle(), nullptr);
    ASSERT_TRUE(key.SetString("Name", "abc"));
    EXPECT_EQ(key.ValueType(), platform::registry::REG_SZ);
    EXPECT_EQ(key.DataSize(), 4u);  // the text and its zero

    // Open replaces the key held; the earlier handle is not leaked.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Nothing"));
    EXPECT_EQ(key.DataSize(), 0u);
    EXPECT_FALSE(key.ValueExists("Name"));  // it lives one key further down
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Nothing\\Below\\"));
    EXPECT_TRUE(key.ValueExists("NAME"));
    EXPECT_EQ(key.DataSize(), 4u);

    std::string result = "unchanged";
    EXPECT_FALSE(key.QueryString("Missing", result));
    EXPECT_EQ(result, "unchanged");
    ASSERT_TRUE(key.QueryString("name", result));
    EXPECT_EQ(result, "abc");
    EXPECT_EQ(key.ValueType(), platform::registry::REG_SZ);

    key.Close();
    EXPECT_EQ(key.KeyHandle(), nullptr);
    EXPECT_FALSE(key.QueryString("Name", result));
    key.Close();  // closing twice is harmless
}

TEST(RegistryKeyTest, ValuesOfAnyLengthAreReadWhole) {
    testsupport::ScopedConfigHome home;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Buffer"));
    // Lengths around the 200 bytes a fixed buffer would hold, and far past it;
    // names in UTF-8 take two or three bytes a character.
    std::string utf8;
    while (utf8.size() < 400) utf8 += "\xC3\xA9t\xC3\xA9-\xE2\x99\xAB\\";
    const std::string cases[] = {
        std::string(199, 'a') + '\0',
        std::string(200, 'b') + '\0',
        std::string(201, 'c'),  // no zero at all
        std::string(5000, 'd') + '\0',
        utf8 + '\0',
        std::string("short\0and a tail past the zero", 31),
    };
    for (const std::string& bytes : cases) {
        ASSERT_EQ(
            platform::registry::SetValue(key.KeyHandle(), "v", platform::registry::REG_SZ, bytes),
            0);
        std::string result = "before";
        EXPECT_TRUE(key.QueryString("v", result)) << bytes.size();
        EXPECT_EQ(result, std::string(bytes.c_str())) << bytes.size();
        EXPECT_EQ(key.DataSize(), bytes.size());
        // The read never changes what is stored.
        std::string stored;
        ASSERT_EQ(platform::registry::QueryValue(key.KeyHandle(), "v", nullptr, &stored), 0);
        EXPECT_EQ(stored, bytes);
    }
    std::string result = "before";
    EXPECT_FALSE(key.QueryString("missing", result));
    EXPECT_EQ(result, "before");
}

}  // namespace
