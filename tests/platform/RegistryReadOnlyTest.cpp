// A settings database the user may not write is read all the same, never
// changed and never moved aside, and standard error says once that settings
// will not be saved.
//
// File modes mean nothing to root, who runs the tests on a build machine:
// each case is read in a child process that has given up root for the
// unprivileged "nobody" (uid 65534), to whom the files then belong. Run by
// an ordinary user, the child keeps that user's own rights.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "platform/RegistryHive.h"
#include "support/TestSupport.h"

using namespace platform::registry;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kMain = "SOFTWARE\\Orvane\\Quaverly!\\Main";

std::string ReadAll(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

struct ChildRun {
    std::map<std::string, std::string> facts;  // what the child saw, by name
    std::string stderrText;
    int status = -1;
};

// Runs `body` in a child process without root's rights over files. The body
// reports what it sees as name=value lines; the child's standard error is
// kept apart.
ChildRun Unprivileged(const std::function<std::string()>& body) {
    CloseHive();  // the child opens its own connection
    int facts[2], err[2];
    ChildRun run;
    if (pipe(facts) != 0 || pipe(err) != 0)
        return run;
    pid_t child = fork();
    if (child == 0) {
        close(facts[0]);
        close(err[0]);
        dup2(err[1], 2);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
                               setuid(kNobody) != 0 || geteuid() == 0))
            _exit(3);
        const std::string text = body();
        const bool sent =
            write(facts[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(sent ? 0 : 4);
    }
    close(facts[1]);
    close(err[1]);
    std::istringstream lines(ReadAll(facts[0]));
    run.stderrText = ReadAll(err[0]);
    waitpid(child, &run.status, 0);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            run.facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return run;
}

// Hands the whole configuration home to the child's user.
void GiveToChild(const std::string& home) {
    if (geteuid() != 0)
        return;
    ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(home))
        ASSERT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
}

std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The settings written as the program writes them, the connection closed.
void StoreSettings(const std::map<std::string, std::string>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, kMain, &key), ERROR_SUCCESS);
    for (const auto& [name, text] : values)
        ASSERT_EQ(SetValue(key, name, REG_SZ, text + '\0'), ERROR_SUCCESS);
    CloseKey(key);
    CloseHive();
}

// What a start of the program does with the settings: read some, write
// one, make a key; then the same again on a new connection.
std::string ReadAndTryToWrite() {
    std::ostringstream out;
    for (int round = 1; round <= 2; ++round) {
        const std::string r = std::to_string(round);
        HKEY key = nullptr;
        out << "open" << r << "=" << OpenKey(HKEY_CURRENT_USER, kMain, &key) << "\n";
        for (const char* name : {"Inform", "Quaverly Xpos"}) {
            std::string data;
            if (QueryValue(key, name, nullptr, &data) == ERROR_SUCCESS)
                out << name << r << "=" << data.c_str() << "\n";
        }
        out << "set" << r << "=" << SetValue(key, "Volume", REG_SZ, std::string("-0002500\0", 9))
            << "\n";
        HKEY made = nullptr;
        out << "createNew" << r << "=" << CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\New", &made)
            << "\n";
        CloseKey(made);
        HKEY again = nullptr;
        out << "createOld" << r << "=" << CreateKey(HKEY_CURRENT_USER, kMain, &again) << "\n";
        CloseKey(again);
        CloseKey(key);
        CloseHive();
    }
    return out.str();
}

