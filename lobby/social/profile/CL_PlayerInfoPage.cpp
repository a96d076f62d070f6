#include "lobby/social/profile/CL_PlayerInfoPage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "core/text/CompositeFormat.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_ProgressBar.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage);

namespace {

constexpr const char* kProfileLoginFlag = "_Flag_Login";
constexpr const char* kProfileExploreFlag = "_Flag_ExploreCount";

void ProfileSetText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) t->text(std::move(text));
}
void ProfileSetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void ProfileSetActive(const engine::Ref<IUI_Button>& ref, bool on) {
  if (IUI_Button* b = ref.Get()) ProfileSetActive(b->gameObject(), on);
}

}  // namespace

CL_PlayerInfoPage::ExpView CL_PlayerInfoPage::ExpFor(int32_t totalExp) {
  const int32_t level = CPlayerInfo::GetAccountLevelFromTotalExp(totalExp);
  if (level >= CPlayerInfo::MaxAccountLevel())
    return {1.0f, CLocalizationManager::GetString("Lobby.PlayerInfo.ExpMax")};
  const int32_t low = CPlayerInfo::GetTotalExplFromAccountLevel(level);
  const int32_t high = CPlayerInfo::GetTotalExplFromAccountLevel(level + 1);
  const int32_t gained = totalExp - low, span = high - low;
  // A level table without a span shows an empty bar rather than dividing by nothing.
  const float fraction = span > 0 ? static_cast<float>(gained) / static_cast<float>(span) : 0.0f;
  return {fraction, std::to_string(gained) + " / " + std::to_string(span)};
}

CL_PlayerInfoPage::PresenceText CL_PlayerInfoPage::PresenceFor(std::chrono::milliseconds span) {
  using namespace std::chrono;
  if (span >= days(1)) return {"Lobby.Friend.LastLoginTime.Day", duration_cast<days>(span).count()};
  if (span >= hours(1)) return {"Lobby.Friend.LastLoginTime.Hour", duration_cast<hours>(span).count()};
  if (span >= minutes(1)) return {"Lobby.Friend.LastLoginTime.Minute", duration_cast<minutes>(span).count()};
  return {"Lobby.Friend.LastLoginTime.JustThen", 0};
}

std::string CL_PlayerInfoPage::LastLoginText(const CPlayerInfo::CAccountInfo& ac) {
  const auto last = ac.LastLoginTime > ac.LastLogoutTime ? ac.LastLoginTime : ac.LastLogoutTime;
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerTime() - last);
  const PresenceText p = PresenceFor(span);
  const std::string format = CLocalizationManager::GetString(p.key);
  if (p.key == "Lobby.Friend.LastLoginTime.JustThen") return format;
  return CompositeFormat::FormatLenient(format, std::vector<CompositeFormat::Value>{p.value});
}

void CL_PlayerInfoPage::GoToPlayerInfo(const std::string& friendUserId) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("FriendUserId", friendUserId);
  CUI_URL::Go(CUI_URL::CombineUrl("Lobby", URL), cson);
  CLog::Log("GoToPlayerInfo" + friendUserId);
}

bool CL_PlayerInfoPage::IsSelf(const std::string& friendUserId) {
  if (friendUserId.empty()) return true;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->AccountInfo()->PlayerId == friendUserId;
}

engine::IEnumerator CL_PlayerInfoPage::PreSetUp() { co_return; }

void CL_PlayerInfoPage::Awake() { Bind(); }

void CL_PlayerInfoPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_PlayerInfoPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_PlayerInfoPage> self(this);
  if (IUI_Button* b = GuildPageButton.Get())
    subscriptions_.emplace_back(GuildPageButton, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->OpenGuild();
    }));
  if (IUI_Button* b = RequestBtn.Get())
    subscriptions_.emplace_back(RequestBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage* p = self.Get()) p->RequestFriend();
    }));
}

engine::IEnumerator CL_PlayerInfoPage::SetUp() {
  Bind();
  co_return;
}

void CL_PlayerInfoPage::Show(bool show, bool) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CL_PlayerInfoPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const std::string friendUserId = PageCson()->GetString("FriendUserId", "");
  if (!SetPlayerInfo(friendUserId)) return;
  Show(true, PageCson()->GetBoolean("Animated", false));
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.PlayerInfo.PlayerInfo"});
}

void CL_PlayerInfoPage::ShowNoGuild() {
  ProfileSetText(GuildName, CLocalizationManager::GetString("Lobby.PlayerInfo.NoGuild"));
  ProfileSetText(GuildLv, "");
  guildShown_ = true;
}

