// Settings as the rest of the program sees them: defaults stored on first
// read, the conversions at the edges, long values, and names that ignore
// case.

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <climits>

#include "StoredSetting.h"
#include "settings/RegistryKey.h"
#include "settings/SettingsTable.h"
#include "support/TestSupport.h"

using settingstest::Stored;
using testsupport::ScopedConfigHome;

namespace {

// These tests set one route into the registry against another: Stored looks straight into the
// database, while Read, ReadSetting and the typed readers go through the program's own code. A
// value written by one route is checked by the other, so an error in storing can't hide behind a
// matching error in reading. Each test gets its own fixture object with its own home, so it begins
// with nothing stored. Within a test the order of calls counts, because reading a missing setting
// also stores its default.
class SettingsTest : public ::testing::Test {
protected:
    ScopedConfigHome home;
};

TEST_F(SettingsTest, KeyPathsAreNamedAfterTheProgram) {
    EXPECT_EQ(settings::MainKeyPath(), "SOFTWARE\\Orvane\\Quaverly!\\Main\\");
    EXPECT_EQ(settings::MediaKeyPath(), "SOFTWARE\\Orvane\\Quaverly!\\Media\\");
}

TEST_F(SettingsTest, FirstReadOfAnEmptyRegistryStoresTheDefault) {
    // This has to come before the first Read, which would itself put the value there.
    EXPECT_EQ(Stored("Skin"), std::nullopt);
    EXPECT_EQ(settings::Read(settings::kSkin), "(none)");
    EXPECT_EQ(Stored("Skin"), "(none)");
    // The next read finds the stored text, not the caller's default.
    EXPECT_EQ(settings::ReadSetting("Skin", "other"), "(none)");
    EXPECT_EQ(Stored("Skin"), "(none)");

    // Each setting of the table comes into being with its own default.
    for (const auto& s : settings::kAllSettings) settings::Read(s);
    // A second loop, run after all the reads: two settings that shared a name but not a default
    // would pass if checked one at a time, yet fail here.
    for (const auto& s : settings::kAllSettings) EXPECT_EQ(Stored(s.name), s.defaultText) << s.name;
}

TEST_F(SettingsTest, WritingWithoutTheKeyCreatesItAndNamesIgnoreCase) {
    settings::WriteSetting("SongPath", "C:\\Music\\");
    EXPECT_EQ(Stored("SongPath"), "C:\\Music\\");
    EXPECT_EQ(settings::ReadSetting("songpath", ""), "C:\\Music\\");
    // The other spelling must overwrite the same value; if it made a second one, the read below
    // could still give the old folder.
    settings::WriteSetting("SONGPATH", "D:\\");
    EXPECT_EQ(settings::Read(settings::kSongPath), "D:\\");
    // The key itself is found by any spelling.
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "software\\ORVANE\\quaverly!\\MAIN\\"));
    std::string text;
    ASSERT_TRUE(key.QueryString("SongPath", text));
    EXPECT_EQ(text, "D:\\");
}

TEST_F(SettingsTest, SwitchesReadByTheirDefault) {
    struct Case {
        const settings::Setting& setting;
        const char* stored;
        bool expected;
    };
    // Only the exact opposite of the default turns a switch round. With default false just "true"
    // gives true, so "TRUE" is false; with default true just "false" gives false, so "FALSE", "no"
    // and an empty text all stay true.
    const Case cases[] = {
        {settings::kElapsedState, "true", true},     {settings::kElapsedState, "TRUE", false},
        {settings::kElapsedState, "", false},        {settings::kElapsedState, "false", false},
        {settings::kAnimationState, "TRUE", true},   {settings::kAnimationState, "", true},
        {settings::kAnimationState, "false", false}, {settings::kAnimationState, "FALSE", true},
        {settings::kAnimationState, "no", true},
    };
    for (const Case& c : cases) {
        settings::WriteSetting(c.setting.name, c.stored);
        EXPECT_EQ(settings::ReadSwitch(c.setting), c.expected)
            << c.setting.name << "=\"" << c.stored << "\"";
        // The conversion itself, by the default alone.
        EXPECT_EQ(settings::SwitchFromText(c.stored, settings::SwitchDefault(c.setting)),
                  c.expected);
    }
    // Here the names are spelled out, which also ties each constant to its stored name; the loop
    // above takes the name from the constant itself.
    settings::WriteSetting("ElapsedState", "TRUE");
    EXPECT_FALSE(settings::ReadSwitch(settings::kElapsedState));
    settings::WriteSetting("AnimationState", "");
    EXPECT_TRUE(settings::ReadSwitch(settings::kAnimationState));
    settings::WriteSwitch(settings::kRepeatPlay, true);
    EXPECT_EQ(Stored("Repeat Play"), "true");
    settings::WriteSwitch(settings::kRepeatPlay, false);
    EXPECT_EQ(Stored("Repeat Play"), "false");
}

TEST_F(SettingsTest, VolumeKeepsEightCharactersAndReadsLikeAtol) {
    // The sign takes one of the eight places: -2500 becomes a minus and seven digits.
    settings::WriteVolume(-2500);
    EXPECT_EQ(Stored("Volume"), "-0002500");
    EXPECT_EQ(settings::ReadVolume(), -2500);
    settings::WriteVolume(0);
    EXPECT_EQ(Stored("Volume"), "00000000");
    EXPECT_EQ(settings::ReadVolume(), 0);
    // Leading spaces are skipped and reading stops at the first character that is no digit, so "
    // dB" is ignored.
    settings::WriteSetting("Volume", "  -10000 dB");
    EXPECT_EQ(settings::ReadVolume(), -10000);

    const std::pair<long, const char*> formats[] = {
        {0, "00000000"}, {-2500, "-0002500"},      {-10000, "-0010000"},
        {7, "00000007"}, {123456789, "123456789"},  // wider than eight: nothing is cut
    };
    for (const auto& [volume, text] : formats) EXPECT_EQ(settings::FormatVolume(volume), text);
}

