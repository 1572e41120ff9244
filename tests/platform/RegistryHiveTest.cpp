// The registry database: keys, values, names that ignore case, several
// configuration homes, and what happens to damaged files and killed writers.

#include "platform/RegistryHive.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/TestSupport.h"

using namespace platform::registry;
using testsupport::ScopedConfigHome;

namespace {

// Owns a handle for the length of a test.
struct Handle {
    HKEY key = nullptr;
    ~Handle() { CloseKey(key); }
};

std::string Query(HKEY key, const std::string& name, uint32_t* type = nullptr) {
    std::string data;
    EXPECT_EQ(QueryValue(key, name, type, &data), ERROR_SUCCESS) << name;
    return data;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A real SQLite database at path holding what sql makes.
void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class RegistryHiveTest : public ::testing::Test {
protected:
    ScopedConfigHome home;
};

TEST_F(RegistryHiveTest, CreateMakesEveryKeyAlongThePathAndOpenFindsThem) {
    Handle missing;
    EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\Orvane", &missing.key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.key, nullptr);

    Handle created;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Orvane\\Quaverly!\\Main\\", &created.key),
              ERROR_SUCCESS);
    EXPECT_EQ(created.key->path, "HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Quaverly!\\Main");

    for (const char* path : {"SOFTWARE", "SOFTWARE\\Orvane\\", "software\\ORVANE\\quaverly!",
                             "SOFTWARE\\Orvane\\Quaverly!\\Main"}) {
        Handle h;
        EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, path, &h.key), ERROR_SUCCESS) << path;
    }
    // The other roots are separate trees in the same file.
    Handle other;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane", &other.key), ERROR_FILE_NOT_FOUND);
    // Roots exist before anything is stored under them.
    Handle root;
    EXPECT_EQ(OpenKey(HKEY_CLASSES_ROOT, "", &root.key), ERROR_SUCCESS);
    // Malformed names are refused rather than stored under a surprising key.
    for (const char* bad : {"\\SOFTWARE", "SOFTWARE\\\\Orvane"}) {
        Handle h;
        EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, bad, &h.key), ERROR_INVALID_PARAMETER) << bad;
    }
    EXPECT_EQ(std::filesystem::path(DatabasePath()).filename(), "registry.db");
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/Orvane/Quaverly!/registry.db"));
}

TEST_F(RegistryHiveTest, ValuesKeepTypeAndBytesAndIgnoreCaseOfNames) {
    Handle key;
    ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Test", &key.key), ERROR_SUCCESS);
    const std::string binary("a\0b\xff", 4);
    ASSERT_EQ(SetValue(key.key, "Blob", REG_BINARY, binary), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key.key, "Text", REG_SZ, std::string("hi\0", 3)), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key.key, "Empty", REG_SZ, ""), ERROR_SUCCESS);

    uint32_t type = 99;
    EXPECT_EQ(Query(key.key, "blob", &type), binary);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(Query(key.key, "TEXT", &type), std::string("hi\0", 3));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(Query(key.key, "Empty"), "");
    EXPECT_EQ(ValueExists(key.key, "Missing"), ERROR_FILE_NOT_FOUND);

    // A name differing only in case replaces the value instead of adding one.
    ASSERT_EQ(SetValue(key.key, "text", REG_SZ, "new"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "Text"), "new");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM value WHERE name = 'TEXT'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    sqlite3_finalize(s);
    sqlite3_close(db);

    // Another handle on the same key, opened by another spelling, sees it too.
    Handle again;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "software\\test\\", &again.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(again.key, "TEXT"), "new");
    EXPECT_EQ(QueryValue(nullptr, "Text", nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryHiveTest, ValuesOutliveTheConnectionAndStayWithTheirConfigHome) {
    {
        Handle key;
        ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "A\\B", &key.key), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(key.key, "v", REG_SZ, "first"), ERROR_SUCCESS);
    }
    CloseHive();
    {
        ScopedConfigHome other;
        Handle key;
        EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "A\\B", &key.key), ERROR_FILE_NOT_FOUND);
    }
    Handle key;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "A\\B", &key.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "v"), "first");
}

// Each kind of damage leaves the file where it can be found, and the program
// goes on with a fresh database.
TEST_F(RegistryHiveTest, DamagedDatabaseIsKeptAsideAndAFreshOneStarted) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string& p) { testsupport::WriteFile(p, std::string(5000, 'x')); }},
        {"broken pages",
         [](const std::string& p) {
             std::string bytes("SQLite format 3\0", 16);
             bytes += std::string(4096 * 3 - bytes.size(), '\x5a');
             testsupport::WriteFile(p, bytes);
         }},
        {"a folder", [](const std::string& p) { testsupport::MakeDirs(p); }},
        // Valid databases whose tables of our names are laid out otherwise.
        {"other columns",
         [](const std::string& p) {
             MakeDatabase(p, "CREATE TABLE key(a, b); CREATE TABLE value(x);");
         }},
        {"names compared with their case",
         [](const std::string& p) {
             MakeDatabase(p,
                          "CREATE TABLE key(path TEXT PRIMARY KEY);"
                          "CREATE TABLE value(key TEXT, name TEXT, type INTEGER, data BLOB,"
                          " PRIMARY KEY(key, name));");
         }},
        {"a view in place of a table",
         [](const std::string& p) {
             MakeDatabase(p,
                          "CREATE TABLE key(path TEXT PRIMARY KEY COLLATE NOCASE);"
                          "CREATE VIEW value AS SELECT 1 AS key, 2 AS name, 3 AS type, 4 AS data;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedConfigHome fresh;
        std::string folder = fresh.ProgramConfigFolder();
        c.damage(DatabasePath());

        testing::internal::CaptureStderr();
        Handle key;
        EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(key.key, "v", REG_SZ, "after"), ERROR_SUCCESS);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("registry.db.corrupt-"), std::string::npos) << said;

        std::vector<std::string> names = FilesIn(folder);
        auto aside = std::find_if(names.begin(), names.end(), [](const std::string& n) {
            return n.rfind("registry.db.corrupt-", 0) == 0;
        });
        ASSERT_NE(aside, names.end());
        CloseHive();
        // The new database holds what was written after the damage.
        Handle reopened;
        ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "K", &reopened.key), ERROR_SUCCESS);
        EXPECT_EQ(Query(reopened.key, "v"), "after");
    }
}

