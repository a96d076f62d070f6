/*
 * Builds the lobby's settings page: two lists of buttons, the sub pages they open and the longer
 * flows behind them. SetUp registers the sub pages, fills the lists and subscribes to the
 * publisher's flags, and a change of the custom button flag fills the second list again. Pressing
 * a database entry goes through OnGo, which forwards to an address under the warehouse. Flows that
 * can outlast the page are static coroutines run on a global host, and they look up the page and
 * the UI again after each wait. Several of them end by reloading the game as a logout does.
 */
#include "lobby/settings/CL_SettingPage.h"

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/transfer/AssetBundleCacher.h"
#include "assets/transfer/Utility.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CGameSetting.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

#include <nlohmann/json.hpp>

#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/SDKConstData.h"
#include "lobby/settings/CreditController.h"

CLIENT_REGISTER_COMPONENT(CL_SettingPage);

namespace {

std::shared_ptr<CSON> AnimatedParams() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

// The entry is hidden only by an explicit ShouldShowEntry of false. Missing settings, constants or
// an Instruction block all leave it shown.
bool InstructionEntryShown() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return true;
  auto instruction = setting->GameConstant->GetObject("Instruction");
  return !instruction || instruction->GetBoolean("ShouldShowEntry", true);
}

// The publisher's privacy-policy page, opened in the system browser.
std::string PrivacyPolicyUrl() {
  // Falls back to the address a default CPublishKitData carries when there is no publisher, no
  // kit, no kit data or an empty address in it.
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  if (kit && kit->PublishKitData && !kit->PublishKitData->PrivacyPolicyURL.empty())
    return kit->PublishKitData->PrivacyPolicyURL;
  return CPublishKitData().PrivacyPolicyURL;
}

// Holds the operation until its step task has ended.
engine::IEnumerator RunOperation(std::shared_ptr<IPublishKit::ISimpleOperation> operation) {
  // The operation is a by-value parameter, so the coroutine's frame shares ownership of it until
  // the request is over.
  co_yield operation->Request();
}

// Shared last step of clearing the cache, downloading the bundles, going back to the title and
// deleting the account. It does nothing when there is no prepare object.
void ReloadAsLogout() {
  if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(true, nullptr);
}

}  // namespace

engine::IEnumerator CL_SettingPage::PreSetUp() { co_return; }

// The name becomes the last part of the text key, so "ClearCache" reads Lobby, Setting,
// ClearCache. Icon, read mark and fallback text keep their defaults unless the caller sets them
// afterwards.
CL_SettingPage::SettingBtn CL_SettingPage::Entry(const std::string& name, std::function<void()> pressed) {
  SettingBtn entry;
  entry.LocalizationId = {"Lobby", "Setting", name};
  entry.OnPressed = std::move(pressed);
  return entry;
}

void CL_SettingPage::OpenSubPage(const std::string& page) { GoToSubPage(page, AnimatedParams()); }

std::vector<CL_SettingPage::SettingBtn> CL_SettingPage::MainEntries() {
  engine::Ref<CL_SettingPage> self(this);
  // The buttons keep these closures, so each one holds a reference it tests when pressed instead
  // of a bare pointer to the page.
  auto open = [self](const char* page) {
    return [self, page] {
      if (self) self->OpenSubPage(page);
    };
  };
  std::vector<SettingBtn> list;
  // The first word of a row is the label's key and the second the sub page to open, so the row
  // "WeaponDatabase" goes to "WeaponFieldGuide". The second words must match the names known to
  // SetUp and WarehouseAddressOf.
  const std::pair<const char*, const char*> rows[] = {{"UnitDatabase", "UnitIndex"},
                                                      {"WeaponDatabase", "WeaponFieldGuide"},
                                                      {"Inventory", "ItemInventory"},
                                                      {"Database", "Bookshelf"}};
  // Matched to the rows by index; a new row needs an icon here and a higher loop limit.
  const char* icons[] = {"", "UI_LobbyIcon_WeaponBase", "UI_LobbyIcon_Storage", "UI_LobbyIcon_DataBase"};
  for (size_t i = 0; i < 4; ++i) {
    SettingBtn entry = Entry(rows[i].first, open(rows[i].second));
    entry.iconID = icons[i];
    list.push_back(std::move(entry));
  }
  return list;
}

