#pragma once
// Rows of the buff table (message "BuffData") and the list message "BuffList".
#include <memory>
#include <string>
#include <vector>

#include "core/cson/KeptParam.h"
#include "engine/base/RecordFields.h"

class CSON;

class CB_Database_BuffData {
 public:
  std::string m_id;
  KeptParam m_buffData;
  RecordExtension extensionObject;

  const std::string& RowId() const { return m_id; }
  // Ordinal order of ids; a missing other row counts as the empty id.
  int CompareTo(const CB_Database_BuffData* other) const;

  static constexpr auto Fields() {
    using B = CB_Database_BuffData;
    return record::FieldList{CLIENT_FIELD(B, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(B, m_buffData).Key("Param").Number(2)};
  }
};

// The editor's notes on a buff row (the row it was made from); never stored, never read at run time.
struct CB_Database_BuffData_EditorMeta {
  std::string m_referenceBuffData;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Database_BuffData_EditorMeta, m_referenceBuffData).Key("Ref")};
  }
};

struct CB_Database_BuffList {
  std::vector<std::shared_ptr<CB_Database_BuffData>> m_buffs;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Database_BuffList, m_buffs).Key("BuffList").Number(1)};
  }
};
