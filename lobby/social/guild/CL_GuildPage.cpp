/*
 * Routes the guild section to one of its sub pages: joining, creating, editing the icon, or a
 * guild's lobby. Go reads the URL and its parameters and picks a GoTo method, which shows this
 * page, hides what it replaces and switches the title bar and the two guild groups. When no guild
 * is named, a coroutine first refreshes the account if needed, then chooses between lobby and join
 * page. A second coroutine keeps the guild group hidden until the lobby has finished loading. Both
 * waits begin with settled_ false, and it turns true when a route reaches its end.
 */
#include "lobby/social/guild/CL_GuildPage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cache/ExpirableDataCache.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "net/Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage);

engine::Ref<CL_GuildPage> CL_GuildPage::_instance;

namespace {

// How long a fetched account is good enough for choosing the default page. The comparison is
// strict: a fetch 30 s old is still used, one 31 s old is repeated.
constexpr std::chrono::seconds kUserReloadFreshFor{30};

void GuildRouterActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

engine::IEnumerator CL_GuildPage::PreSetUp() { co_return; }

void CL_GuildPage::Awake() {
  _instance = engine::Ref<CL_GuildPage>(this);
  if (IUI_Button* b = _joinGuildTitleButton.Get()) {
    engine::Ref<CL_GuildPage> self(this);
    // The handler keeps a Ref and tests it on each press instead of capturing the bare pointer, so
    // it does not depend on the page still being there.
    b->OnPressed.Add([self](IUI_Button*) {
      if (CL_GuildPage* p = self.Get()) p->GoToJoinGuildPage(false, true);
    });
  }
  if (IUI_Button* b = _createGuildTitleButton.Get()) {
    engine::Ref<CL_GuildPage> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      GuildURLParam param;
      param.Animated = true;
      if (CL_GuildPage* p = self.Get()) p->GoToCreateGuildPage(param);
    });
  }
}

void CL_GuildPage::OnDestroy() {
  // Cleared only while it still names this page, so an old page destroyed late does not wipe out
  // the entry of one that woke after it.
  if (_instance.Get() == this) _instance = {};
}

// The account must already hold the new guild, as the id is read from there. Writing LastGuildId
// at the end keeps SetUp from reporting the same join again: after joining guild 7 the stored
// value is 7, and the next SetUp finds no difference.
void CL_GuildPage::OnJoinNewGuild(const std::string& joinMethod) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return;
  if (CSocketIOManager* socket = CGlobalManager::SocketIO()) socket->JoinGuildChannel();
  const int32_t guild = player->AccountInfo()->Guild;
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetInt("guild_id", guild);
    params->SetString("method", joinMethod);
    analytics->OnEvent(CAnalyticsEventType::JoinGuild, params);
  }
  CPlayerPrefs::SetPlayerPrefs("Guild", "LastGuildId", guild);
}

engine::IEnumerator CL_GuildPage::SetUp() {
  // The limits the create and manage form checks against.
  if (auto settings = CGameSetting::Get(); settings && settings->GameConstant && settings->GameConstant->ContainsKey("Guild")) {
    auto group = settings->GameConstant->GetObject("Guild");
    Guild::GuildNameCharLimit = group->GetInt("GuildNameCharLimit", 14);
    Guild::GuildIntroCharLimit = group->GetInt("GuildIntroCharLimit", 30);
    Guild::GuildNoticeCharLimit = group->GetInt("GuildNoticeCharLimit", 200);
  } else {
    Guild::GuildNameCharLimit = 14;
    Guild::GuildIntroCharLimit = 30;
    Guild::GuildNoticeCharLimit = 200;
  }
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) {
    // The link back is set before the sub page's own set-up starts, so it is in place for
    // everything that runs in there. The icon editor and the form below follow the same order.
    join->GuildPage = engine::Ref<CL_GuildPage>(this);
    co_yield join->SetUp();
  }
  if (CL_GuildPage_GuildLobby* lobby = _guildLobbyPage.Get()) lobby->GuildPage = engine::Ref<CL_GuildPage>(this);
  if (CL_GuildPage_EditGuildIcon* editor = _editGuildIconPage.Get()) {
    editor->GuildPage = engine::Ref<CL_GuildPage>(this);
    co_yield editor->SetUp();
  }
  if (CL_GuildPage_CreateGuild* form = _createGuildPage.Get()) {
    form->GuildPage = engine::Ref<CL_GuildPage>(this);
    co_yield form->SetUp();
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  const int32_t guild = player->AccountInfo()->Guild;
  // Catches a guild id that changed without passing through OnJoinNewGuild, which is why this
  // event carries no join method. A missing entry reads as 0, so an account whose guild is 0 sends
  // nothing on its first run.
  if (CPlayerPrefs::GetPlayerPrefs("Guild", "LastGuildId", int32_t{0}) != guild) {
    if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
      auto params = CSON::New();
      params->SetInt("guild_id", guild);
      analytics->OnEvent(CAnalyticsEventType::JoinGuild, params);
    }
    CPlayerPrefs::SetPlayerPrefs("Guild", "LastGuildId", guild);
  }
}

