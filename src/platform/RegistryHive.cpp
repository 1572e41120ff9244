#include "platform/RegistryHive.h"

// One SQLite connection serves the whole process. It is opened on first use
// and kept while the database path stays the same; the path is derived from
// XDG_CONFIG_HOME on every call, so a change of configuration home (tests do
// this between cases) switches to the other database at the next call.
//
// Threads: every function takes `hiveLock` for its whole duration, so the
// connection and its prepared statements are only ever used by one thread at
// a time. Key handles are plain paths owned by their caller.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Program.h"
#include "platform/RegistrySchema.h"
#include "platform/RegularFile.h"

namespace platform::registry {
namespace {

KeyNode classesRoot{"HKEY_CLASSES_ROOT", true};
KeyNode currentUserRoot{"HKEY_CURRENT_USER", true};
KeyNode localMachineRoot{"HKEY_LOCAL_MACHINE", true};

// How long a call waits for another process (a second instance) that holds
// the write lock before it gives up and the caller uses its default.
constexpr int kBusyTimeoutMs = 3000;

enum Statement { kFindKey, kInsertKey, kFindValue, kSetValue, kBegin, kCommit, kRollback, kCount };
constexpr const char* kStatementText[kCount] = {
    "SELECT 1 FROM key WHERE path = ?1",
    "INSERT OR IGNORE INTO key(path) VALUES(?1)",
    "SELECT type, data FROM value WHERE key = ?1 AND name = ?2",
    "INSERT OR REPLACE INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4)",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

class Hive {
public:
    ~Hive() { Close(); }

    // The connection for the current path, or null when no database can be
    // used right now.
    sqlite3* Connection() {
        std::string path = DatabasePath();
        if (db_ && path == path_)
            return db_;
        Close();
        path_ = path;
        // SQLite would open a FIFO of that name and then block on its first
        // read; a device or socket is no database either. Neither is opened,
        // and every call fails, so the settings read as their defaults. (A
        // folder is moved aside below like a damaged file.)
        const platform::FileKind kind = platform::KindOf(path);
        if (kind != platform::FileKind::Missing && kind != platform::FileKind::Regular &&
            kind != platform::FileKind::Folder) {
            platform::RegularOrRefused(path, "the settings fall back to their defaults");
            return nullptr;
        }
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        // A database the user may not change (a file without write
        // permission, a folder where SQLite cannot keep its journal, a
        // read-only mount) is still read: its settings are used and nothing
        // is written, so the file stays exactly as it was.
        readOnly_ = !CanWrite(path);
        if (readOnly_) {
            SayNotSaved(path);
            OpenReadOnly(path);
            return db_;
        }
        int rc = OpenAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        // A file that is there but cannot be used as a database is kept aside
        // (never deleted), and we start again with an empty one. A database
        // that is merely busy is left alone: the call fails and is tried again
        // next time.
        if (rc != SQLITE_OK && IsDamage(rc, path) && MoveAside(path))
            OpenAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        return db_;
    }

    // Whether the open database is only read.
    bool ReadOnly() const { return readOnly_; }

    sqlite3_stmt* Get(Statement which) {
        sqlite3_stmt* s = statements_[which];
        if (!s)
            return nullptr;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }

    // Called after a statement failed: a damaged file is moved aside so that
    // the next call starts a fresh database instead of failing for ever.
    void Failed(int rc) {
        std::string path = path_;
        if (readOnly_ || !IsDamage(rc, path))
            return;
        Close();
        MoveAside(path);
    }

    void Close() {
        for (auto& s : statements_) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
        path_.clear();
    }

private:
    // Damage is a file that SQLite does not recognise, one whose pages do not
    // add up, one whose tables have another layout (reported as NOTADB by
    // OpenAt), or one that exists but cannot be opened at all (no
    // permission, a folder of that name).
    static bool IsDamage(int rc, const std::string& path) {
        int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            return true;
        return primary == SQLITE_CANTOPEN && ::access(path.c_str(), F_OK) == 0;
    }

    // Whether the database at path can be written: the file, when it
    // exists, and its folder, where SQLite makes its journal files. Asked
    // with the effective user's rights, as SQLite will use them.
    static bool CanWrite(const std::string& path) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return false;
        return ::access(path.c_str(), F_OK) != 0 ||
               ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    }

    // One line on standard error, once per database and process.
    void SayNotSaved(const std::string& path) {
        if (!warned_.insert(path).second)
            return;
        if (::access(path.c_str(), F_OK) == 0)
            std::fprintf(stderr,
                         "Quaverly!: the settings database %s cannot be written; the settings "
                         "stored in it are used, but settings will not be saved\n",
                         path.c_str());
        else
            std::fprintf(stderr,
                         "Quaverly!: the settings database %s cannot be made there; settings "
                         "will not be saved\n",
                         path.c_str());
    }

    // Opens a database that must not be written. SQLite reads a WAL
    // database through its shared-memory file, which it cannot make in a
    // folder without write access; such a file is then read as it stands
    // on disk (SQLite's "immutable" open). After a clean end the whole
    // database is in that file.
    int OpenReadOnly(const std::string& path) {
        if (::access(path.c_str(), F_OK) != 0)
            return SQLITE_CANTOPEN;
        int rc = OpenAt(path, SQLITE_OPEN_READONLY, false);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_NOTADB && (rc & 0xff) != SQLITE_CORRUPT)
            rc = OpenAt(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
        return rc;
    }

    // A "file:" name for SQLite that opens path without ever looking for
    // its journal files. %, ? and # would otherwise be read as parts of the
    // name's syntax.
    static std::string ImmutableUri(const std::string& path) {
        std::string uri = "file://";
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        return uri + "?immutable=1";
    }

    // Opens `name` with `flags`; a writable database is put in WAL mode and
    // given our tables when it lacks them, a read-only one must have them.
    int OpenAt(const std::string& name, int flags, bool writable) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            rc = writable ? sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;",
                                         nullptr, nullptr, nullptr)
                          : sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                         nullptr);
        }
        if (rc == SQLITE_OK && writable)
            rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        // Tables of our names laid out otherwise make the file no database
        // of ours: it is handled like a damaged one.
        if (rc == SQLITE_OK && !HasOurLayout(db))
            rc = SQLITE_NOTADB;
        for (int i = 0; rc == SQLITE_OK && i < kCount; ++i)
            rc = sqlite3_prepare_v3(db, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT,
                                    &statements_[i], nullptr);
        if (rc != SQLITE_OK) {
            for (auto& s : statements_) {
                sqlite3_finalize(s);
                s = nullptr;
            }
            sqlite3_close(db);
            return rc;
        }
        db_ = db;
        return SQLITE_OK;
    }

    // Renames the database and its journal files to <name>.corrupt-<time>...
    // Returns false when there was nothing to move or the move failed; then
    // the database stays unusable and every call fails.
    static bool MoveAside(const std::string& path) {
        if (platform::KindOf(path) == platform::FileKind::Missing)
            return false;
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string aside = path + ".corrupt-" + stamp;
        for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n)
            aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
        if (std::rename(path.c_str(), aside.c_str()) != 0)
            return false;
        // The journal files belong to the old database; a fresh database must
        // not replay them.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string from = path + suffix;
            if (::access(from.c_str(), F_OK) == 0)
                std::rename(from.c_str(), (aside + suffix).c_str());
        }
        std::fprintf(stderr,
                     "Quaverly!: the settings database %s could not be read; kept as %s, starting "
                     "a new one\n",
                     path.c_str(), aside.c_str());
        return true;
    }

    sqlite3* db_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
    sqlite3_stmt* statements_[kCount] = {};
    std::set<std::string> warned_;  // databases said to be read-only
};