// Builds the whole list afresh from the current flags, since it is called at set-up and again when
// the custom button flag changes.
std::vector<CL_SettingPage::SettingBtn> CL_SettingPage::SubEntries() {
  engine::Ref<CL_SettingPage> self(this);
  CPublishManager* publish = CGlobalManager::Publish();
  const bool custom = publish && publish->ShowCustomBtn;
  std::vector<SettingBtn> list;
  list.push_back(Entry("GameSetting", [self] {
    if (self) self->OpenSubPage(CL_SettingPage_GameSetting::URL);
  }));
  if (InstructionEntryShown())
    list.push_back(Entry("Instruction", [] { CUI_URL::Go(CUI_URL::CombineUrl("Lobby", "Instruction"), AnimatedParams()); }));
  // The flag can be true only when the publisher exists, which is why publish is used below
  // without another test.
  if (custom) {
    _AddBtn_Redeem(list);
    SettingBtn service = Entry("CustomerService", [] {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnBtnCustomerService();
    });
    service.isRead = publish->ShowCustomBtnBubble;
    list.push_back(std::move(service));
  }
  list.push_back(Entry("ClearCache", [self] {
    if (self) self->ClearCache();
  }));
  list.push_back(Entry("DownloadAllBundles", [self] {
    if (self) self->DownloadAllBundles();
  }));
  list.push_back(Entry("BackToTitle", [self] {
    if (self) self->BackToTitle();
  }));
  // The privacy entry reads in the player's language as the others do; the Chinese words stay
  // its text where the table lacks the row.
  SettingBtn privacy = Entry("PrivacyPolicy", [] { engine::Application::OpenURL(PrivacyPolicyUrl()); });
  privacy.FallBackText = "隐私政策";
  list.push_back(std::move(privacy));
  return list;
}

void CL_SettingPage::_AddBtn_Redeem(std::vector<SettingBtn>& list) {
  engine::Ref<CL_SettingPage> self(this);
  list.push_back(Entry("RedeemSerial", [self] {
    if (self) self->OpenRedeem();
  }));
}

void CL_SettingPage::_AddBtn_AccountManagement(std::vector<SettingBtn>& list) {
  list.push_back(Entry("AccountManagement", [] {
    CPublishManager* publish = CGlobalManager::Publish();
    auto kit = publish ? publish->GetPublishKit() : nullptr;
    // There is no operation when the publisher or its kit is missing or the kit returns none, and
    // the press then does nothing.
    if (auto operation = kit ? kit->OpenAccountManagement() : nullptr) CB_Coroutine::StartNewCoroutine(RunOperation(operation));
  }));
}

void CL_SettingPage::_AddBtn_License(std::vector<SettingBtn>& list) {
  list.push_back(Entry("License", [] {
    CPublishManager* publish = CGlobalManager::Publish();
    auto kit = publish ? publish->GetPublishKit() : nullptr;
    if (auto operation = kit ? kit->ShowUserLicense() : nullptr) CB_Coroutine::StartNewCoroutine(RunOperation(operation));
  }));
}

void CL_SettingPage::_AddBtn_Delete(std::vector<SettingBtn>& list) {
  list.push_back(Entry("DeleteAccount", [] {
    CLog::Debug("点击删除账号了", "CL_SettingPage");
    const std::string json = DeleteAccountParams();
    CLog::Debug("jsonParams = " + json, "CL_SettingPage");
    // The answer goes to a static function and the callback captures nothing, so it does not
    // matter whether the page still exists when it arrives.
    DVSDKHelper::SDKDeleteAccount(json, [](const BaseModel& answer) { OnDeleteAccountAnswer(answer.status); });
  }));
}

