// Where the program finds itself and its configuration.

#include "platform/Program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TestSupport.h"

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramTest, ConfigFolderFollowsXdgElseHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/tmp/cfg", "/home/me", "/tmp/cfg/Orvane/Quaverly!"},
        {"/tmp/cfg/", "/home/me", "/tmp/cfg/Orvane/Quaverly!"},
        {nullptr, "/home/me", "/home/me/.config/Orvane/Quaverly!"},
        {"", "/home/me", "/home/me/.config/Orvane/Quaverly!"},
        {"relative/cfg", "/home/me", "/home/me/.config/Orvane/Quaverly!"},  // XDG ignores it
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(platform::program::ConfigFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(ProgramTest, ProgramFolderIsTheOverrideOrTheExecutablesFolder) {
    const char* env = std::getenv("QV_PROGRAM_DIR");
    std::string expected = env && *env ? env : QCoreApplication::applicationDirPath().toStdString();
    while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
    EXPECT_EQ(platform::program::ProgramFolder(), expected);
    EXPECT_EQ(platform::program::VersionString, std::string("Quaverly! V1.0"));
}

TEST(ProgramTest, AnInstalledProgramFindsItsFilesInShare) {
    testsupport::TempDir root;
    // The build tree: Skins beside the binary.
    testsupport::MakeDirs(root.File("build/Skins"));
    EXPECT_EQ(platform::program::ProgramFolderFor(root.File("build")), root.File("build"));
    EXPECT_EQ(platform::program::ProgramFolderFor(root.File("build") + "/"), root.File("build"));
    // An installed copy: bin/quaverly and share/quaverly/Skins.
    testsupport::MakeDirs(root.File("usr/bin"));
    testsupport::MakeDirs(root.File("usr/share/quaverly/Skins"));
    EXPECT_EQ(platform::program::ProgramFolderFor(root.File("usr/bin")),
              root.File("usr/share/quaverly"));
    // A file named Skins is no skin folder.
    testsupport::WriteFile(root.File("usr/bin/Skins"), "");
    EXPECT_EQ(platform::program::ProgramFolderFor(root.File("usr/bin")),
              root.File("usr/share/quaverly"));
}

TEST(ProgramTest, UserSkinsFollowXdgDataHomeAndWinOverShippedOnes) {
    testsupport::TempDir data;
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", "/home/me");
        EXPECT_EQ(platform::program::UserSkinsFolder(), "/home/me/.local/share/quaverly/Skins");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative"), home("HOME", "/home/me");
        EXPECT_EQ(platform::program::UserSkinsFolder(), "/home/me/.local/share/quaverly/Skins");
    }
    ScopedEnv xdg("XDG_DATA_HOME", data.Path().c_str());
    EXPECT_EQ(platform::program::UserSkinsFolder(), data.File("quaverly/Skins"));
    testsupport::MakeDirs(data.File("quaverly/Skins/Neon"));
    testsupport::WriteFile(data.File("quaverly/Skins/Loose"), "a file, not a skin");
    // Without its definition the user's Neon does not hide the shipped one;
    // a folder of the user's with no shipped twin is taken as it is.
    EXPECT_EQ(platform::program::SkinFolder("Neon"),
              platform::program::ProgramFolder() + "/Skins/Neon");
    testsupport::MakeDirs(data.File("quaverly/Skins/Unshipped"));
    EXPECT_EQ(platform::program::SkinFolder("Unshipped"), data.File("quaverly/Skins/Unshipped"));
    testsupport::WriteFile(data.File("quaverly/Skins/Neon/Neon.qsk"), "V1.00\n");
    EXPECT_EQ(platform::program::SkinFolder("Neon"), data.File("quaverly/Skins/Neon"));
    EXPECT_EQ(platform::program::SkinFolder("Classic"),
              platform::program::ProgramFolder() + "/Skins/Classic");
    EXPECT_EQ(platform::program::SkinFolder("Loose"),
              platform::program::ProgramFolder() + "/Skins/Loose");
    // A name that would climb out of the user's folder is not looked for there.
    testsupport::MakeDirs(data.File("quaverly/Outside"));
    EXPECT_EQ(platform::program::SkinFolder("../Outside"),
              platform::program::ProgramFolder() + "/Skins/../Outside");
}

}  // namespace
