#pragma once
// The shared row vocabulary of the design tables: the table kinds, a reference to a row of another
// table, the dependency modes and the dependency interface of rows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

enum class EDatabaseType : int32_t { NONE = 0, ACTION = 1, BUFF = 2, ACTION_ANIMATION = 3, UNIT = 4, STORY = 5, ACCESSORY = 6 };

CLIENT_ENUM(EDatabaseType, NONE, ACTION, BUFF, ACTION_ANIMATION, UNIT, STORY, ACCESSORY);

// What a row is asked to name: more and more of its assets, mode by mode.
enum class EDependencyMode : int32_t { PREVIEW = 0, INSTANCE = 1, BATTLE = 2, FULL = 3 };

CLIENT_ENUM(EDependencyMode, PREVIEW, INSTANCE, BATTLE, FULL);

// A reference to one row of one table (message "DatabaseRow").
struct CDatabaseRow {
  EDatabaseType Database = EDatabaseType::NONE;
  std::string RowId;

  bool operator==(const CDatabaseRow& o) const { return Database == o.Database && RowId == o.RowId; }
  // The table's name, ": " and the row id.
  std::string ToString() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CDatabaseRow, Database).Number(1),
                      CLIENT_FIELD(CDatabaseRow, RowId).Number(2)};
  }
};

template <>
struct std::hash<CDatabaseRow> {
  size_t operator()(const CDatabaseRow& r) const noexcept {
    size_t h = std::hash<int32_t>()(static_cast<int32_t>(r.Database));
    return h * 31 + std::hash<std::string>()(r.RowId);
  }
};

// What a row needs: the asset ids of a mode, and the rows of other tables it depends on.
class IAssetDependencyList {
 public:
  virtual ~IAssetDependencyList() = default;
  virtual void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) = 0;
  // Null when the row names no other rows.
  virtual std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() = 0;

 protected:
  // Adds every id of a list the row holds (its ids are compact texts, the set's are strings).
  template <class Ids>
  static void InsertIds(std::unordered_set<std::string>& ids, const Ids& list) {
    for (const auto& id : list) ids.emplace(std::string_view(id));
  }
};