// The ordered JSON type keeps the keys as written, serverId before roleId. Without an account the
// roleId is sent as an empty string.
std::string CL_SettingPage::DeleteAccountParams() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  nlohmann::ordered_json j = {{"serverId", SDKConstData::serverId}, {"roleId", account ? account->PlayerId : std::string()}};
  return j.dump();
}

// Status 1 is the one answer that logs the player out; with any other the game carries on
// unchanged.
void CL_SettingPage::OnDeleteAccountAnswer(int32_t status) {
  if (status == 1) ReloadAsLogout();
}

void CL_SettingPage::_AddBtn_Credit(std::vector<SettingBtn>& list) {
  engine::Ref<CL_SettingPage> self(this);
  list.push_back(Entry("Credit", [self] {
    if (CL_SettingPage* page = self.Get()) page->OpenCredit();
  }));
}

namespace {
// The lobby's top menu, centre bar, back button and bottom menu button, which the magic-bar box
// covers.
void ShowLobbyMenus(bool show) {
  // Outside the lobby there is nothing to switch. Each menu is tested by itself, so one that is
  // absent does not stop the others.
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    top->Show(show, true);
    top->ShowBar(show, true);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(show, true);
}
}  // namespace

// Opening and closing are a pair: the button hides the lobby menus and shows the box, and the
// box's OnExit brings the menus back and hides the box. The menus return even if the box is gone
// by then.
void CL_SettingPage::_AddBtn_MagicBarInfo(std::vector<SettingBtn>& list) {
  engine::Ref<CUI_SettingPage_MagicBarInfo> box(MagicBarInfoBox.Get());
  if (CUI_SettingPage_MagicBarInfo* b = box.Get())
    b->OnExit = [box] {
      ShowLobbyMenus(true);
      if (CUI_SettingPage_MagicBarInfo* shown = box.Get()) shown->Show(false, true);
    };
  list.push_back(Entry("MagicBarInfoBox", [box] {
    ShowLobbyMenus(false);
    if (CUI_SettingPage_MagicBarInfo* b = box.Get()) b->Show(true, true);
  }));
}

// The flag drops further presses while the page is loading. It is set here, before the coroutine
// starts, and OpenCreditFlow clears it on both of its ways out.
void CL_SettingPage::OpenCredit() {
  if (creditShowing) return;
  creditShowing = true;
  // The global manager is preferred as host, so that the flow does not hang on this page; the page
  // itself serves when there is no manager.
  engine::MonoBehaviour* host = CGlobalManager::IsInstanceExist() ? static_cast<engine::MonoBehaviour*>(CGlobalManager::Instance()) : this;
  host->StartCoroutine(OpenCreditFlow(engine::Ref<CL_SettingPage>(this)));
}

engine::IEnumerator CL_SettingPage::OpenCreditFlow(engine::Ref<CL_SettingPage> page) {
  const std::string id = page ? page->CreditPrefab : std::string();
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  engine::GameObject* made = tpl ? tpl->Instantiate() : nullptr;
  CreditController* credit = made ? made->GetComponent<CreditController>() : nullptr;
  // Covers a missing template as well as one without the controller. An object already made is
  // destroyed, and the flag is cleared so that the button works again.
  if (!credit) {
    engine::Debug::LogError("[CL_SettingPage] no credits page in template " + id);
    if (made) engine::Object::Destroy(made);
    if (CL_SettingPage* p = page.Get()) p->creditShowing = false;
    co_return;
  }
  // The credits object may be destroyed during the wait, so it is reached through a reference
  // afterwards and not through the raw pointer.
  engine::Ref<CreditController> ref(credit);
  credit->SetUp();
  co_yield engine::WaitForSeconds(0.1f);
  if (CreditController* c = ref.Get()) c->Show(true);
  if (CL_SettingPage* p = page.Get()) p->creditShowing = false;
}

// Keeps a loading box up while the operation runs. The operation has its own coroutine, which is
// polled once a frame, and the box is dismissed by the id kept from the start, also when there was
// no operation to run.
engine::IEnumerator CL_SettingPage::OpenAccountManagement() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  if (auto operation = kit ? kit->OpenAccountManagement() : nullptr) {
    engine::Coroutine task = CB_Coroutine::StartNewCoroutine(RunOperation(operation));
    while (task && !task.IsDone()) co_yield nullptr;
  }
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
}

