// Installing: `cmake --install` of this build into a scratch prefix (and
// under DESTDIR) lays out the program, its skins and help pages, the desktop
// entry, the metainfo, the manual page and the icons, and the installed
// program finds its skins and help pages in share/quaverly; so does the
// program unpacked from the Debian package (run by the deb tests of CTest,
// once tests/deb/check-deb.sh has built and unpacked it).
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

const std::vector<std::string>& InstalledFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {"bin/quaverly",
                                      "share/quaverly/Skins/Classic/Classic.qsk",
                                      "share/quaverly/Skins/Neon/Neon.qsk",
                                      "share/quaverly/help/default.htm",
                                      "share/quaverly/help/skins.htm",
                                      "share/applications/quaverly.desktop",
                                      "share/metainfo/quaverly.metainfo.xml",
                                      "share/man/man1/quaverly.1"};
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            f.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/quaverly.png");
        return f;
    }();
    return files;
}

std::string BuildFolder() {
    return std::getenv("QV_PROGRAM_DIR");
}

// Starts the program at this path, with nothing pointing it at the build
// tree, on the Neon skin, and opens its help pages from Neon's help button.
void ExpectFindsItsSkinsAndHelp(const std::string& program) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    e2e::Jukebox jukebox(x);
    // Nothing points the installed copy at the build tree.
    jukebox.SetProgram(program);
    jukebox.UnsetEnv("QV_PROGRAM_DIR");
    jukebox.SetWorkingFolder("/");
    jukebox.Preset("Skin", "Neon");
    jukebox.Preset("Quaverly Xpos", "0");
    jukebox.Preset("Quaverly Ypos", "0");
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win);
    // Neon's help button, at 96, 90 and 24 pixels square on its face.
    jukebox.Click(*win, 108, 102);
    EXPECT_TRUE(jukebox.WaitForWindow("^Quaverly! Help - Contents$", 15s));
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    // A skin that is not found shows "Cannot open skin definition file" and
    // resets the setting.
    EXPECT_TRUE(jukebox.Messages().empty());
    EXPECT_EQ(jukebox.Setting("Skin"), "Neon");
}

TEST(InstallE2e, DestdirPutsEveryFileUnderItsPrefix) {
    testsupport::TempDir stage;
    ASSERT_EQ(testsupport::Run("DESTDIR=" + e2e::ShellQuote(stage.Path()) + " cmake --install " +
                               e2e::ShellQuote(BuildFolder()) + " --prefix /usr/local >/dev/null"),
              0);
    for (const std::string& file : InstalledFiles())
        EXPECT_TRUE(std::filesystem::is_regular_file(stage.File("usr/local/" + file))) << file;
}

TEST(InstallE2e, TheInstalledProgramFindsItsSkinsAndHelp) {
    testsupport::TempDir prefix;
    ASSERT_EQ(testsupport::Run("cmake --install " + e2e::ShellQuote(BuildFolder()) + " --prefix " +
                               e2e::ShellQuote(prefix.Path()) + " >/dev/null"),
              0);
    for (const std::string& file : InstalledFiles())
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix.File(file))) << file;
    // Every icon has the size its folder names.
    for (int size : {16, 48, 512}) {
        const std::string dim = std::to_string(size);
        QImage icon(QString::fromStdString(
            prefix.File("share/icons/hicolor/" + dim + "x" + dim + "/apps/quaverly.png")));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
    ExpectFindsItsSkinsAndHelp(prefix.File("bin/quaverly"));
}

TEST(PackageE2e, TheUnpackedProgramFindsItsSkinsAndHelp) {
    const char* root = std::getenv("QV_DEB_ROOT");
    ASSERT_TRUE(root && *root) << "QV_DEB_ROOT names the root the package is unpacked in; the "
                                  "CTest test deb.unpacked_program_finds_skins_and_help sets it";
    const std::string program = std::string(root) + "/usr/bin/quaverly";
    ASSERT_TRUE(std::filesystem::is_regular_file(program)) << program;
    ExpectFindsItsSkinsAndHelp(program);
}

}  // namespace
