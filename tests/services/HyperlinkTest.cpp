// Opening web links: the desktop's opener first, then the browser's own
// command line, both run without a shell; and the error messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include "ServicesTestSupport.h"
#include "platform/MessageBox.h"
#include "services/BrowserCommand.h"
#include "services/Hyperlink.h"

using servicestest::Exists;
using servicestest::Lines;
using servicestest::ScopedEnv;
using servicestest::WriteScript;
using testsupport::WaitFor;

namespace {

const std::string kUrl = "http://www.orvane.example/updates/default.asp";

// A desktop whose opener fails the way xdg-open does when nothing can open
// the URL, and whose browser is a script that logs its arguments one a line.
class HyperlinkFixture : public ::testing::Test {
protected:
    // Writes both scripts but no desktop entry: a test that needs a browser calls WriteEntry, and
    // one that does not has none. The opener logs the URL and exits with 3, which makes
    // OpenHyperlink go on to the browser.
    HyperlinkFixture()
        : opener_("QUAVERLY_OPENER", dir_.File("opener")),
          entry_("QUAVERLY_BROWSER_DESKTOP", dir_.File("browser.desktop")) {
        WriteScript(dir_.File("opener"),
                    "echo \"$1\" > '" + dir_.File("opener.log") + "'\nexit 3\n");
        // The log is written under another name and then renamed, because BrowserArgs waits just
        // for the file to exist and could otherwise read it half written.
        WriteScript(Browser(), "for a in \"$@\"; do echo \"$a\"; done > '" + BrowserLog() +
                                   ".tmp'\nmv '" + BrowserLog() + ".tmp' '" + BrowserLog() + "'\n");
    }
    std::string Browser() const { return dir_.File("browser"); }
    std::string BrowserLog() const { return dir_.File("browser.log"); }
    // The second group carries an Exec line of its own. A reader that ignored the group headers
    // could pick up "wrong" instead of the given command.
    void WriteEntry(const std::string& exec) const {
        testsupport::WriteFile(dir_.File("browser.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Fake\nExec=" + exec +
                                   "\n\n[Desktop Action new]\nExec=wrong %u\n");
    }
    // The browser may still be running when OpenHyperlink returns, so its log is waited for before
    // it is read. One entry comes back per argument.
    std::vector<std::string> BrowserArgs() const {
        EXPECT_TRUE(WaitFor([&] { return Exists(BrowserLog()); })) << "the browser never ran";
        return Lines(BrowserLog());
    }

    // Must stay the first member: members are built in the order of declaration, and the two below
    // take their paths from it.
    testsupport::TempDir dir_;
    ScopedEnv opener_;
    ScopedEnv entry_;
};

TEST_F(HyperlinkFixture, FallsBackToTheBrowserCommandLineCutAtItsPlaceholder) {
    // exec is the whole Exec line, program included; args is what the browser script logs, which
    // leaves out its own path. In the last case "%%" shrinks to "%" and the "u" after it stays
    // plain text, so "100%%u" arrives as "100%u" and the URL goes where the lone "%u" stands.
    struct Case {
        std::string exec;
        std::vector<std::string> args;
    } cases[] = {
        // The placeholder in quotes, with more after it: all of it is dropped.
        {Browser() + " -new-window \"%1\" -after", {"-new-window", kUrl}},
        // No placeholder at all: the URL goes after the whole line.
        {Browser() + " -x", {"-x", kUrl}},
        // Desktop codes count as placeholders; quoting keeps "A B" one argument.
        {"\"" + Browser() + "\" --title \"A B\" %U", {"--title", "A B", kUrl}},
        // A literal percent sign is not a placeholder.
        {Browser() + " 100%%u %u", {"100%u", kUrl}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        // Otherwise the log of the previous case would end the wait at once and its arguments
        // would be compared with this case.
        std::remove(BrowserLog().c_str());
        WriteEntry(c.exec);
        EXPECT_EQ(services::OpenHyperlink(kUrl), services::kHyperlinkOpened);
        EXPECT_EQ(BrowserArgs(), c.args);
    }
    // The opener was asked first, with the URL.
    EXPECT_EQ(Lines(dir_.File("opener.log")), std::vector<std::string>{kUrl});
}

TEST_F(HyperlinkFixture, TheUrlReachesTheBrowserAsOneArgumentAndNoShellReadsIt) {
    // This file comes into being only if a shell runs one of the touch commands inside the URL.
    const std::string marker = dir_.File("shell-ran");
    const std::string hostile = "http://x.example/a b;touch " + marker + ";$(touch " + marker + ")";
    WriteEntry(Browser() + " %u");
    EXPECT_EQ(services::OpenHyperlink(hostile), services::kHyperlinkOpened);
    EXPECT_EQ(BrowserArgs(), std::vector<std::string>{hostile});
    // Checked after BrowserArgs has waited for the log, so the browser script has already received
    // the URL by now.
    EXPECT_FALSE(Exists(marker));
}

TEST_F(HyperlinkFixture, AnOpenerThatSucceedsIsEnough) {
    WriteScript(dir_.File("opener"), "echo \"$1\" > '" + dir_.File("opener.log") + "'\nexit 0\n");
    // A working entry is in place, so the browser stays unused because the opener exited with 0
    // and not for want of a command.
    WriteEntry(Browser() + " %u");
    EXPECT_EQ(services::OpenHyperlink(kUrl), services::kHyperlinkOpened);
    EXPECT_EQ(Lines(dir_.File("opener.log")), std::vector<std::string>{kUrl});
    EXPECT_FALSE(Exists(BrowserLog()));
}

// The opener exits with 3 in all these cases. If the entry names a program, the failure to start
// that program gives the code (2 or 5); if there is no program to try, the opener's failure comes
// out as 31. The entry "%u" has nothing before its placeholder, so it counts as having no program.
TEST_F(HyperlinkFixture, FailuresGiveTheProgramsErrorCodes) {
    const std::string plainFile = dir_.File("not-executable");
    WriteScript(plainFile, "exit 0\n", false);
    struct Case {
        const char* what;
        std::string exec;  // empty: no desktop entry at all
        int code;
    } cases[] = {
        {"browser program missing", dir_.File("no-such-browser") + " %u", 2},
        {"browser in a missing folder", "/no/such/folder/browser %u", 2},
        {"browser not executable", plainFile + " %u", 5},
        {"no browser entry: the opener's code", "", 31},
        {"entry without a program", "%u", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the entry of the previous case, so that an empty exec really means no entry.
        std::remove(dir_.File("browser.desktop").c_str());
        if (!c.exec.empty())
            WriteEntry(c.exec);
        EXPECT_EQ(services::OpenHyperlink(kUrl), c.code);
    }
}

// No entry is written here, so the opener's exit status alone decides: 2 stays 2, while 4 becomes
// 31.
TEST_F(HyperlinkFixture, OpenerResultsAreKeptWhenThereIsNoBrowser) {
    struct Case {
        const char* what;
        std::string opener;
        int code;
    } cases[] = {
        {"the opener finds no file", "exit 2\n", 2},
        {"the opener has no tool", "exit 4\n", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScript(dir_.File("opener"), c.opener);
        EXPECT_EQ(services::OpenHyperlink(kUrl), c.code);
    }
    // Takes the place of the fixture's opener for the rest of the test. With neither opener nor
    // browser the code is 31, not the 2 that a missing browser program gives.
    ScopedEnv noOpener("QUAVERLY_OPENER", dir_.File("no-such-opener"));
    EXPECT_EQ(services::OpenHyperlink(kUrl), 31);
}

TEST(BrowserEntry, TheDefaultHandlerComesFromMimeAppsList) {
    testsupport::TempDir config, data;
    ScopedEnv noInjection("QUAVERLY_BROWSER_DESKTOP", std::nullopt);
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    // The "none" folders are not created. Naming them keeps the system's own lists and entries,
    // which the XDG defaults would bring in, out of the search.
    ScopedEnv configDirs("XDG_CONFIG_DIRS", config.File("none"));
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    ScopedEnv dataDirs("XDG_DATA_DIRS", data.File("none"));
    // The right answer is the second name on the text/html line of the default group. The added
    // association points to other.desktop, which exists and would be returned if groups were mixed
    // up, and missing.desktop has no file, so the search must move on to the next name.
    testsupport::WriteFile(config.File("mimeapps.list"),
                           "[Added Associations]\ntext/html=other.desktop;\n"
                           "[Default Applications]\ntext/plain=editor.desktop\n"
                           "text/html=missing.desktop;fake-browser.desktop;\n");
    testsupport::MakeDirs(data.File("applications"));
    const std::string entry = data.File("applications/fake-browser.desktop");
    testsupport::WriteFile(entry, "[Desktop Entry]\nExec=/usr/bin/fake\\sbrowser --private %u\n");
    testsupport::WriteFile(data.File("applications/other.desktop"),
                           "[Desktop Entry]\nExec=other\n");

    EXPECT_EQ(services::DefaultBrowserEntryFile(), entry);
    // "\s" in a desktop value is a space; it then separates arguments.
    EXPECT_EQ(services::ReadExecLine(entry), "/usr/bin/fake browser --private %u");
}

// A list of defaults or a desktop entry far larger than such files are (a
// sparse file of 100 GB) is passed over, as a missing one is.
TEST(BrowserEntry, HugeDesktopFilesArePassedOver) {
    testsupport::TempDir config, data, noTools;
    ScopedEnv noInjection("QUAVERLY_BROWSER_DESKTOP", std::nullopt);
    ScopedEnv path("PATH", noTools.Path());  // no xdg-mime: the lists decide
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", config.File("none"));
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    ScopedEnv dataDirs("XDG_DATA_DIRS", data.File("none"));
    // Keeps the valid start of the file and extends it with a hole to 100 * 2^30 bytes, which
    // takes hardly any disk space. off_t matters: the same shift on a plain int would overflow.
    auto huge = [](const std::string& file, const std::string& start) {
        testsupport::WriteFile(file, start);
        ASSERT_EQ(::truncate(file.c_str(), off_t{100} << 30), 0) << file;
    };
    // The readable start names other.desktop, so a lookup that read this list would return that
    // entry instead of the one from the list in the data folder.
    huge(config.File("mimeapps.list"), "[Default Applications]\ntext/html=other.desktop;\n");
    testsupport::MakeDirs(data.File("applications"));
    testsupport::WriteFile(data.File("applications/mimeapps.list"),
                           "[Default Applications]\ntext/html=fake-browser.desktop;\n");
    const std::string entry = data.File("applications/fake-browser.desktop");
    testsupport::WriteFile(entry, "[Desktop Entry]\nExec=fake %u\n");
    testsupport::WriteFile(data.File("applications/other.desktop"),
                           "[Desktop Entry]\nExec=other\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(services::DefaultBrowserEntryFile(), entry);
    EXPECT_EQ(services::ReadExecLine(entry), "fake %u");
    // The same entry was read a moment ago, so its size alone makes the difference now.
    huge(entry, "[Desktop Entry]\nExec=fake %u\n");
    EXPECT_EQ(services::ReadExecLine(entry), std::nullopt);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(config.File("mimeapps.list") + " holds more than"), std::string::npos)
        << said;
    EXPECT_NE(said.find(entry + " holds more than"), std::string::npos) << said;
}

// Codes 26 and 31 have texts of their own; 4 has none and falls back to the general text with the
// number in it. The boxes are logged in the order of the calls, and the space after "occurred."
// belongs to the expected text.
TEST(HyperlinkMessages, ShowTheTextForTheCode) {
    servicestest::MessageLog log;
    services::ReportHyperlinkError(26);
    services::ReportHyperlinkError(4);
    services::ReportHyperlinkError(31);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  platform::MessageLogLine(
                      "Quaverly!", "Unable to open hyperlink:\n\nA sharing violation occurred. "),
                  platform::MessageLogLine(
                      "Quaverly!", "Unable to open hyperlink:\n\nUnknown Error (4) occurred."),
                  platform::MessageLogLine("Quaverly!",
                                           "Unable to open hyperlink:\n\nThere is no application "
                                           "associated\nwith the given filename extension."),
              }));
}

TEST(HyperlinkMessages, UpdatesPageIsOnTheVendorsHost) {
    const std::string url = services::UpdatesPageURL();
    EXPECT_EQ(url.rfind("http://", 0), 0u);
    EXPECT_GT(url.size(), std::string("http:///updates/default.asp").size());
    EXPECT_EQ(url.substr(url.size() - 20), "/updates/default.asp");
}

}  // namespace
