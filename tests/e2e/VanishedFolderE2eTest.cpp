// A remembered folder deleted between two starts: the jukebox opens on the
// nearest folder above it that is still there, as if started there, and the
// page remembered for the deleted folder is left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "e2e/E2eHarness.h"
#include "platform/DriveMap.h"

using namespace std::chrono_literals;

namespace {

std::string MemoryKey(const std::string& folder) {
    auto serial = platform::drives::GetVolumeSerial("C:\\");
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", serial.value_or(0));
    return "HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Quaverly!\\Media\\" +
           folder.substr(0, folder.size() - 1) + "-" + tag;
}

// The grid of cards of the built-in skin.
const QRect kGrid(e2e::kCardX, e2e::kCardY, e2e::kPitchX + e2e::kCardW,
                  4 * e2e::kPitchY + e2e::kCardH);

bool OneColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// Starts the jukebox, takes a picture of its cards once they are drawn and
// the window is idle, and ends it with Escape. The cards are drawn once they
// show `expected`, when it is given (else the last picture is returned, for
// the caller to compare); without it, once the same picture has come three
// times in a row and is not of one colour: a window mapped but not yet
// painted, on a busy machine, shows the same blank picture twice.
QImage CardsOfOneRun(e2e::XSession& x, e2e::Jukebox& jukebox,
                     const std::vector<std::string>& keys = {}, const QImage* expected = nullptr) {
    EXPECT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    EXPECT_TRUE(win);
    if (!win)
        return {};
    for (const std::string& key : keys) jukebox.Key(*win, key);
    QImage cards;
    int alike = 0;
    const bool drawn = testsupport::WaitFor([&] {
        const QRect at = kGrid.translated(jukebox.WindowGeometry(*win).topLeft());
        QImage now = x.Screenshot().copy(at);
        if (expected) {
            cards = now;
            return now == *expected;
        }
        alike = !now.isNull() && now == cards && !OneColour(now) ? alike + 1 : 0;
        cards = now;
        return alike == 2;
    });
    if (!expected) {
        EXPECT_TRUE(drawn) << "the cards never settled";
    }
    jukebox.Key(*win, "Escape");
    EXPECT_TRUE(jukebox.WaitForExit());
    x.Run("xdotool keyup Escape");
    return cards;
}

TEST(VanishedFolderE2e, AFolderDeletedBetweenTwoStartsOpensItsNearestParent) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir music;
    for (const char* name : {"Alpha", "Gamma/Jazz", "Gamma/Pop"})
        testsupport::MakeDirs(music.File(name));
    const std::string sub = music.File("Gamma/Rock");
    // a10 .. a19, then m10 .. m29: the letter "m" pages on to entry 10.
    for (int i = 0; i < 10; ++i) testsupport::MakeDirs(sub + "/a" + std::to_string(10 + i));
    for (int i = 0; i < 20; ++i) testsupport::MakeDirs(sub + "/m" + std::to_string(10 + i));
    const std::string parent = e2e::ProgramFolder(music.File("Gamma"));
    const std::string rock = parent + "Rock\\";

    e2e::Jukebox jukebox(x);
    jukebox.Preset("SongPath", rock);
    // First run: in Rock, the letter jump pages on; its page is remembered.
    const QImage rockPage = CardsOfOneRun(x, jukebox, {"m"});
    ASSERT_EQ(jukebox.Registry(MemoryKey(rock), "Offset"), "10");

    std::filesystem::remove_all(sub);
    // What the parent's page looks like now when the jukebox is started there.
    e2e::Jukebox fresh(x);
    fresh.Preset("SongPath", parent);
    const QImage parentPage = CardsOfOneRun(x, fresh);
    ASSERT_FALSE(parentPage.isNull());
    ASSERT_NE(rockPage, parentPage);

    const QImage second = CardsOfOneRun(x, jukebox, {}, &parentPage);
    EXPECT_EQ(second, parentPage) << "the second start did not show the parent's page";
    EXPECT_EQ(jukebox.Setting("SongPath"), parent);
    EXPECT_EQ(jukebox.Registry(MemoryKey(rock), "Offset"), "10");
}

}  // namespace