void CL_GuildPage::Show(bool show, bool animated) {
  // Read before _show and the active state are overwritten. The transition runs only on a real
  // change, so a route that calls Show(true) twice, as the default page does on its way to the
  // lobby, does not start the fade again.
  const bool wasShown = _show && gameObject()->activeSelf();
  _show = show;
  GuildRouterActive(gameObject(), show);
  // The page fades in when it comes; it goes at once, so nothing of it takes a press while hidden.
  if (CUI_Transition* t = _transition.Get(); t && show != wasShown) t->Show(show, show && animated);
  if (show)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->ShowInstructionBtn(true, "Social", "Guild");
  // The sub pages are closed without animation, so none of them is still showing when the page is
  // next opened by another route.
  if (!show) {
    if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->Show(false, false);
    HideForms();
  }
}

void CL_GuildPage::HideEditIcon() {
  if (CL_GuildPage_EditGuildIcon* editor = _editGuildIconPage.Get(); editor && editor->IsShowing()) editor->Show(false, false);
}

void CL_GuildPage::HideForms() {
  HideEditIcon();
  if (CL_GuildPage_CreateGuild* form = _createGuildPage.Get(); form && form->IsShowing()) form->Show(false, false);
}

void CL_GuildPage::GoToCreateGuildPage(const GuildURLParam& param) {
  // This route waits for nothing, so it counts as settled at once, unlike the lobby routes that
  // finish in a coroutine.
  settled_ = true;
  Show(true, param.Animated);
  HideEditIcon();
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->Show(false, param.Animated);
  GuildRouterActive(_hasGuild.Get(), false);
  GuildRouterActive(_noGuild.Get(), false);
  // Creating keeps the tabs; editing a guild is the lobby's own step.
  GuildRouterActive(_titleBar.Get(), !param.Guild);
  GuildRouterActive(_joinGuildTitle.Get(), false);
  GuildRouterActive(_createGuildTitle.Get(), true);
  if (CL_GuildPage_CreateGuild* form = _createGuildPage.Get()) form->GoToThisPage(param);
  PauseBlur();
}

void CL_GuildPage::PauseBlur() { QvCameraPauseBlurManager::StartPauseCameraAndBlur(kBlurFrames, kBlurMemory, std::nullopt); }

void CL_GuildPage::GoToEditGuildIconPage(const GuildURLParam& param) {
  settled_ = true;
  Show(true, param.Animated);
  // Only the form is closed here. HideForms would also close the icon editor, which is the page
  // this route is about to open.
  if (CL_GuildPage_CreateGuild* form = _createGuildPage.Get(); form && form->IsShowing()) form->Show(false, false);
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->Show(false, param.Animated);
  GuildRouterActive(_titleBar.Get(), false);
  GuildRouterActive(_hasGuild.Get(), false);
  GuildRouterActive(_noGuild.Get(), false);
  if (CL_GuildPage_EditGuildIcon* editor = _editGuildIconPage.Get()) editor->GoToThisPage(param);
  PauseBlur();
}

