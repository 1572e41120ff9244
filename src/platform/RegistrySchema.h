#pragma once
// The layout of the settings database: its two tables, and the check that a
// database found on disk has them as this program makes them.
//
// A database that lacks the tables gets them (CREATE TABLE IF NOT EXISTS);
// one whose tables of these names have other columns, keys or comparisons
// would make every call fail, or compare key names with their case, so it
// is not used.

#include <sqlite3.h>

namespace platform::registry {

inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key(path TEXT PRIMARY KEY COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS value(key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE,"
    " type INTEGER, data BLOB, PRIMARY KEY(key, name));";

// True when both tables exist with exactly the columns, types, primary keys
// and case-blind key comparisons of kSchema.
bool HasOurLayout(sqlite3* db);

}  // namespace platform::registry
