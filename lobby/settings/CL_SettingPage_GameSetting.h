#pragma once
// The settings page's sub page "GameSetting": it hosts the in-game settings panel, made from its
// template on first use, and hides the lobby's menus while the panel shows.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CLobbyPageBase.h"

class CUI_GameSetting;

class CL_SettingPage_GameSetting : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "GameSetting";

  std::string GameSettingPrefab = "_Prefab_GameSetting";
  engine::Ref<engine::Transform> GameSettingTrs;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SettingPage_GameSetting, GameSettingPrefab),
                             CLIENT_FIELD(CL_SettingPage_GameSetting, GameSettingTrs)};
  }

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // The panel, made on first use; null when its template is missing.
  CUI_GameSetting* GameSetting();

 private:
  engine::Ref<CUI_GameSetting> gameSetting;
};
