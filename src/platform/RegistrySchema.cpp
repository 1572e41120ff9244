/*
 * Compares the tables of an open database with the layout kSchema creates, using queries alone, so
 * a database opened read-only can be checked too. HasOurLayout puts each table through
 * TableMatches, which looks at the table's existence, then its columns, then the collation of its
 * primary key, and stops at the first difference. These queries all run through EachRow, so one
 * that fails counts as a mismatch.
 */
#include "platform/RegistrySchema.h"

#include <string>
#include <vector>

#include "platform/AsciiText.h"

namespace platform::registry {
namespace {

struct Column {
    const char* name;
    const char* type;
    int primaryKeyPosition;  // 0 when not part of the primary key
};

constexpr Column kKeyColumns[] = {{"path", "TEXT", 1}};
constexpr Column kValueColumns[] = {
    {"key", "TEXT", 1}, {"name", "TEXT", 2}, {"type", "INTEGER", 0}, {"data", "BLOB", 0}};

// Null text matches nothing; case is ignored, so a column declared "text" still passes for "TEXT".
bool Same(const unsigned char* text, const char* expected) {
    return text && platform::EqualsNoCase(reinterpret_cast<const char*>(text), expected);
}

// Runs sql with table bound to ?1 and hands each row to onRow; false when
// the statement fails or onRow refuses a row.
template <typename OnRow>
bool EachRow(sqlite3* db, const char* sql, const std::string& table, OnRow onRow) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    bool ok = true;
    int rc;
    while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) ok = onRow(s);
    // Rows may also end in an error such as SQLITE_BUSY; only SQLITE_DONE proves that all were
    // seen.
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

template <size_t N>
bool TableMatches(sqlite3* db, const std::string& table, const Column (&columns)[N]) {
    // A view or a virtual table of that name is not ours either.
    int tables = 0;
    if (!EachRow(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", table,
                 [&](sqlite3_stmt*) { return ++tables == 1; }) ||
        tables != 1)
        return false;
    size_t n = 0;
    if (!EachRow(db, "SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid", table,
                 [&](sqlite3_stmt* s) {
                     // A surplus column is refused before it can index past the array; a missing
                     // one leaves n below N.
                     if (n >= N)
                         return false;
                     const Column& c = columns[n++];
                     return Same(sqlite3_column_text(s, 0), c.name) &&
                            Same(sqlite3_column_text(s, 1), c.type) &&
                            sqlite3_column_int(s, 2) == c.primaryKeyPosition;
                 }) ||
        n != N)
        return false;
    // The primary key's index compares without case, as the columns do.
    std::string index;
    // SQLite names this index itself, so the name has to be looked up.
    if (!EachRow(db, "SELECT name FROM pragma_index_list(?1) WHERE origin = 'pk'", table,
                 [&](sqlite3_stmt* s) {
                     const unsigned char* name = sqlite3_column_text(s, 0);
                     index = name ? reinterpret_cast<const char*>(name) : "";
                     return true;
                 }) ||
        index.empty())
        return false;
    size_t keys = 0, wanted = 0;
    for (const Column& c : columns) wanted += c.primaryKeyPosition > 0;
    // key = 1 skips the rowid that SQLite appends to the index. For the value table wanted is 2,
    // so both key and name must report NOCASE.
    return EachRow(db, "SELECT coll FROM pragma_index_xinfo(?1) WHERE key = 1", index,
                   [&](sqlite3_stmt* s) {
                       ++keys;
                       return Same(sqlite3_column_text(s, 0), "NOCASE");
                   }) &&
           keys == wanted;
}

}  // namespace

bool HasOurLayout(sqlite3* db) {
    return TableMatches(db, "key", kKeyColumns) && TableMatches(db, "value", kValueColumns);
}

}  // namespace platform::registry