// Each yield waits for its step to end, so the references are loaded before any sub page is set
// up, and the buttons and subscriptions are in place before the game settings page starts its own
// set-up.
engine::IEnumerator CL_SettingPage::SetUp() {
  if (CAssetPackageReference_Root* references = ReferenceLoad.Get()) co_yield references->LoadAndInstantiate();
  if (CL_UnitIndexPage* index = UnitIndexPage.Get()) co_yield index->SetUp();
  // Emptied first, so that a second set-up does not register the pages twice.
  SubPageSetting.clear();
  CSubPageSetting game;
  game.PageUrl = CL_SettingPage_GameSetting::URL;
  game.Page = engine::Ref<CLobbyPageBase>(GameSettingPage.Get());
  SubPageSetting.push_back(std::move(game));
  // The four names are the targets of the main entries. UnitIndex alone is given a page here; OnGo
  // sends all four on to the warehouse.
  for (const char* database : {"UnitIndex", "WeaponFieldGuide", "ItemInventory", "Bookshelf"}) {
    CSubPageSetting shortcut;
    shortcut.PageUrl = database;
    if (shortcut.PageUrl == CL_UnitIndexPage::URL) shortcut.Page = engine::Ref<CLobbyPageBase>(UnitIndexPage.Get());
    SubPageSetting.push_back(std::move(shortcut));
  }
  if (CL_SettingPage_SettingBtnList* lists = SettingList.Get()) {
    lists->MainSetup(MainEntries());
    lists->Setup(SubEntries());
  }
  if (CPublishManager* publish = CGlobalManager::Publish()) {
    engine::Ref<CL_SettingPage> self(this);
    // A second set-up replaces this page's own handlers only.
    publish->OnChangeShowCustomBtn.Remove(showCustomBtnHandler_);
    publish->OnChangeShowCustomBtnBubble.Remove(showCustomBtnBubbleHandler_);
    showCustomBtnHandler_ = publish->OnChangeShowCustomBtn.Add([self] {
      if (self) self->OnChangeShowCustomBtn();
    });
    showCustomBtnBubbleHandler_ = publish->OnChangeShowCustomBtnBubble.Add([self] {
      if (self) self->OnChangeShowCustomBtnBubble();
    });
    // Tells OnDestroy that there are handlers to remove.
    subscribed_ = true;
  }
  if (CL_SettingPage_GameSetting* sub = GameSettingPage.Get()) co_yield CB_Coroutine::StartNewCoroutine(sub->SetUp());
}

// Maps a sub page to its warehouse address: "Bookshelf" gives
// "Lobby/Warehouse/FieldGuide/Bookshelf", while "ItemInventory" sits directly under the warehouse.
// An empty result means the page is no shortcut, and OnGo relies on that.
std::string CL_SettingPage::WarehouseAddressOf(const std::string& subPage) {
  if (subPage == "ItemInventory") return "Lobby/Warehouse/ItemInventory";
  if (subPage == "UnitIndex" || subPage == "WeaponFieldGuide" || subPage == "Bookshelf")
    return "Lobby/Warehouse/FieldGuide/" + subPage;
  return "";
}

void CL_SettingPage::OnGo(const std::string&, const std::string& url, const std::shared_ptr<CSON>& cson) {
  // Copies: the step back navigates this page again, which replaces the address and parameters
  // these may refer to.
  const std::string target = WarehouseAddressOf(CUI_URL::UrlSeparateFirst(url).first);
  // An ordinary sub page such as the game settings needs no forwarding.
  if (target.empty()) return;
  const std::shared_ptr<CSON> params = cson;
  // The shortcut's own entry leaves the history (without navigating back to what stands before
  // it), so going back from the database page returns to this page.
  if (auto* history = CLobbyManager::History()) history->RemoveLast();
  // Comes after RemoveLast, which takes off whatever entry is newest at that moment.
  CUI_URL::Go(target, params);
}