std::mutex hiveLock;
Hive& TheHive() {
    static Hive hive;
    return hive;
}

// root + "\" + subKey without trailing backslashes; false for a malformed
// name (a leading backslash or an empty part in the middle).
bool FullPath(HKEY root, const std::string& subKey, std::string& out) {
    std::string sub = subKey;
    while (!sub.empty() && sub.back() == '\\') sub.pop_back();
    if (!sub.empty() && sub.front() == '\\')
        return false;
    if (sub.find("\\\\") != std::string::npos)
        return false;
    out = sub.empty() ? root->path : root->path + "\\" + sub;
    return true;
}

void Bind(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows (or whose rows are not wanted).
int Step(Hive& hive, sqlite3_stmt* s) {
    if (!s)
        return SQLITE_MISUSE;
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_ROW)
        rc = SQLITE_DONE;
    if (rc != SQLITE_DONE)
        hive.Failed(rc);
    return rc;
}

// Inserts `path` and every key above it (below the root). Runs inside the
// caller's transaction.
int InsertKeyChain(Hive& hive, const std::string& path) {
    for (size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
        sqlite3_stmt* s = hive.Get(kInsertKey);
        if (!s)
            return SQLITE_MISUSE;
        Bind(s, 1, end == std::string::npos ? path : path.substr(0, end));
        int rc = Step(hive, s);
        if (rc != SQLITE_DONE)
            return rc;
        if (end == std::string::npos)
            return SQLITE_DONE;
    }
}

