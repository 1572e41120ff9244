// The drives.conf parser on its own: a table of single lines, each read
// alone, and a few files of several lines for what lines do to each other.
// That the map reads the file exactly as the parser reads the text is
// DriveMapTest's.

#include "platform/DriveConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::drives::ConfiguredDrive;
using platform::drives::DriveType;
using platform::drives::ParseDriveConfig;

struct LineCase {
    std::string line;
    std::optional<ConfiguredDrive> drive;  // nullopt: the line is not a drive
};

ConfiguredDrive Drive(char letter, DriveType type, std::optional<uint32_t> serial,
                      std::string folder) {
    return {letter, type, serial, std::move(folder)};
}

TEST(DriveConfig, EachLineAlone) {
    const LineCase cases[] = {
        // Drives as users write them.
        {"D: cdrom 1a2b3c4d /media/cdrom0",
         Drive('D', DriveType::CdRom, 0x1a2b3c4du, "/media/cdrom0")},
        {"d: fixed auto /", Drive('D', DriveType::Fixed, std::nullopt, "/")},
        {"E: removable ABCDEF01 /media/usb stick  ",
         Drive('E', DriveType::Removable, 0xabcdef01u, "/media/usb stick")},
        {"\tL:\tremote\t0\t/srv/share/\r", Drive('L', DriveType::Remote, 0u, "/srv/share")},
        {"U: unknown ffffffff /u", Drive('U', DriveType::Unknown, 0xffffffffu, "/u")},
        {"Z: fixed 00000000 /z", Drive('Z', DriveType::Fixed, 0u, "/z")},
        // No folder: a drive without a medium.
        {"F: cdrom auto", Drive('F', DriveType::CdRom, std::nullopt, "")},
        {"F: cdrom 7   # no disc", Drive('F', DriveType::CdRom, 7u, "")},
        // Folders are put into their normal form, and stay absolute.
        {"G: fixed 1 /a/./b//c/../d", Drive('G', DriveType::Fixed, 1u, "/a/b/d")},
        {"G: fixed 1 /../..", Drive('G', DriveType::Fixed, 1u, "/")},
        // '#' starts a comment only at the start of a line or after a blank.
        {"H: fixed 1 /music#1", Drive('H', DriveType::Fixed, 1u, "/music#1")},
        {"H: fixed 1 /music #1", Drive('H', DriveType::Fixed, 1u, "/music")},
        {"H: fixed 1 /music\t#1", Drive('H', DriveType::Fixed, 1u, "/music")},
        {"# D: fixed 1 /x", std::nullopt},
        {"H: fixed #1 /x", std::nullopt},
        // Lines that are not drives.
        {"", std::nullopt},
        {"   \t \r", std::nullopt},
        {"I: floppy 1 /x", std::nullopt},         // no such type
        {"I: FIXED 1 /x", std::nullopt},          // types are lower case
        {"I: fixed AUTO /x", std::nullopt},       // neither "auto" nor hex
        {"I: fixed 123456789 /x", std::nullopt},  // more than eight digits
        {"I: fixed zz /x", std::nullopt},
        {"I: fixed 0x1 /x", std::nullopt},
        {"I: fixed -1 /x", std::nullopt},
        {"J: fixed auto relative/folder", std::nullopt},
        {"J: fixed auto ~/music", std::nullopt},
        {"KK: fixed auto /x", std::nullopt},
        {"K fixed auto /x", std::nullopt},
        {"K:fixed auto /x", std::nullopt},
        {"1: fixed auto /x", std::nullopt},
        {"\xc4: fixed auto /x", std::nullopt},
        {"K: fixed", std::nullopt},
        {"K:", std::nullopt},
        // A line of any length is read whole.
        {"M: fixed 1 /" + std::string(100000, 'm'),
         Drive('M', DriveType::Fixed, 1u, "/" + std::string(100000, 'm'))},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        const auto drives = ParseDriveConfig(c.line);
        if (!c.drive) {
            EXPECT_TRUE(drives.empty());
            continue;
        }
        ASSERT_EQ(drives.size(), 1u);
        EXPECT_EQ(drives[0].letter, c.drive->letter);
        EXPECT_EQ(drives[0].type, c.drive->type);
        EXPECT_EQ(drives[0].serial, c.drive->serial);
        EXPECT_EQ(drives[0].folder, c.drive->folder);
    }
}

TEST(DriveConfig, LinesTogether) {
    const struct {
        const char* what;
        std::string text;
        std::vector<ConfiguredDrive> drives;
    } cases[] = {
        {"drives come in letter order, whatever the order of the lines",
         "Q: fixed 1 /q\nB: cdrom auto\nc: fixed auto /\n",
         {Drive('B', DriveType::CdRom, std::nullopt, ""),
          Drive('C', DriveType::Fixed, std::nullopt, "/"), Drive('Q', DriveType::Fixed, 1u, "/q")}},
        {"the first line for a letter holds",
         "A: fixed 1 /first\na: cdrom 2 /second\n",
         {Drive('A', DriveType::Fixed, 1u, "/first")}},
        {"a line that is not a drive takes no letter",
         "A: fixed 1 first\nA: cdrom 2 /second\n",
         {Drive('A', DriveType::CdRom, 2u, "/second")}},
        {"CR LF ends, blank lines, comments and a last line without its end",
         "# my drives\r\n\r\nD: fixed auto /d\r\n\n   \nE: remote 5 /e",
         {Drive('D', DriveType::Fixed, std::nullopt, "/d"),
          Drive('E', DriveType::Remote, 5u, "/e")}},
        {"only a carriage return does not end a line",
         "D: fixed 1 /d\rE: fixed 2 /e\n",
         {Drive('D', DriveType::Fixed, 1u, "/d\rE: fixed 2 /e")}},
        {"nothing at all", "", {}},
        {"line feeds only", "\n\n\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseDriveConfig(c.text), c.drives);
    }
}

}  // namespace
