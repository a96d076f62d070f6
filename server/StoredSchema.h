#pragma once
// The check a server makes of a database file it did not create in this run, before it keeps
// anything in it: a damaged file, or one whose tables have another shape than the server's own
// statements make, would start a server that fails on every request (or quietly loses what the
// file held). Such a file is refused at start, with the cause.
#include <optional>
#include <string>
#include <vector>

namespace server {

struct StoredSchemaCheck {
  // The statements that make the server's tables (each may hold several, "IF NOT EXISTS").
  std::vector<std::string> schema;
  // A file with no table at all is refused too (an existing file whose tables are gone).
  bool mustHoldTables = false;
};

// Opens the file read-only and returns why it cannot serve, or none when it fits: it cannot be
// read as a database, its integrity check fails, it holds no table (when asked), or a table the
// schema makes is there with a column missing, of another type or key, or with a required column
// the server never fills. Tables the schema makes that are missing are not a fault. A file that
// carries the mark MarkStoredSchema writes, for the same statements and with its tables unchanged
// since, is not compared table by table again: the comparison would find what it found then.
// `marked`, when given, tells whether it carried such a mark.
std::optional<std::string> StoredSchemaFault(const std::string& path, const StoredSchemaCheck& check, bool* marked = nullptr);

// Writes into the file the mark that its tables, as they stand, fit the statements of check
// (nothing when the mark is already there and current). SQLite counts every change of a file's
// tables, and the mark holds that count, so any later change of a table, by whoever, makes the
// next check compare again. Call it once the file passed the check (or was new) and the server's
// own statements ran on it. False when the file cannot be written.
bool MarkStoredSchema(const std::string& path, const StoredSchemaCheck& check);

}  // namespace server
