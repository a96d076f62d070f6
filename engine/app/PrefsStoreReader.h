#pragma once
// Reads every entry of an existing key-value store file (engine/app/PlayerPrefs.h) and tells
// whether the file is sound: SQLite's quick check, the form of its table, then every entry with
// its result codes checked. A damaged file yields the entries that can still be read: the table
// is walked by row id, and past a page that cannot be read the walk seeks on to the next readable
// row. A file in a folder that cannot be written is read through an immutable read-only open.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class PrefsStoreReader {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  // One stored entry; Value's index is the stored type (0 int, 1 float, 2 text).
  struct Row {
    std::string key;
    Value value;
  };
  enum class Result { Sound, Damaged, Unreadable };

  explicit PrefsStoreReader(std::string path);
  ~PrefsStoreReader();
  PrefsStoreReader(const PrefsStoreReader&) = delete;
  PrefsStoreReader& operator=(const PrefsStoreReader&) = delete;

  // Appends the entries read; Damaged and Unreadable come with a Problem().
  Result Read(std::vector<Row>& rows);
  // Why the file is damaged or unreadable (the first fault met, on one line).
  const std::string& Problem() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
