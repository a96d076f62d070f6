/*
 * Opens a store file with SQLite, checks it, copies out its entries and classes it as sound,
 * damaged or unreadable. Read() goes from the file size to the open with its structure and column
 * checks, and then to the row scan. The steps pass SQLite result codes along, while problem_ and
 * damaged_ collect findings on the side, so a file can be read to its end and still count as
 * damaged. When Scan() meets an unreadable page, SeekPastDamage() finds the row id from which it
 * can go on.
 */
#include "engine/app/PrefsStoreReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace engine {
namespace {

bool IsDamageCode(int rc) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// These codes concern the right to open or write, not the content, so Read() answers them with a
// second, immutable open.
bool IsAccessCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY || rc == SQLITE_PERM || rc == SQLITE_AUTH;
}

// "file:" URI of a path, for the immutable read-only fallback.
std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    // '%', '?' and '#' have a meaning of their own in a URI and would change or cut the path; '#'
    // becomes "%23". The unsigned char keeps bytes from 0x80 up positive, so both hex indexes stay
    // within 0 to 15.
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  // With immutable=1 SQLite takes the file as unchanging and uses neither locks nor journal files,
  // so it needs no write access to the folder.
  return uri + "?immutable=1";
}

}  // namespace

class PrefsStoreReader::Impl {
 public:
  using Result = PrefsStoreReader::Result;
  using Row = PrefsStoreReader::Row;

  explicit Impl(std::string path) : path_(std::move(path)) {}
  ~Impl() { Close(); }

