#pragma once
// Draws the settings page's two lists: the main list of shortcuts and the sub list of settings and
// services. Item 0 of each list is in the template and is copied for further entries; a shorter
// list deactivates the surplus items.
#include <memory>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "lobby/settings/CL_SettingPage_SettingBtnListItem.h"

class CUI_SpriteAtlasCache;

class CL_SettingPage_SettingBtnList : public engine::MonoBehaviour {
 public:
  using SettingBtn = CL_SettingPage_SettingBtnListItem::SettingBtn;

  std::vector<engine::Ref<CL_SettingPage_SettingBtnListItem>> MainButtonList;
  std::vector<engine::Ref<CL_SettingPage_SettingBtnListItem>> SubButtonList;
  engine::Ref<engine::Transform> MainContent;
  engine::Ref<engine::Transform> SubContent;
  // The gap between stacked items of each list.
  float MainSpacing = 20.0f;
  float SubSpacing = 8.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SettingPage_SettingBtnList, MainButtonList),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnList, SubButtonList),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnList, MainContent),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnList, SubContent),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnList, MainSpacing),
                             CLIENT_FIELD(CL_SettingPage_SettingBtnList, SubSpacing)};
  }

  void MainSetup(const std::vector<SettingBtn>& entries);
  void Setup(const std::vector<SettingBtn>& entries);

 private:
  void Draw(std::vector<engine::Ref<CL_SettingPage_SettingBtnListItem>>& items, engine::Transform* content,
            const std::vector<SettingBtn>& entries, float spacing);

  // The entries' icons, from the common atlas.
  std::shared_ptr<CUI_SpriteAtlasCache> icons_;
};