// Runs `body` between BEGIN IMMEDIATE and COMMIT, rolling back on failure.
template <typename Body>
long InTransaction(Hive& hive, Body body) {
    if (Step(hive, hive.Get(kBegin)) != SQLITE_DONE)
        return ERROR_REGISTRY_IO_FAILED;
    if (body() != SQLITE_DONE || Step(hive, hive.Get(kCommit)) != SQLITE_DONE) {
        if (sqlite3_stmt* s = hive.Get(kRollback))
            Step(hive, s);
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

}  // namespace

const HKEY HKEY_CLASSES_ROOT = &classesRoot;
const HKEY HKEY_CURRENT_USER = &currentUserRoot;
const HKEY HKEY_LOCAL_MACHINE = &localMachineRoot;

std::string DatabasePath() {
    return platform::program::ConfigFolder() + "/registry.db";
}

bool IsReadOnly() {
    std::lock_guard lock(hiveLock);
    Hive& hive = TheHive();
    return hive.Connection() && hive.ReadOnly();
}

void CloseHive() {
    std::lock_guard lock(hiveLock);
    TheHive().Close();
}

// The checks OpenKey and CreateKey share: the result cleared, the root
// given, the key path well formed. ERROR_SUCCESS with path filled in.
static long PrepareKeyCall(HKEY root, const std::string& subKey, HKEY* result, std::string& path) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!root)
        return ERROR_INVALID_HANDLE;
    return FullPath(root, subKey, path) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// OpenKey's lookup, under hiveLock with the connection open.
static long OpenLocked(Hive& hive, HKEY root, const std::string& path, HKEY* result) {
    // A root always exists, whether or not anything has been stored under it.
    if (path != root->path || !root->isRoot) {
        sqlite3_stmt* s = hive.Get(kFindKey);
        if (!s)
            return ERROR_REGISTRY_IO_FAILED;
        Bind(s, 1, path);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE)
            return ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW) {
            hive.Failed(rc);
            return ERROR_REGISTRY_IO_FAILED;
        }
    }
    *result = new KeyNode{path, false};
    return ERROR_SUCCESS;
}

long OpenKey(HKEY root, const std::string& subKey, HKEY* result) {
    std::string path;
    if (long status = PrepareKeyCall(root, subKey, result, path); status != ERROR_SUCCESS)
        return status;
    std::lock_guard lock(hiveLock);
    Hive& hive = TheHive();
    if (!hive.Connection())
        return ERROR_REGISTRY_IO_FAILED;
    return OpenLocked(hive, root, path, result);
}

long CreateKey(HKEY root, const std::string& subKey, HKEY* result) {
    std::string path;
    if (long status = PrepareKeyCall(root, subKey, result, path); status != ERROR_SUCCESS)
        return status;
    std::lock_guard lock(hiveLock);
    Hive& hive = TheHive();
    if (!hive.Connection())
        return ERROR_REGISTRY_IO_FAILED;
    // In a database that is only read, a key that is there already opens;
    // making one is a write.
    if (hive.ReadOnly()) {
        const long status = OpenLocked(hive, root, path, result);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : status;
    }
    long status = InTransaction(hive, [&] { return InsertKeyChain(hive, path); });
    if (status == ERROR_SUCCESS)
        *result = new KeyNode{path, false};
    return status;
}

long CloseKey(HKEY key) {
    if (key && !key->isRoot)
        delete key;
    return ERROR_SUCCESS;
}

long QueryValue(HKEY key, const std::string& name, uint32_t* type, std::string* data) {
    if (!key)
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(hiveLock);
    Hive& hive = TheHive();
    if (!hive.Connection())
        return ERROR_REGISTRY_IO_FAILED;
    sqlite3_stmt* s = hive.Get(kFindValue);
    if (!s)
        return ERROR_REGISTRY_IO_FAILED;
    Bind(s, 1, key->path);
    Bind(s, 2, name);
    int rc = sqlite3_step(s);
    long status = ERROR_SUCCESS;
    if (rc == SQLITE_ROW) {
        if (type)
            *type = static_cast<uint32_t>(sqlite3_column_int64(s, 0));
        if (data) {
            const void* bytes = sqlite3_column_blob(s, 1);
            int size = sqlite3_column_bytes(s, 1);
            data->assign(static_cast<const char*>(bytes), bytes ? size : 0);
        }
    } else if (rc == SQLITE_DONE) {
        status = ERROR_FILE_NOT_FOUND;
    } else {
        status = ERROR_REGISTRY_IO_FAILED;
    }
    sqlite3_reset(s);
    if (status == ERROR_REGISTRY_IO_FAILED)
        hive.Failed(rc);
    return status;
}

long ValueExists(HKEY key, const std::string& name) {
    return QueryValue(key, name, nullptr, nullptr);
}

long SetValue(HKEY key, const std::string& name, uint32_t type, const std::string& data) {
    if (!key)
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(hiveLock);
    Hive& hive = TheHive();
    if (!hive.Connection())
        return ERROR_REGISTRY_IO_FAILED;
    if (hive.ReadOnly())
        return ERROR_ACCESS_DENIED;
    return InTransaction(hive, [&] {
        if (!key->isRoot) {
            int rc = InsertKeyChain(hive, key->path);
            if (rc != SQLITE_DONE)
                return rc;
        }
        sqlite3_stmt* s = hive.Get(kSetValue);
        if (!s)
            return SQLITE_MISUSE;
        Bind(s, 1, key->path);
        Bind(s, 2, name);
        sqlite3_bind_int64(s, 3, type);
        sqlite3_bind_blob(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        return Step(hive, s);
    });
}

}  // namespace platform::registry