  Result Read(std::vector<Row>& rows) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    if (ec) {
      problem_ = ec.message();
      return Result::Unreadable;
    }
    // SQLite takes an empty file for a new database without tables, which would pass the later
    // checks as sound, so it is caught here.
    if (size == 0) {
      problem_ = "the file is empty";
      return Result::Damaged;
    }
    int rc = OpenAndCheck(false);
    if (IsAccessCode(rc)) {
      // A folder that cannot be written still holds a readable store.
      Close();
      rc = OpenAndCheck(true);
    }
    if (rc == SQLITE_OK) rc = ReadRows(rows);
    if (rc == SQLITE_OK) return damaged_ ? Result::Damaged : Result::Sound;
    // A fault found earlier outweighs a later error of another kind, such as a busy file.
    if (IsDamageCode(rc) || damaged_) return Result::Damaged;
    return Result::Unreadable;
  }

  // Why the file is damaged or unreadable (the first fault met).
  const std::string& Problem() const { return problem_; }

 private:
  // Keeps the first problem only and returns the code unchanged, so callers can write return
  // Fail(rc). Without a connection the text comes from the code alone.
  int Fail(int rc) {
    if (problem_.empty()) problem_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (IsDamageCode(rc)) damaged_ = true;
    return rc;
  }
  void Damage(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    damaged_ = true;
  }

  int OpenAndCheck(bool immutable) {
    // The second open starts afresh; otherwise the access error of the first would remain as the
    // reported problem.
    problem_.clear();
    damaged_ = false;
    // Neither form passes SQLITE_OPEN_CREATE, so a missing file is an error and no new store
    // appears.
    int rc = immutable ? sqlite3_open_v2(FileUri(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                       : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Set before the check, so that cell sizes are verified as each page is loaded.
    sqlite3_exec(db_, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    // The structure first: a damaged page is found here even where no entry is read from it.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      std::string line = text ? reinterpret_cast<const char*>(text) : "";
      if (line == "ok") continue;
      // The first finding, on one line.
      if (line.rfind("*** ", 0) == 0 && line.find('\n') != std::string::npos) line = line.substr(line.find('\n') + 1);
      std::replace(line.begin(), line.end(), '\n', ' ');
      Damage("quick check: " + line.substr(0, 200));
    }
    sqlite3_finalize(st);
    // A damaged file is read on: the check stops at the first fault it cannot step over.
    if (rc != SQLITE_DONE && !IsDamageCode(rc)) return Fail(rc);
    // Records the fault without returning, because entries on other pages may still be readable.
    if (rc != SQLITE_DONE) Fail(rc);
    return CheckSchema();
  }

  // Table info for a missing table has no rows, so an empty list means that prefs does not exist.
  // Names and order must match exactly; the types of the values are left to ToRow().
  int CheckSchema() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs')", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      columns.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(rc);
    static const std::vector<std::string> expected{"key", "type", "ivalue", "fvalue", "svalue"};
    if (columns == expected) return SQLITE_OK;
    if (columns.empty()) {
      // A store that was created but never written holds no table at all.
      rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
      rc = sqlite3_step(st);
      int64_t tables = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
      sqlite3_finalize(st);
      if (rc != SQLITE_ROW) return Fail(rc);
      if (tables == 0) {
        // ReadRows() then returns at once, as its query could not be prepared without the table.
        // The file counts as sound, with no entries.
        empty_ = true;
        return SQLITE_OK;
      }
      Damage("no table prefs");
    } else {
      Damage("the table prefs has other columns");
    }
    // A damage code makes Read() skip the rows and report the file as damaged.
    return SQLITE_FORMAT;
  }

  int ReadRows(std::vector<Row>& rows) {
    if (empty_) return SQLITE_OK;
    int rc = sqlite3_prepare_v2(db_, "SELECT rowid, key, type, ivalue, fvalue, svalue FROM prefs WHERE rowid >= ?1 ORDER BY rowid",
                                -1, &scan_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    // Row ids may be negative, so the walk starts at the lowest possible one.
    int64_t from = std::numeric_limits<int64_t>::min();
    size_t skipped = 0;
    while (true) {
      rc = Scan(from, rows, skipped);
      if (rc == SQLITE_DONE) break;
      if (!IsDamageCode(rc)) return Fail(rc);
      Fail(rc);
      // When no later readable row id is found, the walk ends and the rows read so far are kept.
      if (!SeekPastDamage(from)) break;
    }
    sqlite3_finalize(scan_);
    scan_ = nullptr;
    if (skipped > 0) Damage(std::to_string(skipped) + " entries of no known form");
    // Success even after faults: damaged_ carries the verdict, and the rows go out with it.
    return SQLITE_OK;
  }

  // Reads rows from the row id on; from ends at the first row id not read.
  int Scan(int64_t& from, std::vector<Row>& rows, size_t& skipped) {
    // A statement that has been stepped must be reset before it takes a new binding.
    sqlite3_reset(scan_);
    sqlite3_bind_int64(scan_, 1, from);
    int rc;
    while ((rc = sqlite3_step(scan_)) == SQLITE_ROW) {
      int64_t rowid = sqlite3_column_int64(scan_, 0);
      Row row;
      if (ToRow(row))
        rows.push_back(std::move(row));
      else
        ++skipped;
      // The highest row id has no successor, and adding 1 would overflow.
      if (rowid == std::numeric_limits<int64_t>::max()) return SQLITE_DONE;
      from = rowid + 1;
    }
    return rc;
  }

  // Whether a scan from the row id starts without an error.
  bool Readable(int64_t from) {
    sqlite3_reset(scan_);
    sqlite3_bind_int64(scan_, 1, from);
    int rc = sqlite3_step(scan_);
    // SQLITE_DONE counts as readable: no rows follow, so the next scan ends normally.
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }

  // Moves from (where a scan fails) to the lowest row id from which a scan starts again: probes at
  // growing distances, then narrows down between the last failing and the first good probe.
  bool SeekPastDamage(int64_t& from) {
    // Say a scan fails at 100 and 121 is the first good id. Probes at 101, 103, 107 and 115 fail
    // and 131 works; halving then tries 123, 119, 121 and 120 and settles on 121.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Row ids the store gives are positive: a fault before the first row is searched from 0 on.
    int64_t bad = std::max<int64_t>(from, 0);
    int64_t good = 0;
    bool found = false;
    for (int shift = 0; shift < 63 && !found; ++shift) {
      int64_t gap = int64_t{1} << shift;
      // Stops before bad + gap could overflow.
      if (bad > kMax - gap) break;
      int64_t probe = bad + gap;
      if (Readable(probe)) {
        good = probe;
        found = true;
      } else {
        bad = probe;
      }
    }
    if (!found) return false;
    while (good - bad > 1) {
      int64_t mid = bad + (good - bad) / 2;
      if (Readable(mid))
        good = mid;
      else
        bad = mid;
    }
    from = good;
    return true;
  }

  // SQLite can store a value of any type in an ordinary column, so each one is checked before use.
  // The type number picks the column: 0 reads ivalue, 1 fvalue, 2 svalue. False makes the caller
  // count the row as skipped.
  bool ToRow(Row& row) {
    if (sqlite3_column_type(scan_, 1) != SQLITE_TEXT) return false;
    row.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(scan_, 1)), sqlite3_column_bytes(scan_, 1));
    if (sqlite3_column_type(scan_, 2) != SQLITE_INTEGER) return false;
    switch (sqlite3_column_int64(scan_, 2)) {
      case 0:
        if (sqlite3_column_type(scan_, 3) != SQLITE_INTEGER) return false;
        row.value = static_cast<int32_t>(sqlite3_column_int(scan_, 3));
        return true;
      case 1: {
        int t = sqlite3_column_type(scan_, 4);
        if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return false;
        row.value = static_cast<float>(sqlite3_column_double(scan_, 4));
        return true;
      }
      case 2: {
        int t = sqlite3_column_type(scan_, 5);
        // A NULL text is read as an empty string.
        if (t != SQLITE_TEXT && t != SQLITE_NULL) return false;
        const unsigned char* text = sqlite3_column_text(scan_, 5);
        row.value = std::string(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(scan_, 5));
        return true;
      }
      default:
        return false;
    }
  }

  void Close() {
    // The statement goes first, since sqlite3_close() refuses to close a connection with open
    // statements. Clearing the pointers makes a repeated call harmless.
    if (scan_) sqlite3_finalize(scan_);
    scan_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  std::string problem_;
  bool damaged_ = false;
  bool empty_ = false;
};

PrefsStoreReader::PrefsStoreReader(std::string path) : impl_(std::make_unique<Impl>(std::move(path))) {}
// Defined here because deleting Impl needs its full type, which the header only declares.
PrefsStoreReader::~PrefsStoreReader() = default;
PrefsStoreReader::Result PrefsStoreReader::Read(std::vector<Row>& rows) { return impl_->Read(rows); }
const std::string& PrefsStoreReader::Problem() const { return impl_->Problem(); }

}  // namespace engine
