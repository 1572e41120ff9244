// Skins as a user meets them: a broken skin gives its messages and the
// jukebox starts with the built-in face, and the next start asks nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

// A program folder of its own: the shipped skins copied, so a test can break one.
class SkinE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok());
        const std::string shipped = std::string(std::getenv("QV_PROGRAM_DIR")) + "/Skins";
        ASSERT_EQ(testsupport::Run("cp -r '" + shipped + "' '" + program.Path() + "/Skins'"), 0);
        jukebox.SetEnv("QV_PROGRAM_DIR", program.Path());
    }
    // Copies Skins/Classic as Skins/<name> with its definition file renamed.
    std::string CopyClassicAs(const std::string& name) {
        std::string dir = program.Path() + "/Skins/" + name;
        EXPECT_EQ(
            testsupport::Run("cp -r '" + program.Path() + "/Skins/Classic' '" + dir + "' && mv '" +
                             dir + "/Classic.qsk' '" + dir + "/" + name + ".qsk'"),
            0);
        return dir;
    }
    void StartAndExpect(const std::vector<std::string>& messages) {
        ASSERT_TRUE(jukebox.Start());
        auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
        ASSERT_TRUE(win) << "the jukebox did not start after the skin failed";
        EXPECT_EQ(jukebox.Messages(), messages);
        jukebox.Key(*win, "Escape");
        ASSERT_TRUE(jukebox.WaitForExit());
        EXPECT_EQ(jukebox.Setting("Skin"), "(none)");
    }

    e2e::XSession x;
    e2e::Jukebox jukebox{x};
    testsupport::TempDir program;
};

TEST_F(SkinE2e, AMissingSkinFolder) {
    jukebox.Preset("Skin", "Nowhere");
    StartAndExpect({"Quaverly!|Cannot open skin definition file", "Quaverly!|Skin load failed"});
}

TEST_F(SkinE2e, AMissingBitmap) {
    std::string dir = CopyClassicAs("Broken");
    QFile::remove(QString::fromStdString(dir + "/bubbles.bmp"));
    jukebox.Preset("Skin", "Broken");
    StartAndExpect({"Quaverly!|Cannot open file - bubbles.bmp", "Quaverly!|Skin load failed"});
}

TEST_F(SkinE2e, OneLineTooMany) {
    std::string dir = CopyClassicAs("Long");
    std::string qsk = testsupport::ReadFile(dir + "/Long.qsk");
    testsupport::WriteFile(dir + "/Long.qsk", qsk + "42\r\n");
    jukebox.Preset("Skin", "Long");
    StartAndExpect({"Quaverly!|Wrong number of parameters", "Quaverly!|Skin load failed"});
}

TEST_F(SkinE2e, AGoodSkinLoadsWithoutAMessage) {
    jukebox.Preset("Skin", "Neon");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    EXPECT_TRUE(jukebox.Messages().empty());
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.Setting("Skin"), "Neon");
}

}  // namespace
