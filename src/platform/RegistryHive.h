#pragma once
// The registry as the program sees it: keys named by backslash paths under
// three roots, each key holding typed values. Everything lives in one SQLite
// file, ConfigFolder()/registry.db:
//     key(path TEXT PRIMARY KEY COLLATE NOCASE)
//     value(key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, type INTEGER,
//           data BLOB, PRIMARY KEY(key, name))
// A key's path is its full name without a trailing backslash, such as
// HKEY_CURRENT_USER\SOFTWARE\Orvane\Quaverly!\Main. Key and value names
// ignore case, as the Windows registry does.
//
// Every call is one statement or one transaction, so a process killed at any
// moment leaves a sound database (WAL journal). A database file that turns out
// to be corrupt or unreadable is moved aside once (registry.db.corrupt-<time>)
// and a fresh one is started; while no database can be used, every call fails
// and callers fall back on their defaults.
//
// A database the user may not write (the file or its folder without write
// permission, a read-only mount) is opened for reading only: its keys and
// values are read as usual, every write fails with ERROR_ACCESS_DENIED, the
// file is never changed nor moved aside, and one line on standard error says
// that settings will not be saved.
//
// The calls return Win32-style result codes (0 = success). They may be made
// from any thread: one mutex guards the shared connection.

#include <cstdint>
#include <string>

namespace platform::registry {

// An open key: the full path of the key. Roots are static objects; every
// other handle comes from OpenKey or CreateKey and is freed by CloseKey.
struct KeyNode {
    std::string path;
    bool isRoot = false;
};
using HKEY = KeyNode*;

extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Value types, with the Win32 numbers.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

// Result codes, with the Win32 numbers.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_REGISTRY_IO_FAILED = 1016;

// Opens root\subKey when that key exists. A trailing backslash is allowed;
// an empty subKey opens the root itself. On failure *result is null.
long OpenKey(HKEY root, const std::string& subKey, HKEY* result);
// Opens root\subKey, creating it and every missing key above it first. In a
// database that is only read, only a key that exists opens (making one is a
// write).
long CreateKey(HKEY root, const std::string& subKey, HKEY* result);
// Frees a handle from OpenKey or CreateKey; roots and null are ignored.
long CloseKey(HKEY key);

// Reads a value's type and bytes; either pointer may be null (then only
// existence is asked). ERROR_FILE_NOT_FOUND when the value is missing.
long QueryValue(HKEY key, const std::string& name, uint32_t* type, std::string* data);
// Stores a value, replacing any earlier one of the same name (whatever its
// case). The key is made again if it has gone, so a write is never lost to
// an open handle that outlived its database.
long SetValue(HKEY key, const std::string& name, uint32_t type, const std::string& data);
// ERROR_SUCCESS when the value exists, whatever its type.
long ValueExists(HKEY key, const std::string& name);

// Whether the database is open for reading only (see above), opening it
// first when it is not open yet. The program then keeps nothing beside it
// either.
bool IsReadOnly();
// ConfigFolder() + "/registry.db", looked up again on every call.
std::string DatabasePath();
// Closes the shared connection; the next call opens it again. Used before
// fork() and by tests that touch the file behind the program's back.
void CloseHive();

}  // namespace platform::registry
