// Where the program finds itself and its configuration.

#include "platform/Program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TestSupport.h"

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value clears the variable. The old value is copied into a string, because the pointer
    // from getenv may no longer hold it once setenv or unsetenv has run.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again, not left as an empty string; the
    // optional keeps the two apart.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramTest, ConfigFolderFollowsXdgElseHome) {
    const struct {
        // Null stands for an unset variable, which must give the same folder as an empty or
        // relative one.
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
        // Both variables are restored at the end of each turn, so no case sees the settings of the
        // one before.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(platform::program::ConfigFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(ProgramTest, ProgramFolderIsTheOverrideOrTheExecutablesFolder) {
    const char* env = std::getenv("QV_PROGRAM_DIR");
    // An override that is set but empty counts as no override. The loop below drops trailing
    // slashes but leaves a lone "/" whole.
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
    // With no Skins folder beside the binary, the answer is share/quaverly next to bin.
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
        // The inner blocks put the variables back before the next setting is made.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", "/home/me");
        EXPECT_EQ(platform::program::UserSkinsFolder(), "/home/me/.local/share/quaverly/Skins");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative"), home("HOME", "/home/me");
        EXPECT_EQ(platform::program::UserSkinsFolder(), "/home/me/.local/share/quaverly/Skins");
    }
    // This setting lasts to the end of the test. An absolute path is used as it is, so HOME need
    // not be set.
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
    // The same question as before now gets the other answer: the definition is the file named
    // after the skin inside its folder, and the disk is looked at on each call, not remembered.
    testsupport::WriteFile(data.File("quaverly/Skins/Neon/Neon.qsk"), "V1.00\n");
    EXPECT_EQ(platform::program::SkinFolder("Neon"), data.File("quaverly/Skins/Neon"));
    EXPECT_EQ(platform::program::SkinFolder("Classic"),
              platform::program::ProgramFolder() + "/Skins/Classic");
    EXPECT_EQ(platform::program::SkinFolder("Loose"),
              platform::program::ProgramFolder() + "/Skins/Loose");
    // A name that would climb out of the user's folder is not looked for there.
    testsupport::MakeDirs(data.File("quaverly/Outside"));
    // Outside really exists beside the user's Skins folder, so the shipped path can only come from
    // refusing the name, not from failing to find the folder.
    EXPECT_EQ(platform::program::SkinFolder("../Outside"),
              platform::program::ProgramFolder() + "/Skins/../Outside");
}

TEST(ProgramTest, AUserDirIsReadAsTheDesktopsOwnLookupReadsIt) {
    const struct {
        const char* text;
        // Empty when no line gives a usable folder. Otherwise $HOME is replaced, a backslash gives
        // way to the character after it, and bytes that are not UTF-8 pass through unchanged.
        // $HOME must end the value or be followed by a slash, which is why $HOMEMusic is refused.
        std::optional<std::string> dir;
    } cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/me/Music"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_MUSIC_DIR = \"$HOME/Tunes\"",
         "/home/me/Tunes"},
        {"XDG_MUSIC_DIR=\"/srv/music\"\n", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME/My\\\"Songs\\\\x\"\n", "/home/me/My\"Songs\\x"},
        {"XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/B\"\n", "/home/me/B"},  // the last wins
        {"XDG_MUSIC_DIR=\"$HOME/\"\n", "/home/me/"},  // the home folder itself
        {"XDG_MUSIC_DIR=\"$HOME\"\n", "/home/me"},
        {"XDG_MUSIC_DIR=\"$HOME/Gr\xFC\xDF\"\n", "/home/me/Gr\xFC\xDF"},
        {"", std::nullopt},
        {"XDG_MUSIC_DIR=\"Music\"\n", std::nullopt},    // neither $HOME nor absolute
        {"XDG_MUSIC_DIR=$HOME/Music\n", std::nullopt},  // not quoted
        {"XDG_MUSIC_DIR=\"$HOMEMusic\"\n", std::nullopt},
        {"XDG_MUSIC_DIRX=\"/srv\"\n", std::nullopt},
        {"#XDG_MUSIC_DIR=\"/srv\"\n", std::nullopt},
        {"XDG_VIDEOS_DIR=\"$HOME/Music\"\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::program::UserDirFromText(c.text, "MUSIC", "/home/me"), c.dir) << c.text;
}

TEST(ProgramTest, TheMusicFolderIsTheDesktopsElseMusicInTheHomeFolder) {
    testsupport::TempDir config;
    // HOME ends in a slash here on purpose: the folders below must still come out with single
    // slashes and none at the end.
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().c_str()), home("HOME", "/home/me/");
    EXPECT_EQ(platform::program::MusicFolder(), "/home/me/Music");  // no user-dirs.dirs
    testsupport::WriteFile(config.File("user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Tunes/\"\n");
    EXPECT_EQ(platform::program::MusicFolder(), "/home/me/Tunes");
    // A file that lacks the music entry gives the same default as no file at all.
    testsupport::WriteFile(config.File("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    EXPECT_EQ(platform::program::MusicFolder(), "/home/me/Music");
    // Pointed at the home folder, as the desktop's tools turn a folder off.
    testsupport::WriteFile(config.File("user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/\"\n");
    // No folder at all, rather than the Music default: an entry naming the home folder is a
    // choice, unlike a missing one.
    EXPECT_EQ(platform::program::MusicFolder(), std::nullopt);
    {
        // Without XDG_CONFIG_HOME the file is sought in .config under HOME. HOME is now the same
        // temporary folder, whose top-level user-dirs.dirs still names the home folder, so
        // /srv/music can only have come from the copy in .config.
        ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr), otherHome("HOME", config.Path().c_str());
        testsupport::MakeDirs(config.File(".config"));
        testsupport::WriteFile(config.File(".config/user-dirs.dirs"),
                               "XDG_MUSIC_DIR=\"/srv/music\"\n");
        EXPECT_EQ(platform::program::MusicFolder(), "/srv/music");
    }
}

}  // namespace
