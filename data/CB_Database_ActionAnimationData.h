#pragma once
// Rows of the action-animation table (message "ActionAnimation") and the list message
// "ActionAnimationList".
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/SlimList.h"
#include "data/CDatabaseRow.h"
#include "data/ParamObject.h"

class CB_Database_ActionAnimationData : public IAssetDependencyList {
 public:
  CompactString m_id;
  KeptParam m_ActionAnimationData;  // an empty object when the row has none
  RecordExtension extensionObject;

  CB_Database_ActionAnimationData();
  std::string_view RowId() const { return m_id.view(); }

  // BATTLE and FULL: every id of the parameter array "Sequence", in order.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

  static constexpr auto Fields() {
    using A = CB_Database_ActionAnimationData;
    return record::FieldList{CLIENT_FIELD(A, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(A, m_ActionAnimationData).Key("Param").Number(2)};
  }
};

// The editor's notes on an action-animation row: the row it was made from and the sequence
// elements added and removed there; never stored, never read at run time.
struct CB_Database_ActionAnimationData_EditorMeta {
  std::string m_referenceBuffData;
  engine::SlimList<CompactString> m_SequenceElementAdd;
  engine::SlimList<CompactString> m_SequenceElementDelete;
  static constexpr auto Fields() {
    using M = CB_Database_ActionAnimationData_EditorMeta;
    return record::FieldList{CLIENT_FIELD(M, m_referenceBuffData).Key("Ref"),
                      CLIENT_FIELD(M, m_SequenceElementAdd).Key("SequenceElementAdd"),
                      CLIENT_FIELD(M, m_SequenceElementDelete).Key("SequenceElementDelete")};
  }
};

struct CB_Database_ActionAnimationList {
  std::vector<std::shared_ptr<CB_Database_ActionAnimationData>> m_actionAnimation;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Database_ActionAnimationList, m_actionAnimation).Key("ActionAnimationList")
                          .Number(1)};
  }
};
