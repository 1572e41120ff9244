// The table of settings against what the registry database must hold: the
// names and defaults are spelled here a second time, on purpose, so that a
// changed byte in the program's table fails; every value goes through the
// real database file. Also the six behaviour switches, which load and save
// as one.

#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <optional>

#include "StoredSetting.h"
#include "platform/RegistryHive.h"
#include "settings/OptionFlags.h"
#include "support/TestSupport.h"

using settingstest::Stored;
using testsupport::ScopedConfigHome;

namespace {

struct Expected {
    const char* name;
    const char* defaultText;
    const char* other;  // a value to store instead
};

// In the order of settings::kAllSettings.
constexpr Expected kExpected[] = {
    {"Inform", "0", "3"},
    {"Version", "0", "Quaverly! V1.0"},
    {"Quaverly Xpos", "30000", "-40"},
    {"Quaverly Ypos", "30000", "19999"},
    {"Minibar Xpos", "30000", "0"},
    {"Minibar Ypos", "30000", "20000"},
    {"SongPath", "",
     "C:\\Music\\Gr\xC3\xBC\xC3\x9F"
     "e\\"},
    {"Volume", "00000000", "-0002500"},
    {"Skin", "(none)", "Neon"},
    {"ElapsedState", "false", "true"},
    {"Repeat Play", "false", "true"},
    {"AnimationState", "true", "false"},
    {"AutoplayState", "true", "false"},
    {"UnderState", "true", "false"},
    {"Path in list", "true", "false"},
    {"Minibar on top", "false", "true"},
    {"Shuffle", "false", "true"},
    {"Resume Queue", "true", "false"},
};

TEST(SettingsTable, EverySettingHasItsNameAndDefaultAndRoundTripsThroughTheDatabase) {
    ScopedConfigHome home;
    ASSERT_EQ(settings::kAllSettings.size(), std::size(kExpected));
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const settings::Setting& s = settings::kAllSettings[i];
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(std::string(s.name), e.name);
        EXPECT_EQ(std::string(s.defaultText), e.defaultText);

        // An empty database: the read gives the default and stores it.
        EXPECT_EQ(Stored(e.name), std::nullopt);
        EXPECT_FALSE(settings::IsStored(s));
        EXPECT_EQ(Stored(e.name), std::nullopt);  // asking stores nothing
        EXPECT_EQ(settings::Read(s), e.defaultText);
        EXPECT_EQ(Stored(e.name), e.defaultText);
        EXPECT_TRUE(settings::IsStored(s));

        // Another value comes back from the file after the database was shut.
        settings::Write(s, e.other);
        platform::registry::CloseHive();
        EXPECT_EQ(Stored(e.name), e.other);
        EXPECT_EQ(settings::Read(s), e.other);
    }
}

TEST(SettingsTable, AWindowIsPlacedOnlyWithBothCoordinatesBelowTheLimit) {
    ScopedConfigHome home;
    // The default place is no place.
    EXPECT_FALSE(settings::IsPlaced(settings::ReadPosition(settings::kQuaverlyXpos),
                                    settings::ReadPosition(settings::kQuaverlyYpos)));
    const struct {
        int x, y;
        bool placed;
    } cases[] = {
        {19999, 19999, true}, {20000, 0, false},     {0, 20000, false},
        {-30000, -5, true},   {30000, 30000, false}, {0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::IsPlaced(c.x, c.y), c.placed) << c.x << "," << c.y;
}

// The switches, each by the name of its setting, so that a switch tied to the
// wrong setting fails.
struct SwitchCase {
    settings::options::Switch which;
    const char* name;
    bool defaultOn;
};
constexpr SwitchCase kSwitches[] = {
    {settings::options::Switch::Animations, "AnimationState", true},
    {settings::options::Switch::Autoplay, "AutoplayState", true},
    {settings::options::Switch::ReplaceUnderscores, "UnderState", true},
    {settings::options::Switch::PathInList, "Path in list", true},
    {settings::options::Switch::RepeatPlay, "Repeat Play", false},
    {settings::options::Switch::MinibarOnTop, "Minibar on top", false},
};

class OptionSwitches : public ::testing::Test {
protected:
    void TearDown() override {
        for (const SwitchCase& c : kSwitches) settings::options::Set(c.which, saved[c.which]);
    }
    ScopedConfigHome home;
    const settings::options::SwitchValues saved = settings::options::CurrentSwitches();
};

TEST_F(OptionSwitches, LoadFromAnEmptyDatabaseGivesAndStoresTheDefaults) {
    for (const SwitchCase& c : kSwitches) {
        EXPECT_EQ(std::string(settings::options::SettingOf(c.which).name), c.name);
        settings::options::Set(c.which, !c.defaultOn);
    }
    settings::options::LoadSwitches();
    for (const SwitchCase& c : kSwitches) {
        EXPECT_EQ(settings::options::IsOn(c.which), c.defaultOn) << c.name;
        EXPECT_EQ(Stored(c.name), c.defaultOn ? "true" : "false") << c.name;
    }
}

TEST_F(OptionSwitches, SaveSetsAndStoresAllSixAndLoadBringsThemBack) {
    // Each switch on its own against the others, both ways round.
    for (const SwitchCase& odd : kSwitches) {
        for (const bool oddOn : {true, false}) {
            settings::options::SwitchValues values;
            for (const SwitchCase& c : kSwitches)
                values[c.which] = c.which == odd.which ? oddOn : !oddOn;
            SCOPED_TRACE(std::string(odd.name) + (oddOn ? " alone on" : " alone off"));

            settings::options::SaveSwitches(values);
            EXPECT_EQ(settings::options::CurrentSwitches(), values);
            for (const SwitchCase& c : kSwitches)
                EXPECT_EQ(Stored(c.name), values[c.which] ? "true" : "false") << c.name;

            // The flags turned round, the database shut: a load reads the file.
            for (const SwitchCase& c : kSwitches) settings::options::Set(c.which, !values[c.which]);
            platform::registry::CloseHive();
            settings::options::LoadSwitches();
            EXPECT_EQ(settings::options::CurrentSwitches(), values);
        }
    }
    // The named accessors are the same flags.
    settings::options::SetRepeatPlay(1);
    settings::options::SetAnimations(0);
    EXPECT_TRUE(settings::options::IsOn(settings::options::Switch::RepeatPlay));
    EXPECT_FALSE(settings::options::IsOn(settings::options::Switch::Animations));
    EXPECT_TRUE(settings::options::RepeatPlay());
    EXPECT_FALSE(settings::options::Animations());
}

}  // namespace
