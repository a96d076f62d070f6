#pragma once
// The row view of the game settings (message "GameSettingData", list "GameSettingList").
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"

class CSON;

class CB_Database_GameSettingData {
 public:
  std::string m_id;
  std::shared_ptr<CSON> m_gameSettingData;
  RecordExtension extensionObject;

  const std::string& RowId() const { return m_id; }
  int CompareTo(const CB_Database_GameSettingData* other) const;

  static constexpr auto Fields() {
    using G = CB_Database_GameSettingData;
    return record::FieldList{CLIENT_FIELD(G, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(G, m_gameSettingData).Key("Param").Number(2)};
  }
};

// The editor's notes on a game-setting row (the row it was made from); never stored, never read at
// run time.
struct CB_Database_GameSettingData_EditorMeta {
  std::string m_referenceGameSettingData;
  static constexpr auto Fields() {
    return record::FieldList{
        CLIENT_FIELD(CB_Database_GameSettingData_EditorMeta, m_referenceGameSettingData).Key("Ref")};
  }
};

struct CB_Database_GameSettingList {
  std::vector<std::shared_ptr<CB_Database_GameSettingData>> m_gameSettings;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Database_GameSettingList, m_gameSettings).Key("GameSettingList").Number(1)};
  }
};
