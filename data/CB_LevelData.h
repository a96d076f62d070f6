#pragma once
// Rows of the level table (message "LevelData") and the list message "LevelList".
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/SlimList.h"
#include "data/ParamObject.h"

class CB_LevelData {
 public:
  std::string m_id;
  engine::SlimList<CompactString> m_type;
  CompactString m_sceneName;
  CompactString m_victoryScene;
  KeptParam _param;
  RecordExtension extensionObject;

  const std::string& RowId() const { return m_id; }
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  void m_param(std::shared_ptr<CSON> p) { _param = std::move(p); }
  int CompareTo(const CB_LevelData* other) const;
  // The non-empty "Id" of every unit of every wave of "Wave" > "Wave".
  void GetEnemyUnits(std::unordered_set<std::string>& ids);
  // The drops of every unit of the waves and of the pre-spawned wave.
  void GetItemDrops(std::unordered_set<std::string>& ids, bool showHidden);

  // The localised name "Stage", id, "Name".
  std::string m_name() const { return GetName(m_id); }
  static std::string GetName(const std::string& levelId);

  static constexpr auto Fields() {
    using L = CB_LevelData;
    return record::FieldList{CLIENT_FIELD(L, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(L, m_type).Key("Type").Number(2),
                      CLIENT_FIELD(L, m_sceneName).Key("SceneName").Number(3),
                      CLIENT_FIELD(L, m_victoryScene).Key("VictoryScene").Number(4),
                      CLIENT_FIELD(L, _param).Key("Param").Number(5)};
  }
};

// Message "LevelList" of the level table (the chapter table's list shares the message name).
struct CB_LevelList {
  std::vector<std::shared_ptr<CB_LevelData>> levelList;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_LevelList, levelList).Key("LevelList").Number(1)}; }
};