void CL_GuildPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // Zero stands for "no guild named" from here on, and a missing or null GuildId gives the same
  // result.
  int64_t guildId = 0;
  if (PageCson()->ContainsKey("GuildId"))
    if (auto e = PageCson()->Item("GuildId")) guildId = e->Long();
  const bool back = PageCson()->GetString("_navigationType", "") == "Back";
  const bool animated = PageCson()->GetBoolean("Animated", false);
  // Only the first part of the URL chooses the route. The lobby with GuildId 42 opens directly;
  // with no id and no ReloadIconOnly it falls through to the default route, as does any first part
  // not listed here.
  const std::string first = CUI_URL::UrlSeparateFirst(url).first;
  if (first == CL_GuildPage_JoinGuild::URL) {
    GoToJoinGuildPage(back, animated);
  } else if (first == CL_GuildPage_CreateGuild::URL) {
    GuildURLParam param;
    param.Animated = animated;
    GoToCreateGuildPage(param);
  } else if (first == CL_GuildPage_EditGuildIcon::URL) {
    GuildURLParam param;
    param.Animated = animated;
    GoToEditGuildIconPage(param);
  } else if (first == GuildLobbyURL && (guildId != 0 || PageCson()->GetBoolean("ReloadIconOnly", false))) {
    GuildURLParam param;
    param.Animated = animated;
    param.GuildId = guildId;
    param.ReloadIconOnly = PageCson()->GetBoolean("ReloadIconOnly", false);
    GoToGuildLobbyPage(param);
  } else {
    // The lobby of no named guild is the player's own: asked of the server first, so a player in
    // no guild lands on the join page rather than on a guild that cannot be loaded.
    GoToDefaultGuildPage(guildId, back, animated);
  }
}

void CL_GuildPage::ShowNoGuild(bool, bool showTitle) {
  GuildRouterActive(_titleBar.Get(), showTitle);
  GuildRouterActive(_hasGuild.Get(), false);
  GuildRouterActive(_noGuild.Get(), true);
}

// Reached from the title button, from Go and from the default route once the player turns out to
// have no guild. The forms are closed first, so neither stays open over the join page.
void CL_GuildPage::GoToJoinGuildPage(bool navigationIsBack, bool animated) {
  settled_ = true;
  HideForms();
  Show(true, animated);
  ShowNoGuild(animated, true);
  GuildRouterActive(_joinGuildTitle.Get(), true);
  GuildRouterActive(_createGuildTitle.Get(), false);
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->GoToThisPage(navigationIsBack, animated);
  PauseBlur();
}

void CL_GuildPage::GoToDefaultGuildPage(int64_t guildId, bool navigationIsBack, bool animated) {
  settled_ = false;
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(CoDefaultPage(guildId, navigationIsBack, animated));
}

engine::IEnumerator CL_GuildPage::CoDefaultPage(int64_t guildId, bool navigationIsBack, bool animated) {
  // The coroutine runs on the global manager and can outlive the page, so after the wait the page
  // is reached only through this Ref.
  engine::Ref<CL_GuildPage> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CGameServer* server = CGlobalManager::GameServer();
  if (!player || !server) co_return;
  // Both values are taken before the fetch, since the account may hold another guild afterwards
  // and the old one is needed for the clean-up below.
  const int32_t before = player->AccountInfo()->Guild;
  const bool wasInGuild = player->AccountInfo()->IsInAGuild();
  if (!_lastFetchTime || CacheClock::Now() - *_lastFetchTime > kUserReloadFreshFor) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    auto fetch = server->User()->API_Fetch();
    co_yield CGlobalManager::Instance()->StartCoroutine(fetch->Request());
    // The utility is looked up again after the wait, and the box is dismissed before any exit, so
    // neither an error nor a vanished page leaves it on screen.
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    CL_GuildPage* p = self.Get();
    // A failed fetch leaves _lastFetchTime untouched, so the next visit asks the server again. The
    // error is shown even if the page has gone.
    if (fetch->isError()) {
      if (ui) ui->MessageBoxErrorCode(fetch->err);
      if (p) p->settled_ = true;
      co_return;
    }
    if (!p) co_return;
    p->_lastFetchTime = CacheClock::Now();
  }
  CL_GuildPage* p = self.Get();
  if (!p) co_return;
  const auto& ac = *player->AccountInfo();
  // Leaving and joining are handled separately. From guild 5 to none, only guild 5's cache, chat
  // and channel are dropped; from none to 8, only the join runs; from 5 to 8, both run, the old
  // guild first. Without a fetch there was no wait, and the ids are normally equal.
  if (ac.Guild != before) {
    if (wasInGuild) {
      player->GuildCache()->Remove(before);
      ForgetGuildChat(before);
      if (CSocketIOManager* socket = CGlobalManager::SocketIO()) socket->QuitGuildChannel(before);
    }
    if (ac.IsInAGuild()) OnJoinNewGuild("join");
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->SetDefaultResources();
        bar->UpdateResourcesBarCount();
      }
  p->Show(true, animated);
  // A named guild is opened even for a player who is in none. For the player's own guild the id is
  // passed on as 0, not replaced by the account's guild.
  if (guildId != 0 || ac.IsInAGuild()) {
    GuildURLParam param;
    param.Animated = animated;
    param.GuildId = guildId;
    p->GoToGuildLobbyPage(param);
  } else {
    p->GoToJoinGuildPage(navigationIsBack, animated);
  }
}

