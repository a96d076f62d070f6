/*
 * Runs the menu that leads to the three raising pages of a unit and keeps the upgrade page behind
 * an inventory flag. The first call of Bind, from SetUp or SelfShow, registers the sub pages,
 * labels the buttons and hooks their presses. Each press hands GoToSubPage a page name, which has
 * to match one registered in Bind, and a small CSON of arguments. SelfShow sets up the title,
 * resource bar and camera whenever the menu appears.
 */
#include "lobby/units/CL_TeamRaisePage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CLockCondition.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_TeamRaisePage);

namespace {

// Flags are looked up as items of the regular inventory. Without player info the answer is false,
// so the upgrade stays locked.
bool RaiseMenuOwnsFlag(const std::string& flag) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  return info && info->Inventory()->ItemExist(flag, Inv::EItemType::flag, Inv::EInventoryType::REGULAR);
}

// Makes a new object on each call, so PressUpgrade can add its own entry without changing what the
// other pages receive.
std::shared_ptr<CSON> RaiseMenuAnimated() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

}  // namespace

void CL_TeamRaisePage::Bind() {
  if (bound_) return;
  bound_ = true;
  // A list that already has entries is kept whole; these three are only the default.
  if (SubPageSetting.empty()) {
    const std::pair<const char*, const char*> pages[] = {
        {"Exp", "_LobbyPrefab_UnitExp"}, {"Star", "_LobbyPrefab_UnitStar"}, {"Upgrade", "_LobbyPrefab_UnitUpgrade"}};
    for (const auto& [url, loader] : pages) {
      CSubPageSetting setting;
      setting.PageUrl = url;
      setting.Loader = loader;
      setting.CameraBlur = CSubPageSetting::ECameraBlurMode::BLUR;
      SubPageSetting.push_back(std::move(setting));
    }
  }
  engine::Transform* root = transform();
  TemplateViews::BindObject(Main, root, "Main");
  TemplateViews::BindObject(Block, root, "Block");
  TemplateViews::BindObject(CharUpgradeBtnLock, root, "Main/Upgrade/Lock");
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) {
    // Leaves the reference empty when the template lacks the button, hence the checks before the
    // handlers are added below.
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(CharExpBtn, "Main/Exp");
  button(CharStarBtn, "Main/Star");
  button(CharUpgradeBtn, "Main/Upgrade");
  const std::pair<const char*, std::vector<std::string>> labels[] = {
      {"Main/Exp/Label", {"Lobby", "TeamFormation", "Main", "UnitExp"}},
      {"Main/Star/Label", {"Lobby", "TeamFormation", "UnitStar", "UnitStar"}},
      {"Main/Upgrade/Label", {"Lobby", "TeamFormation", "Main", "UnitUpgrade"}}};
  for (const auto& [path, id] : labels)
    if (engine::Transform* label = root->Find(path))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->text(CLocalizationManager::GetString(id));
  // The handlers hold a Ref, so a press after the page is gone does nothing. Since Bind runs its
  // body once, each button gets one handler and a press opens its page once.
  engine::Ref<CL_TeamRaisePage> self(this);
  if (IUI_Button* b = CharExpBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_TeamRaisePage* p = self.Get()) p->PressExp();
    });
  if (IUI_Button* b = CharStarBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_TeamRaisePage* p = self.Get()) p->PressStar();
    });
  if (IUI_Button* b = CharUpgradeBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_TeamRaisePage* p = self.Get()) p->PressUpgrade();
    });
  // The lock mark tells the flag as it was when the menu was made.
  if (engine::GameObject* lock = CharUpgradeBtnLock.Get()) lock->SetActive(!RaiseMenuOwnsFlag(CharUpgradeBtnLockFlag));
}

// Finishes without waiting; the co_return is what makes this a coroutine.
engine::IEnumerator CL_TeamRaisePage::SetUp() {
  Bind();
  co_return;
}

void CL_TeamRaisePage::PressExp() { GoToSubPage("Exp", RaiseMenuAnimated()); }

void CL_TeamRaisePage::PressStar() { GoToSubPage("Star", RaiseMenuAnimated()); }

void CL_TeamRaisePage::PressUpgrade() {
  // Asks the inventory again instead of relying on the lock mark, so a flag gained since Bind
  // opens the page.
  if (!RaiseMenuOwnsFlag(CharUpgradeBtnLockFlag)) {
    // Wraps the flag in a lock condition so that CLockCondition can word the message; a flag "X"
    // gives {"unlock":[{"Clear":"X"}]}. The name is inserted unescaped, so it must not contain
    // quotes or backslashes.
    auto condition = CSON::FromJSON(std::string(R"({"unlock":[{"Clear":")") + CharUpgradeBtnLockFlag + R"("}]})");
    if (CUI_Utility* ui = CGlobalManager::UIUtility(); ui && condition) ui->MessageBoxOk(CLockCondition::GetText(*condition));
    // Leaves even when no message could be shown, so a locked upgrade page is not opened.
    return;
  }
  auto cson = RaiseMenuAnimated();
  cson->SetString("UnitInvId", "");
  GoToSubPage("Upgrade", cson);
}

// Hiding switches off only Main and Block. The page's own object stays active, and the title,
// resources and camera are left as they are.
void CL_TeamRaisePage::SelfShow(bool show, bool animated) {
  Bind();
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  if (show) {
    gameObject()->SetActive(true);
    if (top) {
      top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "TeamFormation", "Main", "RaisePage"}));
      top->Show(true, animated);
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        // Cleared first so that entries from another page do not stay beside the coins; the counts
        // are updated last, once the new entry is in place.
        bar->ClearAllResources();
        bar->AddResources("_RB_COIN");
        bar->UpdateResourcesBarCount();
      }
    }
    // Back on the menu itself the camera comes out of the older pages' blur, at the team's
    // growth spot behind the menu.
    CameraBlurFadeOut(0.0f);
    if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance())
      camera->CurrentPage(static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::TeamGrowth));
  }
  if (engine::GameObject* main = Main.Get()) main->SetActive(show);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
}

// The menu shows itself whatever the url is; a url that reaches this point only adds a warning to
// the log.
void CL_TeamRaisePage::OnGo(const std::string&, const std::string& url, const std::shared_ptr<CSON>&) {
  if (!url.empty()) CLog::Warn("The raise menu has no page for " + url);
  Show(true, false);
}
