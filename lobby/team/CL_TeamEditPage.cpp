/*
 * Makes the team formation a lobby page of its own. Bind finds the child objects and enters the
 * formation as sub-page; Awake, SetUp and Go all call it, and whichever runs first does the work.
 * SetUp then waits for the formation's own set-up, and Go passes the navigation on to it.
 */
#include "lobby/team/CL_TeamEditPage.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_TeamFormationPage.h"

CLIENT_REGISTER_COMPONENT(CL_TeamEditPage);

engine::IEnumerator CL_TeamEditPage::PreSetUp() { co_yield nullptr; }

void CL_TeamEditPage::Awake() {
  CLobbyPage_SimpleSubPage::Awake();
  Bind();
}

void CL_TeamEditPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // References that are already set are kept; the search by name only fills gaps.
  if (!Block)
    if (engine::Transform* t = root->Find("Block")) Block = engine::Ref<engine::GameObject>(t->gameObject());
  if (!TeamFormationPage)
    if (engine::Transform* t = root->Find("TeamFormation"))
      TeamFormationPage = engine::Ref<CL_TeamFormationPage>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
  // The formation is the page's one sub-page: hiding the page hides it too.
  if (TeamFormationPage && SubPageSetting.empty()) {
    CSubPageSetting setting;
    setting.Page = engine::Ref<CLobbyPageBase>(TeamFormationPage.Get());
    SubPageSetting.push_back(std::move(setting));
  }
}

engine::IEnumerator CL_TeamEditPage::SetUp() {
  Bind();
  if (CL_TeamFormationPage* formation = TeamFormationPage.Get()) {
    co_yield formation->SetUp();
  } else {
    CLog::Error("TeamFormationPage != null, CL_TeamEditPage.SetUp");
  }
}

void CL_TeamEditPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  Bind();
  // The parameters are read here and passed on to the formation, so a null becomes an empty set,
  // in which "Animated" counts as false.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = cson->GetBoolean("Animated", false);
  SelfShow(true, animated);
  if (CL_TeamFormationPage* formation = TeamFormationPage.Get()) formation->Go(parent, url, cson);
  // Edited outside a stage, the formation hides the top strip; this page keeps it, so the player
  // sees where they are and has the back button.
  CLobbyManager* lobby = CLobbyManager::Instance();
  // Must follow the formation's Go, which would otherwise hide the strip again.
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->SetTitle(std::vector<std::string>{"Lobby.TeamSelect.TeamEdit"});
    top->Show(true, animated);
  }
}

void CL_TeamEditPage::SelfShow(bool show, bool) {
  // The page's own object stays active even when hiding; only Block is switched with the state.
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
  if (show) CameraBlur(0.0f);
}
