/*
 * Describes how story rows are stored and which assets they need. Each struct's Fields() pairs its
 * members with a stored key and number, and the structs nest: CB_StoryList holds rows, and a row
 * holds its characters and baked data. As a dependency list, a row answers from the baked ids
 * alone.
 */
#pragma once
// Rows of the story table (message "StoryData") and the list message "StoryList".
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "data/CDatabaseRow.h"
#include "data/ParamList.h"
#include "data/ParamObject.h"

struct CB_StoryCharData {
  CompactString m_id;
  KeptParam _param;
  CompactString m_name;
  CompactString m_charSpriteAsset;
  // Not stored: the shown name, filled from m_name when the story player prepares the story.
  std::string finalNameStringAfterLocalization;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    using C = CB_StoryCharData;
    // A member is stored only when it is listed here, so a new stored one needs an entry with an
    // unused number, 5 being the next.
    return record::FieldList{CLIENT_FIELD(C, m_id).Key("ID").Number(1), CLIENT_FIELD(C, _param).Key("Param").Number(2),
                      CLIENT_FIELD(C, m_name).Key("Name").Number(3),
                      CLIENT_FIELD(C, m_charSpriteAsset).Key("SpriteAsset").Number(4)};
  }
};

struct CB_StoryData_BakedData {
  engine::SlimList<CompactString> m_assetDependency;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    // The stored key is "preloadWeapon" and the number 2, not the member's name. Renaming the
    // member must leave both alone, or existing data no longer matches.
    return record::FieldList{CLIENT_FIELD(CB_StoryData_BakedData, m_assetDependency).Key("preloadWeapon").Number(2)};
  }
};

class CB_StoryData : public IAssetDependencyList {
 public:
  CompactString m_id;
  KeptParam _param;
  engine::SlimList<CB_StoryCharData> m_chars;
  ParamList m_dialogs;
  CompactString m_language;
  // The flags start false, so a row that does not set one keeps the plain behaviour.
  bool m_shouldblur3d = false;
  bool m_shouldDisable2DUI = false;
  CB_StoryData_BakedData m_bakedData;
  bool m_shouldSkipBlackFadeInOut = false;
  bool m_disableSettingButton = false;
  bool m_ShouldForceTimeScaleEqualOne = false;
  RecordExtension extensionObject;

  // The view points into m_id: copy it to keep the id after the row is gone or its id changes.
  std::string_view RowId() const { return m_id.view(); }
  // Not const, because EnsureParam gets the member itself; a const row cannot read its parameters
  // this way.
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }

  // Every id of the baked dependency list, whatever the mode: the story's stage managers load
  // them all.
  void GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) override {
    InsertIds(ids, m_bakedData.m_assetDependency);
  }
  // A story names no rows of other tables.
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

  static constexpr auto Fields() {
    using S = CB_StoryData;
    // Some keys differ from the members, as "ShouldSkipFadeInOutBlack" does for
    // m_shouldSkipBlackFadeInOut; the key and number belong to the stored form.
    return record::FieldList{CLIENT_FIELD(S, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(S, _param).Key("Param").Number(2),
                      CLIENT_FIELD(S, m_chars).Key("Chars").Number(3),
                      CLIENT_FIELD(S, m_dialogs).Key("Dialogs").Number(4),
                      CLIENT_FIELD(S, m_language).Key("Language").Number(5),
                      CLIENT_FIELD(S, m_shouldblur3d).Key("ShouldBlur3D").Number(6),
                      CLIENT_FIELD(S, m_shouldDisable2DUI).Key("ShouldDisable2DUI").Number(7),
                      CLIENT_FIELD(S, m_bakedData).Key("BakedData").Number(8),
                      CLIENT_FIELD(S, m_shouldSkipBlackFadeInOut).Key("ShouldSkipFadeInOutBlack").Number(9),
                      CLIENT_FIELD(S, m_disableSettingButton).Key("ShouldDisableSettingButton").Number(10),
                      CLIENT_FIELD(S, m_ShouldForceTimeScaleEqualOne).Key("ShouldForceTimeScaleEqualOne").Number(11)};
  }
};

struct CB_StoryList {
  // Rows are shared, so one that is still held elsewhere outlives the list.
  std::vector<std::shared_ptr<CB_StoryData>> list;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_StoryList, list).Key("StoryList").Number(1)}; }
};