// The page may be destroyed before SetUp got as far as subscribing, and the publisher may be gone
// before the page, so both are tested.
void CL_SettingPage::OnDestroy() {
  if (!subscribed_) return;
  if (CPublishManager* publish = CGlobalManager::Publish()) {
    publish->OnChangeShowCustomBtn.Remove(showCustomBtnHandler_);
    publish->OnChangeShowCustomBtnBubble.Remove(showCustomBtnBubbleHandler_);
  }
}

// Refills the second list alone; the main entries do not depend on the flag.
void CL_SettingPage::OnChangeShowCustomBtn() {
  if (CL_SettingPage_SettingBtnList* lists = SettingList.Get()) lists->Setup(SubEntries());
}

// Runs for showing and hiding alike. The resource bar is emptied and the instruction button
// switched both ways, while the title is set and the menus brought back just when showing.
void CL_SettingPage::SelfShow(bool show, bool animated) {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      if (show) top->SetTitle(std::vector<std::string>{"Lobby", "Setting", "Setting"});
      top->ShowInstructionBtn(show, "Menu", "Other");
      // The settings show no resources.
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->UpdateResourcesBarCount();
      }
      // Back from the settings panel, which hid the menus.
      if (show) {
        top->Show(true, false);
        top->ShowBar(true, false);
        if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(true, false);
      }
    }
  if (show)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(true, false);
  // The page's object is active in both directions, since the clip at the end is started for a
  // hide too. Main alone follows the show flag.
  gameObject()->SetActive(true);
  if (Main) Main->SetActive(show);
  if (show)
    CameraBlur(0.0f);
  else
    CameraBlurFadeOut(0.0f);
  // Played from wherever it stands, so a hide that interrupts a show turns back smoothly.
  if (CUI_AnimatorController* controller = Anim()) controller->ShowClip(show, animated);
}

// The controller is made on the first call that finds an animator and then reused. Until then the
// result is null, which SelfShow takes as nothing to play. The pointer refers into the page's own
// member, so it must not outlive the page.
CUI_AnimatorController* CL_SettingPage::Anim() {
  if (!anim && animator) anim.emplace(animator.Get(), 0, "Speed", "Play");
  return anim ? &*anim : nullptr;
}

// ---- Flows

void CL_SettingPage::ClearCache() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->MessageBox(CLocalizationManager::GetString("Lobby.Setting.ConfirmClearCache"),
                 CUI_MessageBox::MessageBoxType::YES_NO, [](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   // The flow runs on the global manager and takes nothing from the page, so it
                   // goes on if the page closes. Any answer but yes just closes the box.
                   if (box) box->Dismiss();
                   if (result == CUI_MessageBox::Result::YES && CGlobalManager::Instance())
                     CGlobalManager::Instance()->StartCoroutine(ClearCacheFlow());
                 });
}

engine::IEnumerator CL_SettingPage::ClearCacheFlow() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  // Gives the loading box a second on screen before the cleaning, which runs as one plain call
  // with no frames in between.
  co_yield engine::WaitForSeconds(1.0f);
  const bool cleaned = AssetBundleManager::Instance().UnloadAllAssetBundleAndCleanCache(false, false);
  // Fetched again because the UI may have gone during the wait; the box is then left alone.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (cleaned)
    CLog::Debug("Successfully unloaded and cleaned assetbundle cache.");
  else
    CLog::Error("Failed to unloaded and cleaned assetbundle cache.");
  // Reached whether or not the cleaning worked; the result decides nothing but the log line.
  ReloadAsLogout();
}

