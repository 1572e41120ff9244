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
        EXPECT_EQ(program::ConfigFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(ProgramTest, ProgramFolderIsTheOverrideOrTheExecutablesFolder) {
    const char* env = std::getenv("QV_PROGRAM_DIR");
    std::string expected = env && *env ? env : QCoreApplication::applicationDirPath().toStdString();
    while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
    EXPECT_EQ(program::ProgramFolder(), expected);
    EXPECT_EQ(program::VersionString, std::string("Quaverly! V1.0"));
}

}  // namespace