bool CL_PlayerInfoPage::SetPlayerInfo(const std::string& friendUserId) {
  Bind();
  ++generation_;
  guildShown_ = false;
  _friendUserId = friendUserId;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const bool self = IsSelf(friendUserId);
  _ac.reset();
  if (player) {
    if (self) {
      _ac = player->AccountInfo();
    } else if (auto user = player->UserList()->GetUserInCache(friendUserId, false)) {
      _ac = user->AccountInfo;
    }
  }
  if (!_ac) {
    CLog::Error("ac == null", "PlayerInfo");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_DATA_NOT_FOUND");
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    return false;
  }
  const CPlayerInfo::CAccountInfo& ac = *_ac;

  ProfileSetText(Level, std::to_string(ac.PlayerLevel()));
  if (self) {
    const ExpView exp = ExpFor(ac.PlayerExp());
    if (CUI_ProgressBar* bar = ExpBar.Get()) bar->UpdateProgress(exp.fraction);
    ProfileSetText(ExpText, exp.text);
  } else {
    ProfileSetText(StatusText, LastLoginText(ac));
  }

  CPlayerInfo::CTitleData title = ac.Title;
  for (auto& t : PlayerTitles)
    if (CPlayerTitle* view = t.Get()) view->SetTitle(title.TitleId, title.itemData());

  ProfileSetText(NameInputField, ac.PlayerName());
  ProfileSetText(Id, ac.PlayerId);
  ProfileSetText(MessageInputField, ac.PlayerMessage());

  _friendGuildId = ac.Guild;
  if (ac.IsInAGuild()) {
    ProfileSetText(GuildName, "--");
    ProfileSetText(GuildLv, "");
    if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SetGuild(ac.Guild, generation_));
  } else {
    ShowNoGuild();
  }

  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  if (self && player) {
    const auto& inventory = *player->Inventory();
    ProfileSetText(LoginCount, std::to_string(inventory.ItemCount(kProfileLoginFlag, EItemType::flag, EInventoryType::REGULAR)));
    ProfileSetText(UnitCount, std::to_string(player->UnitInventory()->GetAllUnit(false).size()));
    ProfileSetText(ExploreCount, std::to_string(inventory.ItemCount(kProfileExploreFlag, EItemType::flag, EInventoryType::REGULAR)));
  } else {
    ProfileSetText(UnitCount, std::to_string(ac.unitLen));
    ProfileSetText(LoginCount, std::to_string(ac.FindInFlag(kProfileLoginFlag)));
    ProfileSetText(ExploreCount, std::to_string(ac.FindInFlag(kProfileExploreFlag)));
  }

  if (CUI_ProgressBar* bar = ExpBar.Get()) ProfileSetActive(bar->gameObject(), self);
  ProfileSetActive(OnlineStatusGO.Get(), !self);
  ProfileSetActive(SetFavButton, self);
  ProfileSetActive(NonSelfBtns.Get(), !self);
  if (!self) {
    bool friendNow = false;
    if (player)
      for (const auto& f : player->FriendList()->GetFriendList())
        friendNow = friendNow || (f.UserId == ac.PlayerId && f.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND);
    ProfileSetActive(RequestBtn, !friendNow);
  }
  // The friendly battle needs the shown player's arena state, which this page does not load yet.
  ProfileSetActive(FriendlyBattleBtn, false);
  if (IUI_Button* b = TitleEditButton.Get()) b->enabled(self);
  ProfileSetActive(NameEditButton, self);
  ProfileSetActive(MessageEditButton, self);
  return true;
}

engine::IEnumerator CL_PlayerInfoPage::SetGuild(int64_t guildId, int64_t generation) {
  engine::Ref<CL_PlayerInfoPage> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  std::shared_ptr<Guild> guild = player->GuildCache()->Get(guildId, true);
  if (!guild) {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) co_return;
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    auto request = server->Guild()->API_Fetch();
    std::vector<int64_t> ids(1, guildId);
    co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(std::move(ids)));
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    if (request->isError() || !request->Respond) {
      if (ui) ui->MessageBoxErrorCode(request->err);
      if (CL_PlayerInfoPage* p = self.Get(); p && p->generation_ == generation) p->guildShown_ = true;
      co_return;
    }
    for (auto& g : *request->Respond) {
      guild = std::make_shared<Guild>(g);
      player->GuildCache()->Cache(guild);
    }
  }
  CL_PlayerInfoPage* p = self.Get();
  if (!p || p->generation_ != generation) co_return;
  if (!guild) {
    CLog::Warn("The guild " + std::to_string(guildId) + " of the profile was not found", "PlayerInfo");
    p->ShowNoGuild();
    co_return;
  }
  ProfileSetText(p->GuildName, guild->Name);
  ProfileSetText(p->GuildLv, "");
  p->guildShown_ = true;
}

void CL_PlayerInfoPage::OpenGuild() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  if (_friendGuildId != 0) {
    cson->SetLong("GuildId", _friendGuildId);
    CUI_URL::Go("Lobby/Friend/Guild/GuildLobby", cson);
  } else if (IsSelf(_friendUserId)) {
    CUI_URL::Go("Lobby/Friend/Guild/GuildJoin", cson);
  }
}

std::string CL_PlayerInfoPage::RequestFriend() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::string key;
  if (_friendUserId.empty() || IsSelf(_friendUserId)) {
    key = "Lobby.Friend.Error_CannotRequestSelf";
  } else if (player) {
    for (const auto& f : player->FriendList()->GetFriendList())
      if (f.UserId == _friendUserId && f.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND)
        key = "Lobby.Friend.Error_CannotRequestFriend";
    if (key.empty())
      for (const auto& r : player->FriendList()->GetRequestList())
        if (r.UserId == _friendUserId) key = "Lobby.Friend.Error_CannotCounterRequest";
  }
  if (!key.empty()) {
    if (ui) ui->MessageBoxLocalizationKey(key);
    return key;
  }
  // The box says the request was sent only once the server took it.
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(FriendRequestCor(_friendUserId));
  return "";
}

engine::IEnumerator CL_PlayerInfoPage::FriendRequestCor(std::string userId) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->FriendList()->API_FriendRequest();
  co_yield CGlobalManager::Instance()->StartCoroutine(request->Request(userId));
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!ui) co_return;
  if (request->isError()) {
    ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  ui->MessageBoxLocalizationKey("Lobby.Friend.Mess_RequestSent");
}