TEST_F(RegistryHiveTest, DatabaseWithoutOurTablesGetsThemAndKeepsItsOwn) {
    home.ProgramConfigFolder();
    MakeDatabase(DatabasePath(), "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');");
    testing::internal::CaptureStderr();
    {
        Handle key;
        ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(key.key, "v", REG_SZ, "kept"), ERROR_SUCCESS);
    }
    CloseHive();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    Handle reopened;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "k", &reopened.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(reopened.key, "V"), "kept");
    CloseHive();
    // Same file, its own table untouched.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    std::string text;
    sqlite3_exec(
        db, "SELECT text FROM notes",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &text, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(text, "mine");
}

TEST_F(RegistryHiveTest, GarbageFileKeepsItsBytesWhenMovedAside) {
    std::string folder = home.ProgramConfigFolder();
    const std::string garbage = "not a database, but someone's bytes\n";
    testsupport::WriteFile(DatabasePath(), garbage);
    testing::internal::CaptureStderr();
    Handle key;
    EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "SOFTWARE", &key.key), ERROR_FILE_NOT_FOUND);
    testing::internal::GetCapturedStderr();
    int kept = 0;
    for (const auto& name : FilesIn(folder)) {
        if (name.rfind("registry.db.corrupt-", 0) != 0)
            continue;
        ++kept;
        EXPECT_EQ(testsupport::ReadFile(folder + "/" + name), garbage);
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(RegistryHiveTest, NoUsableFolderMakesEveryCallFailQuietly) {
    // The configuration home is a plain file, so no database can be made.
    testsupport::TempDir dir;
    std::string file = dir.File("not-a-folder");
    testsupport::WriteFile(file, "x");
    setenv("XDG_CONFIG_HOME", file.c_str(), 1);
    Handle key;
    EXPECT_NE(CreateKey(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
    EXPECT_EQ(key.key, nullptr);
    EXPECT_NE(OpenKey(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
    EXPECT_NE(SetValue(HKEY_CURRENT_USER, "v", REG_SZ, "x"), ERROR_SUCCESS);
    EXPECT_EQ(testsupport::ReadFile(file), "x");
}

// A writer killed in the middle of its transactions leaves a database that
// opens, passes SQLite's own check and holds only whole values.
TEST_F(RegistryHiveTest, KilledWriterLeavesASoundDatabase) {
    CloseHive();  // the child must not share the parent's connection
    const std::string filler(150, 'q');
    // The child says through a pipe when its first round of writes has
    // landed; from then on it is inside its loop of writes, and the kill
    // falls somewhere in one of them. The parent keeps off the database
    // meanwhile: polling it would race the child's first open of it, and
    // waiting for some later write would only measure this machine's load.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(started[0]);
        HKEY key = nullptr;
        if (CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Load", &key) != ERROR_SUCCESS)
            _exit(2);
        for (long n = 0;; ++n) {
            std::string text = std::to_string(n) + ":" + filler;
            SetValue(key, "Counter", REG_SZ, text);
            HKEY sub = nullptr;
            CreateKey(key, "Folder" + std::to_string(n % 50) + "\\Deeper", &sub);
            SetValue(sub, "Offset", REG_SZ, text);
            CloseKey(sub);
            if (n == 0 && (write(started[1], "1", 1) != 1 || close(started[1]) != 0))
                _exit(3);
        }
    }
    close(started[1]);
    pollfd wait{started[0], POLLIN, 0};
    char byte = 0;
    const bool wrote = poll(&wait, 1, 30000) == 1 && read(started[0], &byte, 1) == 1;
    close(started[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(wrote) << "the child ended with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    CloseHive();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(db);

    Handle key;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\Load", &key.key), ERROR_SUCCESS);
    std::string counter = Query(key.key, "Counter");
    size_t colon = counter.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(counter.substr(colon + 1), filler);
    ASSERT_EQ(SetValue(key.key, "After", REG_SZ, "ok"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "After"), "ok");
}

// The settings are used by the user-interface thread, but the connection is
// shared by the whole process; calls from several threads must not trip over
// each other.
TEST_F(RegistryHiveTest, CallsFromSeveralThreadsAllLand) {
    constexpr int kThreads = 4, kRounds = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                HKEY key = nullptr;
                std::string path = "T" + std::to_string(t) + "\\R" + std::to_string(i);
                if (CreateKey(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS)
                    continue;
                SetValue(key, "v", REG_SZ, path);
                CloseKey(key);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kRounds; ++i) {
            std::string path = "T" + std::to_string(t) + "\\R" + std::to_string(i);
            Handle key;
            ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, path, &key.key), ERROR_SUCCESS) << path;
            EXPECT_EQ(Query(key.key, "v"), path);
        }
    }
}

}  // namespace