TEST_F(SettingsTest, PositionsReadLikeAtoi) {
    EXPECT_EQ(settings::ReadPosition(settings::kQuaverlyXpos), 30000);
    settings::WritePosition(settings::kQuaverlyYpos, -40);
    EXPECT_EQ(Stored("Quaverly Ypos"), "-40");
    EXPECT_EQ(settings::ReadPosition(settings::kQuaverlyYpos), -40);
    // Text without digits gives 0, not the setting's default of 30000; the default serves only
    // when no value can be read.
    settings::WriteSetting("Minibar Xpos", "left");
    EXPECT_EQ(settings::ReadPosition(settings::kMinibarXpos), 0);

    // The sign must stand right before the digits, so "- 5" is 0, while "+17px" gives 17 and "12
    // 34" stops at 12.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"  \t42", 42},
        {"+17px", 17},
        {"-0019999", -19999},
        {"12 34", 12},
        {"- 5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},  // saturate, never wrap
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(settings::AtoiLike(text), value) << text;
    // One below the smallest 32-bit int: the long version must not saturate at the int limits.
    // This needs a long of 64 bits.
    EXPECT_EQ(settings::AtolLike("-2147483649"), -2147483649L);
}

// A deep folder, or one with UTF-8 names, makes a long "SongPath"; it must
// come back whole, however long, and stay stored byte for byte.
TEST_F(SettingsTest, LongValuesReadBackWhole) {
    // Each round adds 18 bytes, so the text grows from 3 to 237, the first length not below 230.
    // The literal is split before the "e" because a hex escape would otherwise take that letter as
    // another digit.
    std::string deep = "C:\\";
    while (deep.size() < 230)
        deep +=
            "Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln\\";
    const std::string values[] = {std::string(199, 'a'), std::string(200, 'b'),
                                  "C:\\" + std::string(247, 'x') + "\\", deep,
                                  "C:\\" + std::string(4000, 'y') + "\\"};
    for (const std::string& value : values) {
        settings::WriteSetting("SongPath", value);
        EXPECT_EQ(settings::Read(settings::kSongPath), value) << value.size();
        EXPECT_EQ(Stored("SongPath"), value) << "the read leaves the stored bytes alone";
    }
}

TEST_F(SettingsTest, ValuesOfOtherTypesReadAsTheirBytes) {
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, settings::MainKeyPath()));
    // Borrowed from key, so it is of no use once key is closed below.
    HKEY h = key.KeyHandle();
    // The explicit length of 9 keeps the zero and the "junk" behind it; the read must stop at that
    // zero. Stored can't check these values, as it expects REG_SZ.
    ASSERT_EQ(platform::registry::SetValue(h, "Skin", platform::registry::REG_BINARY,
                                           std::string("Neon\0junk", 9)),
              0);
    // A single byte with no zero after it. It must come back as the text "3", not be decoded as a
    // number.
    ASSERT_EQ(platform::registry::SetValue(h, "Inform", platform::registry::REG_DWORD,
                                           std::string("3", 1)),
              0);
    key.Close();
    EXPECT_EQ(settings::Read(settings::kSkin), "Neon");
    EXPECT_EQ(settings::Read(settings::kInform), "3");
}

TEST_F(SettingsTest, WithoutAUsableRegistryDefaultsAreUsedAndNothingBreaks) {
    testsupport::TempDir dir;
    std::string file = dir.File("plain-file");
    testsupport::WriteFile(file, "");
    // A plain file can't hold folders, so no database can be made below this path.
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);  // the fixture puts it back
    settings::WriteSetting("Skin", "Lost");
    // Getting the default rather than "Lost" shows that the failed write left nothing behind in
    // memory either.
    EXPECT_EQ(settings::Read(settings::kSkin), "(none)");
    EXPECT_EQ(settings::ReadVolume(), 0);
    EXPECT_EQ(settings::ReadPosition(settings::kQuaverlyXpos), 30000);
    EXPECT_TRUE(settings::ReadSwitch(settings::kAnimationState));
}

TEST_F(SettingsTest, CorruptDatabaseGivesDefaultsAndIsKeptAside) {
    settings::WriteSetting("Skin", "Neon");
    // The database is shut before its file is overwritten, so that the next read has to open the
    // garbage.
    platform::registry::CloseHive();
    const std::string garbage(3000, '\x13');
    testsupport::WriteFile(platform::registry::DatabasePath(), garbage);

    // Capturing starts before the first read, since that read opens the database and prints the
    // message.
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings::Read(settings::kSkin), "(none)");
    EXPECT_EQ(settings::ReadVolume(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("corrupt"), std::string::npos) << said;
    // The defaults went into a fresh database.
    EXPECT_EQ(Stored("Skin"), "(none)");
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.ProgramConfigFolder())) {
        std::string name = e.path().filename().string();
        // SQLite's "-wal" and "-shm" side files may carry the same prefix; they are left out so
        // that only the database itself is counted.
        if (name.rfind("registry.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            ++kept;
            EXPECT_EQ(testsupport::ReadFile(e.path().string()), garbage);
        }
    }
    // Exactly one: the later reads must use the fresh database, not set another aside.
    EXPECT_EQ(kept, 1);
}

}  // namespace
