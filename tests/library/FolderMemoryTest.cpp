// The page remembered per folder and volume, as browsing uses it.

#include "library/FolderMemory.h"

#include <gtest/gtest.h>

#include "platform/DriveMap.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace library;

namespace {

const std::string kTag = "1a2b3c4d";

// The values of the record key "...\Media\<part>\", or nullopt without a key.
std::optional<std::pair<std::string, std::string>> StoredRecord(const std::string& part) {
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (!key.Open(HKEY_CURRENT_USER, settings::MediaKeyPath() + part + "\\"))
        return std::nullopt;
    std::string fixed = "?", offset = "?";
    key.QueryString("Fixed", fixed);
    key.QueryString("Offset", offset);
    return std::make_pair(fixed, offset);
}

class FolderMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.WriteDriveMap("C: fixed 1a2b3c4d " + drive.Path() + "\nU: unknown auto " +
                           drive.Path() + "\n");
        platform::drives::ReloadDriveMap();
    }
    void TearDown() override { platform::drives::ReloadDriveMap(); }

    testsupport::ScopedConfigHome home;
    testsupport::TempDir drive;
};

TEST(FolderRecordKeyPartTest, FolderLosesItsBackslashAndGainsTheTag) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"C:\\Music\\Rock\\", kTag, "C:\\Music\\Rock-1a2b3c4d"},
        {"C:\\", kTag, "C:-1a2b3c4d"},
        {"", "00000000", "Root\\00000000"},
    };
    for (const auto& [path, tag, part] : cases) EXPECT_EQ(FolderRecordKeyPart(path, tag), part);
}

TEST_F(FolderMemoryTest, OffsetSurvivesAVisitToASubfolder) {
    EXPECT_EQ(RecallFolderOffset("C:\\Music\\", kTag), 0);
    RememberFolderOffset("C:\\Music\\", kTag, 10);  // enter Rock from page 10
    EXPECT_EQ(RecallFolderOffset("C:\\Music\\Rock\\", kTag), 0);
    RememberFolderOffset("C:\\Music\\Rock\\", kTag, 0);  // go up from the first page
    EXPECT_EQ(RecallFolderOffset("C:\\Music\\", kTag), 10);
    EXPECT_EQ(StoredRecord("C:\\Music-1a2b3c4d"),
              std::make_pair(std::string("TRUE"), std::string("10")));
    // A folder only ever left on its first page has no key at all.
    EXPECT_EQ(StoredRecord("C:\\Music\\Rock-1a2b3c4d"), std::nullopt);

    // Leaving on the first page later keeps the earlier page.
    RememberFolderOffset("C:\\Music\\", kTag, 0);
    EXPECT_EQ(RecallFolderOffset("C:\\Music\\", kTag), 10);
    RememberFolderOffset("C:\\Music\\", kTag, 20);
    EXPECT_EQ(RecallFolderOffset("C:\\Music\\", kTag), 20);
    RememberFolderOffset("C:\\", kTag, 30);
    EXPECT_EQ(StoredRecord("C:-1a2b3c4d"), std::make_pair(std::string("TRUE"), std::string("30")));
}

TEST_F(FolderMemoryTest, VolumesAndSpellingsOfAPath) {
    RememberFolderOffset("D:\\Album\\", "0000aaaa", 5);
    RememberFolderOffset("D:\\Album\\", "0000bbbb", 15);
    EXPECT_EQ(RecallFolderOffset("D:\\Album\\", "0000aaaa"), 5);
    EXPECT_EQ(RecallFolderOffset("D:\\Album\\", "0000bbbb"), 15);
    EXPECT_EQ(RecallFolderOffset("D:\\Album\\", "0000cccc"), 0);
    // Key names ignore case, so these two spellings share one record.
    RememberFolderOffset("c:\\music\\", kTag, 7);
    EXPECT_EQ(RecallFolderOffset("C:\\MUSIC\\", kTag), 7);
    RememberFolderOffset("C:\\Music\\", "1A2B3C4D", 8);
    EXPECT_EQ(RecallFolderOffset("c:\\music\\", kTag), 8);
}

TEST_F(FolderMemoryTest, DriveViewGetsOneRecordWithOffsetZero) {
    EXPECT_EQ(RecallFolderOffset("", ""), 0);  // after going up into the drive view
    EXPECT_EQ(StoredRecord("Root\\"), std::nullopt);
    EXPECT_EQ(RecallFolderOffset("", "00000000"), 0);
    auto record = StoredRecord("Root\\00000000");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->second, "0");
    // The drive view's page is never remembered.
    RememberFolderOffset("", "00000000", 10);
    EXPECT_EQ(RecallFolderOffset("", "00000000"), 0);
}

TEST_F(FolderMemoryTest, GuardsOnPathAndTag) {
    RememberFolderOffset("C:", kTag, 4);            // shorter than a root
    RememberFolderOffset("C:\\A\\", "1a2b3c4", 4);  // tag too short
    EXPECT_EQ(StoredRecord("C-1a2b3c4d"), std::nullopt);
    EXPECT_EQ(StoredRecord("C:\\A-1a2b3c4"), std::nullopt);
    // A record written under a short tag is not even looked for.
    WriteFolderRecord({"C:\\A\\", "1a2b", "TRUE", 9});
    EXPECT_TRUE(StoredRecord("C:\\A-1a2b").has_value());
    EXPECT_EQ(RecallFolderOffset("C:\\A\\", "1a2b"), 0);
}

TEST_F(FolderMemoryTest, FixedFieldAndOffsetText) {
    RememberFolderOffset("U:\\Odd\\", kTag, 3);
    EXPECT_EQ(StoredRecord("U:\\Odd-1a2b3c4d"),
              std::make_pair(std::string("FALSE"), std::string("3")));
    RememberFolderOffset("Q:\\Unmapped\\", kTag, 4);  // no such drive: still "TRUE"
    EXPECT_EQ(StoredRecord("Q:\\Unmapped-1a2b3c4d")->first, "TRUE");
    RememberFolderOffset("C:\\Neg\\", kTag, -5);
    EXPECT_EQ(RecallFolderOffset("C:\\Neg\\", kTag), -5);

    FolderRecord record{"C:\\Neg\\", kTag, "kept", 99};
    ASSERT_TRUE(ReadFolderRecord(record));
    EXPECT_EQ(record.fixed, "TRUE");
    EXPECT_EQ(record.offset, -5);

    // A record whose values are damaged or missing reads as offset 0, and a
    // missing "Fixed" leaves the field as it was.
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, settings::MediaKeyPath() + "C:\\Bad-1a2b3c4d\\"));
    ASSERT_TRUE(key.SetString("Offset", "page two"));
    key.Close();
    FolderRecord bad{"C:\\Bad\\", kTag, "as before", 42};
    ASSERT_TRUE(ReadFolderRecord(bad));
    EXPECT_EQ(bad.fixed, "as before");
    EXPECT_EQ(bad.offset, 0);
    FolderRecord none{"C:\\None\\", kTag, "x", 42};
    EXPECT_FALSE(ReadFolderRecord(none));
    EXPECT_EQ(none.offset, 42);
    EXPECT_EQ(StoredRecord("C:\\None-1a2b3c4d"), std::nullopt);  // reading creates nothing
}

}  // namespace