long Occurrences(const std::string& text, const std::string& part) {
    long n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RegistryReadOnlyTest, ADatabaseThatCannotBeWrittenIsReadAndLeftAsItWas) {
    struct Case {
        const char* what;
        // Makes the stored database unwritable (after it has been given to
        // the child's user); `db` is its path, `folder` its folder.
        std::function<void(const std::string& db, const std::string& folder)> lock;
        std::function<void(const std::string& db)> prepare;  // before it is given away
    };
    const Case cases[] = {
        {"a rollback-journal database of mode 0444",
         [](const std::string& db, const std::string&) { ASSERT_EQ(chmod(db.c_str(), 0444), 0); },
         [](const std::string& db) { Exec(db, "PRAGMA journal_mode=DELETE"); }},
        {"a WAL database in a folder without write access",
         [](const std::string&, const std::string& folder) {
             ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
         },
         nullptr},
        {"a WAL database of mode 0444 in a folder without write access",
         [](const std::string& db, const std::string& folder) {
             ASSERT_EQ(chmod(db.c_str(), 0444), 0);
             ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedConfigHome home;
        const std::string folder = home.ProgramConfigFolder();
        const std::string db = DatabasePath();
        StoreSettings({{"Inform", "3"}, {"Quaverly Xpos", "123"}, {"Volume", "00000000"}});
        if (c.prepare)
            c.prepare(db);
        GiveToChild(home.Path());
        c.lock(db, folder);
        const std::vector<std::string> filesBefore = FolderListing(folder);
        const std::string bytesBefore = testsupport::ReadFile(db);

        const ChildRun run = Unprivileged(ReadAndTryToWrite);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        for (const char* round : {"1", "2"}) {
            SCOPED_TRACE(std::string("round ") + round);
            auto fact = [&](const std::string& name) {
                auto it = run.facts.find(name + round);
                return it == run.facts.end() ? std::string("(none)") : it->second;
            };
            EXPECT_EQ(fact("open"), "0");
            EXPECT_EQ(fact("Inform"), "3");
            EXPECT_EQ(fact("Quaverly Xpos"), "123");
            EXPECT_EQ(fact("set"), std::to_string(ERROR_ACCESS_DENIED));
            EXPECT_EQ(fact("createNew"), std::to_string(ERROR_ACCESS_DENIED));
            EXPECT_EQ(fact("createOld"), "0");
        }
        // Said once, for both connections.
        EXPECT_EQ(Occurrences(run.stderrText, "will not be saved"), 1) << run.stderrText;
        EXPECT_EQ(Occurrences(run.stderrText, "\n"), 1) << run.stderrText;
        EXPECT_NE(run.stderrText.find(db), std::string::npos) << run.stderrText;
        // Not a byte changed, no file added, nothing moved aside.
        EXPECT_EQ(FolderListing(folder), filesBefore);
        EXPECT_EQ(testsupport::ReadFile(db), bytesBefore);
        chmod(folder.c_str(), 0755);
    }
}

// A writer killed after its last change leaves that change in the WAL
// journal beside the database; a reader without write access still sees it.
TEST(RegistryReadOnlyTest, ChangesLeftInTheJournalOfAKilledWriterAreRead) {
    testsupport::ScopedConfigHome home;
    const std::string folder = home.ProgramConfigFolder();
    StoreSettings({{"Inform", "3"}, {"Quaverly Xpos", "123"}});
    pid_t writer = fork();
    if (writer == 0) {
        HKEY key = nullptr;
        const bool ok =
            CreateKey(HKEY_CURRENT_USER, kMain, &key) == ERROR_SUCCESS &&
            SetValue(key, "Quaverly Xpos", REG_SZ, std::string("456\0", 4)) == ERROR_SUCCESS;
        _exit(ok ? 0 : 1);  // without closing: the journal stays
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(DatabasePath() + "-wal"));
    GiveToChild(home.Path());
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ChildRun run = Unprivileged(ReadAndTryToWrite);
    EXPECT_EQ(run.facts["Quaverly Xpos1"], "456");
    EXPECT_EQ(run.facts["set1"], std::to_string(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Occurrences(run.stderrText, "will not be saved"), 1) << run.stderrText;
    chmod(folder.c_str(), 0755);
}

// Nothing to read and nowhere to write: the defaults, said once; a damaged
// file that cannot be written is neither used nor moved aside.
TEST(RegistryReadOnlyTest, AMissingOrDamagedDatabaseThatCannotBeWrittenGivesTheDefaults) {
    struct Case {
        const char* what;
        const char* content;  // null: no file
    };
    for (const Case& c : {Case{"no database", nullptr}, Case{"garbage", "not a database\n"}}) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedConfigHome home;
        const std::string folder = home.ProgramConfigFolder();
        if (c.content)
            testsupport::WriteFile(DatabasePath(), c.content);
        GiveToChild(home.Path());
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        ChildRun run = Unprivileged(ReadAndTryToWrite);
        EXPECT_NE(run.facts["open1"], "0");
        EXPECT_EQ(run.facts.count("Inform1"), 0u);
        EXPECT_NE(run.facts["set1"], "0");
        EXPECT_EQ(Occurrences(run.stderrText, "will not be saved"), 1) << run.stderrText;
        EXPECT_EQ(FolderListing(folder),
                  c.content ? std::vector<std::string>{"registry.db"} : std::vector<std::string>{});
        if (c.content) {
            EXPECT_EQ(testsupport::ReadFile(DatabasePath()), c.content);
        }
        chmod(folder.c_str(), 0755);
    }
}

}  // namespace
