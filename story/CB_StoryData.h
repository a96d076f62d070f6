/*
 * Describes story rows as plain data together with the field tables that tie members to keys and
 * numbers. A list owns shared rows, and a row holds its characters by value and its dialogue lines
 * as loose keyed objects. Those objects are not interpreted here; the story player's line type
 * gives them their meaning. Each Fields() must be kept in step with the members of its type.
 */
#pragma once
// Rows of the story table (message "StoryData") and the list message "StoryList".
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "data/ParamObject.h"

// A character that takes part in a story. extensionObject is left out of Fields(), here as in the
// other types below, so it has no key or number.
struct CB_StoryCharData {
  std::string m_id;
  std::shared_ptr<CSON> _param;
  std::string m_name;
  std::string m_charSpriteAsset;
  std::string extensionObject;
  static constexpr auto Fields() {
    using C = CB_StoryCharData;
    // The key differs from the member's name, as with m_charSpriteAsset and "SpriteAsset".
    // Renaming a member leaves the key alone as long as Key stays the same.
    return std::tuple{record::Member("m_id", &C::m_id).Key("ID").Number(1), record::Member("_param", &C::_param).Key("Param").Number(2),
                      record::Member("m_name", &C::m_name).Key("Name").Number(3),
                      record::Member("m_charSpriteAsset", &C::m_charSpriteAsset).Key("SpriteAsset").Number(4)};
  }
};

struct CB_StoryData_BakedData {
  std::vector<std::string> m_assetDependency;
  std::string extensionObject;
  static constexpr auto Fields() {
    // The single entry has number 2, not 1; the numbers are given explicitly and do not follow
    // from the position in the tuple.
    return std::tuple{record::Member("m_assetDependency", &CB_StoryData_BakedData::m_assetDependency).Key("preloadWeapon").Number(2)};
  }
};

class CB_StoryData {
 public:
  std::string m_id;
  // Null until it is filled, so readers that need an object go through m_param().
  std::shared_ptr<CSON> _param;
  std::vector<CB_StoryCharData> m_chars;
  // Each entry is a pointer to one line's commands, in list order, and can be null as far as the
  // type goes.
  std::vector<std::shared_ptr<CSON>> m_dialogs;
  std::string m_language;
  bool m_shouldblur3d = false;
  bool m_shouldDisable2DUI = false;
  CB_StoryData_BakedData m_bakedData;
  bool m_shouldSkipBlackFadeInOut = false;
  bool m_disableSettingButton = false;
  bool m_ShouldForceTimeScaleEqualOne = false;
  std::string extensionObject;

  const std::string& RowId() const { return m_id; }
  // Not const, unlike RowId(), because it hands the member itself to EnsureParam; a const row
  // offers only the raw _param.
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }

  static constexpr auto Fields() {
    using S = CB_StoryData;
    // Numbers run from 1 to 11 and must stay unique within the row.
    return std::tuple{record::Member("m_id", &S::m_id).Key("ID").Number(1),
                      record::Member("_param", &S::_param).Key("Param").Number(2),
                      record::Member("m_chars", &S::m_chars).Key("Chars").Number(3),
                      record::Member("m_dialogs", &S::m_dialogs).Key("Dialogs").Number(4),
                      record::Member("m_language", &S::m_language).Key("Language").Number(5),
                      record::Member("m_shouldblur3d", &S::m_shouldblur3d).Key("ShouldBlur3D").Number(6),
                      record::Member("m_shouldDisable2DUI", &S::m_shouldDisable2DUI).Key("ShouldDisable2DUI").Number(7),
                      record::Member("m_bakedData", &S::m_bakedData).Key("BakedData").Number(8),
                      record::Member("m_shouldSkipBlackFadeInOut", &S::m_shouldSkipBlackFadeInOut).Key("ShouldSkipFadeInOutBlack").Number(9),
                      record::Member("m_disableSettingButton", &S::m_disableSettingButton).Key("ShouldDisableSettingButton").Number(10),
                      record::Member("m_ShouldForceTimeScaleEqualOne", &S::m_ShouldForceTimeScaleEqualOne).Key("ShouldForceTimeScaleEqualOne").Number(11)};
  }
};

// Rows are shared pointers, so a row that someone else holds outlives the list.
struct CB_StoryList {
  std::vector<std::shared_ptr<CB_StoryData>> list;
  std::string extensionObject;
  static constexpr auto Fields() { return std::tuple{record::Member("list", &CB_StoryList::list).Key("StoryList").Number(1)}; }
};