void CL_GuildPage::GoToGuildLobbyPage(const GuildURLParam& param) {
  settled_ = false;
  HideForms();
  Show(true, param.Animated);
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->Show(false, param.Animated);
  CL_GuildPage_GuildLobby* lobby = _guildLobbyPage.Get();
  if (!lobby) {
    CLog::Error("The guild page has no lobby", "Guild");
    settled_ = true;
    return;
  }
  // The whole record: the lobby redraws only the icon when asked to.
  lobby->GoToThisPage(param);
  // The load is requested before the wait starts, because the coroutine ends at the first state
  // that is not Loading and would otherwise judge the state left from before.
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(CoShowLobbyWhenReady());
  PauseBlur();
}

engine::IEnumerator CL_GuildPage::CoShowLobbyWhenReady() {
  engine::Ref<CL_GuildPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  GuildRouterActive(_hasGuild.Get(), false);
  GuildRouterActive(_noGuild.Get(), false);
  while (true) {
    // Page and lobby are looked up afresh on every round, as either may disappear while the load
    // runs; a missing one ends the wait just as a finished load does.
    CL_GuildPage* p = self.Get();
    CL_GuildPage_GuildLobby* lobby = p ? p->_guildLobbyPage.Get() : nullptr;
    if (!lobby || lobby->State() != CL_GuildPage_GuildLobby::LoadState::Loading) break;
    co_yield nullptr;
  }
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  CL_GuildPage* p = self.Get();
  if (!p) co_return;
  CL_GuildPage_GuildLobby* lobby = p->_guildLobbyPage.Get();
  // Anything but Ready leaves the guild group hidden, yet the route still counts as settled, so
  // whoever waits on it is not held up by a failed load.
  const bool ready = lobby && lobby->State() == CL_GuildPage_GuildLobby::LoadState::Ready;
  GuildRouterActive(p->_titleBar.Get(), false);
  GuildRouterActive(p->_hasGuild.Get(), ready);
  p->settled_ = true;
}

void CL_GuildPage::ShowGuildLobby(int64_t guildId) {
  // Goes by URL instead of calling GoToGuildLobbyPage. Go reads these values back under the same
  // keys, so the names must match there.
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetLong("GuildId", guildId);
  GoToSubPage(GuildLobbyURL, cson);
}

void CL_GuildPage::JoinGuild(int64_t guildId, CL_GuildPage_JoinGuild::JoinCallback callback) {
  // The join page does the work and takes over the callback; without that page nothing is
  // requested and the callback is not called.
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->JoinGuild(guildId, std::move(callback));
}

void CL_GuildPage::CancelUserGuildRequest(int64_t guildId, CL_GuildPage_JoinGuild::CancelCallback callback) {
  if (CL_GuildPage_JoinGuild* join = _joinGuildPage.Get()) join->CancelRequest(guildId, std::move(callback));
}

// Guild 12 has the room name "guild_12". The chat page is asked for only if it already exists, so
// forgetting a guild does not bring one into being.
void CL_GuildPage::ForgetGuildChat(int64_t guildId) {
  // By the room's name: the room may already be left, and then no joined room has the type.
  if (CChatPage* chat = CChatPage::IsInstanceExist() ? CChatPage::Instance() : nullptr)
    chat->ClearChannelHistory("guild_" + std::to_string(guildId));
}