void CL_SettingPage::DownloadAllBundles() {
  // Without the permission this press does no more than ask for it, and the player has to press
  // again once it is granted.
  if (!AssetBundleCacher::IsPermission()) {
    AssetBundleCacher::ReqPermission(true);
    return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  const int64_t size = AssetBundleManager::Instance().GetAllBundleDownloadSize();
  // Zero or less means nothing is left to fetch, so the player gets a notice instead of a
  // question.
  if (size < 1) {
    ui->MessageBoxLocalizationKey("Lobby.Setting.AlreadyDownloadAllBundles");
    return;
  }
  // The size is put in brackets straight after the question, formatted by GetSize.
  const std::string text = CLocalizationManager::GetString("Lobby.Setting.ConfirmDownloadAllBundles") + "(" +
                           OldAssetBundles::Utility::GetSize(size) + ")";
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, [](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    if (box) box->Dismiss();
    if (result != CUI_MessageBox::Result::YES) return;
    if (CDownloadManager* download = CGlobalManager::Download()) download->CacheAllBundle();
    // The reload follows the start of the caching at once, and it also happens when there is no
    // download manager.
    ReloadAsLogout();
  });
}

void CL_SettingPage::BackToTitle() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->MessageBox(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Setting", "BackToTitle"}),
                 CUI_MessageBox::MessageBoxType::YES_NO, [](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   // The reload needs a yes, but the box is dismissed for every answer.
                   if (result == CUI_MessageBox::Result::YES) ReloadAsLogout();
                   if (box) box->Dismiss();
                 });
}

void CL_SettingPage::OpenRedeem() {
  // Stops a second text box from opening over the first. The manager is checked before the flag is
  // set, as otherwise a failed start would leave the entry blocked.
  if (openRedeem) return;
  CGlobalManager* global = CGlobalManager::Instance();
  if (!global) return;
  openRedeem = true;
  global->StartCoroutine(RedeemFlow(engine::Ref<CL_SettingPage>(this)));
}

// Asks for the serial, sends it and reports the answer. The page is used just to release its flag,
// so the rest goes on without it.
engine::IEnumerator CL_SettingPage::RedeemFlow(engine::Ref<CL_SettingPage> page) {
  struct Answer {
    // Has three states: empty while the box is open, false when the player declined or there was
    // no UI to ask with, true when a serial is to be sent.
    std::optional<bool> ok;
    std::string serial;
  };
  // Shared by the box's callback and this coroutine, so it lives until both have let go of it. The
  // coroutine looks at it once a frame.
  auto answer = std::make_shared<Answer>();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (ui)
    ui->TextBox(CLocalizationManager::GetString("Lobby.Setting.EnterSerial"), "", "", CUI_TextBox::MessageBoxType::YES_NO,
                [answer](CUI_TextBox* box, CUI_TextBox::Result result, const std::string& text) {
                  answer->ok = result == CUI_TextBox::Result::YES;
                  answer->serial = text;
                  if (box) box->Dismiss();
                });
  else
    answer->ok = false;
  while (!answer->ok.has_value()) co_yield nullptr;
  // The entry can be pressed again from here on, while this request still runs.
  if (page) page->openRedeem = false;
  // A refusal ends here, before any loading box or request.
  if (!*answer->ok) co_return;
  ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  // Null without a server or its user part. Nothing is sent then, and the flow ends silently after
  // dismissing the loading box.
  auto request = server && server->User() ? server->User()->API_RedeemSerial() : nullptr;
  // Sent as typed, also when empty: the server decides.
  if (request) co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(answer->serial));
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!ui || !request) co_return;
  // A request that failed shows its error code, and the reply's text is not looked at.
  if (request->isError()) {
    ui->MessageBoxErrorCode(request->err, std::nullopt, nullptr, true);
    co_return;
  }
  std::string lower = request->Respond.result;
  // Makes "OK" and "Ok" count as "ok". The cast to unsigned char is needed because tolower is
  // undefined for negative values, which a plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Any other reply is shown as it came, so result "used" with message "Try another" gives two
  // lines. If both are empty, no box appears.
  if (lower == "ok")
    ui->MessageBoxLocalizationKey("Lobby.Setting.RedeemSuccess");
  else if (!request->Respond.result.empty() || !request->Respond.message.empty())
    ui->MessageBoxOk(request->Respond.result + "\n" + request->Respond.message);
}
