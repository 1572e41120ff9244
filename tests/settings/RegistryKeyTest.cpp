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
    EXPECT_EQ(key.Status(), registry::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.KeyHandle(), nullptr);
    // Nothing to write into without an open key.
    EXPECT_FALSE(key.SetString("v", "x"));

    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Nothing\\Below"));
    EXPECT_EQ(key.Status(), 0);
    EXPECT_NE(key.KeyHandle(), nullptr);
    ASSERT_TRUE(key.SetString("Name", "abc"));
    EXPECT_EQ(key.ValueType(), registry::REG_SZ);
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
    EXPECT_EQ(key.ValueType(), registry::REG_SZ);

    key.Close();
    EXPECT_EQ(key.KeyHandle(), nullptr);
    EXPECT_FALSE(key.QueryString("Name", result));
    key.Close();  // closing twice is harmless
}

TEST(RegistryKeyTest, ReadBufferHoldsTwoHundredBytes) {
    testsupport::ScopedConfigHome home;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Buffer"));
    struct Case {
        std::string bytes;
        bool fits;
    };
    const Case cases[] = {
        {std::string(199, 'a') + '\0', true},   // 199 characters and the zero
        {std::string(200, 'b') + '\0', false},  // one byte too many
        {std::string(200, 'c'), true},          // no zero at all, exactly the buffer
        {std::string(201, 'd'), false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(registry::SetValue(key.KeyHandle(), "v", registry::REG_BINARY, c.bytes), 0);
        std::string result = "before";
        EXPECT_EQ(key.QueryString("v", result), c.fits) << c.bytes.size();
        EXPECT_EQ(result, c.fits ? std::string(c.bytes.c_str()) : "before");
        EXPECT_EQ(key.DataSize(), c.bytes.size());
        if (!c.fits) {
            EXPECT_EQ(key.Status(), registry::ERROR_MORE_DATA);
        }
        // The read never changes what is stored.
        std::string stored;
        ASSERT_EQ(registry::QueryValue(key.KeyHandle(), "v", nullptr, &stored), 0);
        EXPECT_EQ(stored, c.bytes);
    }
}

}  // namespace
