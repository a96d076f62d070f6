/*
 * Shows one shared friend panel on behalf of this page. Go activates the page and starts
 * SetFriendSelect, which creates the panel if there is none, fills its parameters from the current
 * history entry, sets it up and moves it to the page's place. SaveTabPage writes to that same
 * entry, so the next SetFriendSelect on it picks the tab up again.
 */
#include "lobby/social/friends/CL_FriendSelectPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/friends/CFriendSelectPage.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_FriendSelectPage);

void CL_FriendSelectPage::Awake() {
  if (!FriendSelectPageTrs)
    if (engine::Transform* t = transform()->Find("Place")) FriendSelectPageTrs = engine::Ref<engine::Transform>(t);
}

engine::IEnumerator CL_FriendSelectPage::SetUp() { co_return; }

void CL_FriendSelectPage::Show(bool show, bool animated) {
  // Hides or shows whatever panel exists now. The active flag set next also covers a panel still
  // loading, because SetFriendSelect tests it before showing.
  if (CFriendSelectPage* panel = CFriendSelectPage::Instance()) panel->Show(show, animated);
  gameObject()->SetActive(show);
}

void CL_FriendSelectPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = _PageCson->GetBoolean("Animated", false);
  gameObject()->SetActive(true);
  // Runs on the global manager and holds the page by Ref, so the load can go on and notice if the
  // page is gone.
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(SetFriendSelect(engine::Ref<CL_FriendSelectPage>(this), true, animated));
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby.Friend.Friend"});
      top->Show(true, animated);
      top->ShowBar(true, animated);
    }
}

void CL_FriendSelectPage::SaveTabPage(int32_t index) {
  if (auto* history = CLobbyManager::History()) history->CurrentUrl().cson->SetInt("TabPage", index);
}

int32_t CL_FriendSelectPage::TabPageOf(const CSON& entry) {
  if (auto n = entry.GetInt("TabPage")) return *n;
  // An address gives its parameters as texts.
  const std::optional<std::string> text = entry.GetString("TabPage");
  // At most 9 digits pass, so the largest value, 999999999, fits int32_t and stoi cannot throw.
  // "3" gives 3, while "-1", "2a" and an empty text give 0.
  if (!text || text->empty() || text->size() > 9 || !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(*text);
}

engine::IEnumerator CL_FriendSelectPage::SetFriendSelect(engine::Ref<CL_FriendSelectPage> page, bool show, bool animated) {
  std::optional<int32_t> box;
  if (!CFriendSelectPage::IsInstanceExist()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.2f);
    co_yield CFriendSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.2f);
  }
  CFriendSelectPage* panel = CFriendSelectPage::Instance();
  // Both are checked after the waits above, during which either may have gone. The loading box
  // must be dismissed on this way out too.
  if (!page || !panel) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
    co_return;
  }
  std::shared_ptr<CSON> entry;
  if (auto* history = CLobbyManager::History()) entry = history->CurrentUrl().cson;
  CFriendSelectPage::CFriendPageParam param;
  param.TabPage = entry ? TabPageOf(*entry) : 0;
  // True on an entry's first visit. The last line of this coroutine stores false in the same
  // entry, so a later return keeps the lists.
  param.ResetAll = entry ? entry->GetBoolean("ResetAll", true) : true;
  param.ShowFriendManagement = true;
  param.ShowStranger = false;
  param.ShowFriendWithAnyChance = true;
  param.ShowSupportClassSelection = false;
  param.FriendSelectPage = page;
  co_yield panel->SetUp(std::move(param));
  // Fetched again because the panel may have been destroyed while its SetUp ran.
  panel = CFriendSelectPage::Instance();
  if (panel && page) {
    if (engine::Transform* place = page->FriendSelectPageTrs.Get()) panel->transform()->position(place->position());
    // Shown only while the page still is: a page left meanwhile keeps the panel hidden.
    panel->Show(show && page->gameObject()->activeSelf(), animated);
  }
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
  if (entry) entry->SetBoolean("ResetAll", false);
}
