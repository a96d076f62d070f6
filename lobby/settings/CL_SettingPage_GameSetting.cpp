/*
 * Hosts the settings panel for one sub page: going to its address makes the panel on demand, shows
 * it, picks its tab and then takes the lobby's bars away. The panel is cached once it has been
 * built, and later calls reuse it, while a failed build leaves the cache empty so that the next
 * call tries again.
 */
#include "lobby/settings/CL_SettingPage_GameSetting.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/settings/CUI_GameSetting.h"

CLIENT_REGISTER_COMPONENT(CL_SettingPage_GameSetting);

engine::IEnumerator CL_SettingPage_GameSetting::SetUp() { co_return; }

CUI_GameSetting* CL_SettingPage_GameSetting::GameSetting() {
  if (gameSetting) return gameSetting.Get();
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(GameSettingPrefab);
  engine::GameObject* made = tpl ? tpl->Instantiate(GameSettingTrs ? GameSettingTrs.Get() : transform()) : nullptr;
  CUI_GameSetting* panel = made ? made->GetComponent<CUI_GameSetting>() : nullptr;
  if (!panel) {
    engine::Debug::LogError("[CL_SettingPage_GameSetting] no settings panel in template " + GameSettingPrefab);
    // An instance without the panel component is discarded; otherwise each further call would
    // leave one more stray copy under the parent.
    if (made) engine::Object::Destroy(made);
    return nullptr;
  }
  gameSetting = engine::Ref<CUI_GameSetting>(panel);
  panel->Show(false, false);
  return panel;
}

void CL_SettingPage_GameSetting::Show(bool show, bool animated) {
  if (show) gameObject()->SetActive(true);
  // Hiding goes by the cached reference, so a hide before the first show does not build a panel
  // just to hide it.
  if (CUI_GameSetting* panel = show ? GameSetting() : gameSetting.Get()) panel->Show(show, animated);
}

void CL_SettingPage_GameSetting::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = _PageCson->GetBoolean("Animated", false);
  Show(true, animated);
  // "GameSetting/Graphics" opens the panel on its graphics tab.
  if (CUI_GameSetting* panel = GameSetting()) panel->ShowGraphicsTab(url == "Graphics");
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    top->Show(false, animated);
    top->ShowBar(false, animated);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(false, animated);
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(false, animated);
}
