/*
 * Shows one guild with its members or join requests and carries out what the player may do there.
 * GoToThisPage starts CoLoad, which gathers the guild, the players present, the requests and the
 * user data; the player's role then sets the mode, ReloadGuildData builds the row models and Fill
 * draws from the guild and the mode. Member actions run as counted coroutines, and TakeReplyGuild
 * puts the guild from the server's reply into the cache and on the page. Loads outlive visits, so
 * each carries the generation_ it began with and gives up once the page has moved on.
 */
#include "lobby/social/guild/CL_GuildPage_GuildLobby.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include <algorithm>
#include <functional>
#include <optional>
#include "core/cson/CSON.h"
#include "core/tasks/WaitUntilTimeout.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/social/guild/CL_GuildPage.h"
#include "lobby/social/guild/CL_GuildPage_GuildMemberScrollViewItem.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/social/guild/CL_GuildPage_GuildScrollViewItem.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "ui/widgets/CUI_MultiSelectToggleGroup.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "engine/object/Transform.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_GuildLobby);

namespace {

void GuildLobbyText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) {
    // Guild texts and player names are the players' own words, never markup.
    t->supportRichText(false);
    t->text(std::move(text));
  }
}

// Empty when there is no player.
std::string GuildLobbySelfId() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->AccountInfo()->PlayerId : std::string();
}

// A YES/NO box with a localised text; only YES acts.
void GuildLobbyConfirm(const char* textId, std::function<void()> onYes) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->MessageBox(CLocalizationManager::GetString(std::string_view(textId)), CUI_MessageBox::MessageBoxType::YES_NO,
                 [onYes = std::move(onYes)](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   // The box goes before the action starts, so that a loading or error box opened
                   // by the action does not meet it. A result other than YES only closes the box.
                   if (box) box->Dismiss();
                   if (result == CUI_MessageBox::Result::YES && onYes) onYes();
                 });
}

// Gives the handle of the box, or none without a UI. The result has to go to GuildLobbyLoaded on
// every way out of the action, or the box stays up.
std::optional<int32_t> GuildLobbyLoading() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
void GuildLobbyLoaded(std::optional<int32_t> box) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
}
void GuildLobbyError(const std::string& err) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(err);
}

// Keeps the page's count of running actions while the action runs, however it ends.
struct GuildLobbyRunning {
  // Run by the destructor, so it also happens when a coroutine is destroyed before it has
  // finished.
  std::function<void()> done;
  ~GuildLobbyRunning() {
    if (done) done();
  }
};
// The mark lives in this coroutine's frame while the inner one runs, which ties the callback to
// the end of the whole action.
engine::IEnumerator GuildLobbyCounted(engine::IEnumerator inner, std::function<void()> done) {
  GuildLobbyRunning mark{std::move(done)};
  co_yield std::move(inner);
}

}  // namespace

// Joins a button to a member function and keeps the button with its handle, so that OnDestroy can
// take the handler off. A button the layout does not have is passed over.
void CL_GuildPage_GuildLobby::Wire(const engine::Ref<IUI_Button>& button, void (CL_GuildPage_GuildLobby::*action)()) {
  IUI_Button* b = button.Get();
  if (!b) return;
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  subscriptions_.emplace_back(button, b->OnPressed.Add([self, action](IUI_Button*) {
    if (CL_GuildPage_GuildLobby* p = self.Get()) (p->*action)();
  }));
}

// Called by Awake and again by each Fill, as the page can be filled before it was first shown.
// Each part checks whether it is bound already, so a repeated call adds nothing twice.
void CL_GuildPage_GuildLobby::BindSettingViews() {
  engine::Transform* root = transform();
  // The labels are gathered in the order of kStyleKeys; Fill pairs the two by index.
  if (_styleLabels.empty())
    for (const char* key : kStyleKeys)
      if (engine::Transform* t = root->Find(std::string("Styles/") + key)) _styleLabels.emplace_back(t->gameObject());
  // A state button shows one of the children of its object, in their order.
  auto states = [&](const std::string& path) -> CUI_MultistateButton* {
    auto* b = TemplateViews::On<CUI_MultistateButton>(root, path);
    if (b && b->States.empty())
      if (engine::Transform* node = root->Find(path))
        for (int32_t i = 0; i < node->childCount(); ++i) b->States.emplace_back(node->GetChild(i));
    // A display: the player changes the settings in the manage form, not here.
    if (b) b->Disabled = true;
    return b;
  };
  if (!_autoAcceptButton) _autoAcceptButton = engine::Ref<CUI_MultistateButton>(states("AutoAccept"));
  if (!_publicButton) _publicButton = engine::Ref<CUI_MultistateButton>(states("Public"));
  if (!_styleToggleGroup) {
    engine::Transform* node = root->Find("StyleToggles");
    if (!node) return;
    TemplateViews::Bind(_styleToggleGroup, root, "StyleToggles");
    CUI_MultiSelectToggleGroup* group = _styleToggleGroup.Get();
    if (!group || !group->_multiStateButtons.empty()) return;
    // From none up to all styles may be on, so the group neither forces a style on nor holds one
    // back when a guild's styles are set.
    group->_minActiveCount = 0;
    group->_maxActiveCount = static_cast<int32_t>(std::size(kStyleKeys));
    // These two indexes follow the order in which the "Off" and "On" children are added below.
    group->_offIndex = 0;
    group->_onIndex = 1;
    // Each option is named by its style key and shows its "Off" or "On" child.
    for (int32_t i = 0; i < node->childCount(); ++i) {
      const std::string option = "StyleToggles/" + node->GetChild(i)->gameObject()->name();
      auto* b = TemplateViews::On<CUI_MultistateButton>(root, option);
      if (b->States.empty())
        for (const char* state : {"Off", "On"})
          if (engine::Transform* st = root->Find(option + "/" + state)) b->States.emplace_back(st);
      // The button and its value are added together: the same index in both lists stands for the
      // same style.
      group->_multiStateButtons.emplace_back(b);
      group->_labelValueMap.push_back(node->GetChild(i)->gameObject()->name());
    }
  }
}

void CL_GuildPage_GuildLobby::Awake() {
  BindSettingViews();
  Wire(_joinButton, &CL_GuildPage_GuildLobby::OnJoin);
  Wire(_memberManageButton, &CL_GuildPage_GuildLobby::OnMemberManage);
  Wire(_joinRequestListButton, &CL_GuildPage_GuildLobby::OnRequestList);
  // Leaving member management and leaving the request list are the same step: back to the normal
  // mode of the player's role.
  Wire(_finishManageButton, &CL_GuildPage_GuildLobby::OnBackToMembers);
  Wire(_memberListButton, &CL_GuildPage_GuildLobby::OnBackToMembers);
  Wire(_acceptAllButton, &CL_GuildPage_GuildLobby::OnAcceptAll);
  Wire(_manageButton, &CL_GuildPage_GuildLobby::OnManage);
  Wire(_cancelApplicationButton, &CL_GuildPage_GuildLobby::OnCancelApplication);
  Wire(_rejectAllButton, &CL_GuildPage_GuildLobby::OnRejectAll);
  Wire(_chatButton, &CL_GuildPage_GuildLobby::OnChat);
  TellRowsTheLobby();
}

// Gives the rows their way back to this page. Fill calls it before the data is set, for the
// template, and again afterwards, for rows that were made from it meanwhile.
void CL_GuildPage_GuildLobby::TellRowsTheLobby() {
  CL_GuildPage_GuildMemberScrollViewLayout* list = _memberScrollView.Get();
  if (!list) return;
  // The page may be filled before it was ever shown: the list is bound on first use.
  if (!list->Prefab) {
    BindToParentViewport<CL_GuildPage_GuildMemberScrollViewItem>(*list);
    list->SpacingY = 27.0f;
    // The content grows with the rows, so that every member can be scrolled to.
    list->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
  }
  // The pool copies its rows from the template row, so the template row learns the lobby too.
  if (auto* prefab = dynamic_cast<CL_GuildPage_GuildMemberScrollViewItem*>(list->Prefab.Get()))
    prefab->GuildLobby = engine::Ref<CL_GuildPage_GuildLobby>(this);
  // Rows that exist already do not follow a change of the template, so they are told one by one.
  for (const auto& ref : list->ScrollViewItems())
    if (auto* row = dynamic_cast<CL_GuildPage_GuildMemberScrollViewItem*>(ref.Get()))
      row->GuildLobby = engine::Ref<CL_GuildPage_GuildLobby>(this);
}

// The rows on screen, not all members: empty slots and pooled rows that are switched off are left
// out.
std::vector<CL_GuildPage_GuildMemberScrollViewItem*> CL_GuildPage_GuildLobby::LiveRows() const {
  std::vector<CL_GuildPage_GuildMemberScrollViewItem*> out;
  const CL_GuildPage_GuildMemberScrollViewLayout* list = _memberScrollView.Get();
  if (!list) return out;
  for (const auto* slot : list->VisibleSlot())
    if (auto* row = slot ? dynamic_cast<CL_GuildPage_GuildMemberScrollViewItem*>(slot->Item()) : nullptr;
        row && row->gameObject()->activeSelf())
      out.push_back(row);
  return out;
}

// The tests run from the highest rank down and the first that holds decides, so a master who is
// also listed as a member gets the master's mode. A player who passes none of them is a guest.
GuildLobbyPageMode CL_GuildPage_GuildLobby::RoleMode(const Guild& guild, const std::string& selfId) {
  if (guild.GuildMaster() && guild.IsGuildMaster(selfId)) return GuildLobbyPageMode::GuildMasterNormal;
  if (guild.IsViceGuildMaster(selfId)) return GuildLobbyPageMode::ViceGuildMasterNormal;
  if (guild.IsGuildMember(selfId)) return GuildLobbyPageMode::GuildMember;
  return GuildLobbyPageMode::Guest;
}

// Only the approve mode lists requests; the other modes list members. The reference points into
// the page's own lists, which ReloadGuildData rebuilds.
const std::vector<CL_GuildPage_GuildMemberModel>& CL_GuildPage_GuildLobby::CurrentModels() const {
  return _currentGuildLobbyPageMode == GuildLobbyPageMode::GuildMasterApprove ? _guildRequestModels : _guildMemberModels;
}

// Changes what is shown without loading anything: both lists are already built, so a redraw is
// enough. A mode the player's role does not allow is ignored and the current one stays.
void CL_GuildPage_GuildLobby::SetMode(GuildLobbyPageMode mode) {
  if (!_guild) return;
  // Only an officer manages members or answers requests; the server checks each action again.
  const GuildLobbyPageMode role = RoleMode(*_guild, CGlobalManager::PlayerInfo() ? CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId : "");
  const bool officer = role == GuildLobbyPageMode::GuildMasterNormal || role == GuildLobbyPageMode::ViceGuildMasterNormal;
  if ((mode == GuildLobbyPageMode::GuildMasterManage || mode == GuildLobbyPageMode::GuildMasterApprove) && !officer) return;
  _currentGuildLobbyPageMode = mode;
  Fill();
}

// The role is worked out anew from the guild now held, so a rank changed by a server reply since
// then counts.
void CL_GuildPage_GuildLobby::OnBackToMembers() {
  if (_guild) SetMode(RoleMode(*_guild, CGlobalManager::PlayerInfo() ? CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId : ""));
}

// For a guild newly opened. The mode has to be set first, because ReloadGuildData ends in Fill,
// which draws by it.
void CL_GuildPage_GuildLobby::InitGuildLobby() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  _currentGuildLobbyPageMode = _guild ? RoleMode(*_guild, player ? player->AccountInfo()->PlayerId : "") : GuildLobbyPageMode::Guest;
  ReloadGuildData();
}

// Builds both lists from the guild whatever the mode, which lets SetMode switch between them with
// a redraw alone. The mode itself is left as it is.
void CL_GuildPage_GuildLobby::ReloadGuildData() {
  if (!_guild) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string selfId = player ? player->AccountInfo()->PlayerId : "";
  // Looks only into the cache and may give null. CoLoad therefore loads the users of members and
  // requests before it comes here.
  auto userOf = [&](int64_t id) { return player ? player->UserList()->GetUserInCache(std::to_string(id), false) : nullptr; };
  _guildMemberModels.clear();
  for (const auto& m : _guild->Members) {
    CL_GuildPage_GuildMemberModel model;
    model.GuildMember = m;
    model.Guild = _guild;
    model.UserData = userOf(m.Id);
    // The chat room names players by text ids, so the numeric member id is turned into text for
    // the comparison.
    model.IsOnline = std::find(_userOnlineList.begin(), _userOnlineList.end(), std::to_string(m.Id)) != _userOnlineList.end();
    _guildMemberModels.push_back(std::move(model));
  }
  // Highest score first. The sort is stable, so equal scores keep the guild's order: 5, 9, 5
  // becomes 9, 5, 5 with the two fives in their old order.
  std::stable_sort(_guildMemberModels.begin(), _guildMemberModels.end(), [&](const auto& a, const auto& b) {
    return a.GetSortingScore(selfId) > b.GetSortingScore(selfId);
  });
  _guildRequestModels.clear();
  for (const auto& r : _guild->Requests) {
    CL_GuildPage_GuildMemberModel model;
    model.GuildRequest = r;
    model.Guild = _guild;
    model.UserData = userOf(r.Id);
    _guildRequestModels.push_back(std::move(model));
  }
  // Drawn once per load: a mode change keeps the icon (each drawing keeps its loaders until the page goes).
  if (CUI_GuildIcon* icon = _guildIcon.Get()) icon->SetIcon(_guild->Icon);
  Fill();
}

void CL_GuildPage_GuildLobby::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_GuildPage_GuildLobby::ShowDetail(int64_t userId) { ShowDetail(std::to_string(userId)); }
void CL_GuildPage_GuildLobby::ShowDetail(const std::string& userId) { CL_PlayerInfoPage::GoToPlayerInfo(userId); }

// With ReloadIconOnly just the icon is redrawn; the guild, the rows and the mode stay as they
// were.
void CL_GuildPage_GuildLobby::GoToThisPage(const CL_GuildPage_GuildURLParam& param) {
  if (!param.ReloadIconOnly) {
    GoToThisPage(param.GuildId);
    return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Guild.GuildLobby"});
  ++generation_;  // a load still running is not shown over the icon
  if (param.GuildIcon)
    if (CUI_GuildIcon* icon = _guildIcon.Get()) icon->SetIcon(*param.GuildIcon);
  // The load stopped by the new generation will not set the state any more, so it has to be set
  // here, or a wait for it would go on.
  state_ = LoadState::Ready;
}

void CL_GuildPage_GuildLobby::GoToThisPage(int64_t guildId) {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Guild.GuildLobby"});
  state_ = LoadState::Loading;
  ++generation_;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // 0 stands for the player's own guild; OnJoin uses this after the player has been taken in.
  if (guildId == 0 && player) guildId = player->AccountInfo()->Guild;
  // A fresh cached copy is shown as it is, unless it is the player's own guild and predates the
  // player's membership.
  bool forceReload = true;
  if (auto cached = player ? player->GuildCache()->Get(guildId, false) : nullptr) {
    const int64_t own = player->AccountInfo()->Guild;
    const std::string selfId = player->AccountInfo()->PlayerId;
    const bool listsSelf = std::any_of(cached->Members.begin(), cached->Members.end(),
                                       [&](const auto& m) { return std::to_string(m.Id) == selfId; });
    // If the player's guild is 7, a cached guild 7 that does not list the player is fetched again,
    // while a cached guild 8 is shown as it is. With nothing cached the flag keeps its first
    // value, true.
    forceReload = own != 0 && own == cached->Id && !listsSelf;
  }
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(CoLoad(guildId, generation_, false, forceReload));
}

// Runs on the global manager, so the page can vanish or turn to another guild during any wait.
// After the waits the page is therefore looked up again and its generation compared before it is
// touched. keepMode redraws in the present mode; without it the mode starts from the player's
// role.
engine::IEnumerator CL_GuildPage_GuildLobby::CoLoad(int64_t guildId, int64_t generation, bool keepMode, bool forceReload) {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!server || !player) co_return;
  std::shared_ptr<Guild> guild;
  // A copy, so that the requests filled in further down do not change the cached guild before this
  // load is complete.
  if (auto cached = player->GuildCache()->Get(guildId, false)) guild = std::make_shared<Guild>(*cached);
  const bool fetching = !guild || forceReload;
  // Created even when nothing is fetched, because the failure branch below reads its error on both
  // paths.
  auto fetch = server->Guild()->API_Fetch();
  // Who is in the guild's chat room: asked of the player's own guild only, answered while the
  // guild is fetched.
  auto online = std::make_shared<std::optional<std::vector<std::string>>>();
  // Who is present is asked of the chat room even for a cached guild: it costs the game server
  // nothing and a cached copy knows nothing of it.
  {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    CSocketIOManager* chat = CGlobalManager::SocketIO();
    // For another guild the answer is set to an empty list at once, so the wait below is skipped.
    if (chat && guildId != 0 && guildId == player->AccountInfo()->Guild) {
      chat->RoomGetUserList(
          chat->GuildRoomId(),
          [online, self, generation](std::vector<std::string> users) {
            std::string joined;
            for (const auto& u : users) joined += (joined.empty() ? "" : ", ") + u;
            CLog::L(CLog::LogLevel::Debug, "Get user list: " + joined, "Guild");
            // An answer after the wait gave up still shows who is present, on the guild shown.
            CL_GuildPage_GuildLobby* late = online->has_value() ? self.Get() : nullptr;
            *online = std::move(users);
            // The page was looked up only if a list was already there, and that was tested before
            // the new one was stored: it means the load had stopped waiting. The other tests keep
            // the answer off a later visit, and off a load still under way, which picks the list
            // up itself at its end.
            if (late && late->generation_ == generation && late->_guild && late->state_ == LoadState::Ready) {
              late->_userOnlineList = online->value();
              late->ReloadGuildData();
            }
          },
          [online](const std::string& err) {
            // A failure is stored as an empty list and so counts as an answer: the load goes on at
            // once instead of waiting out the time limit.
            CLog::L(CLog::LogLevel::Error, "Error getting user list: " + err, "Guild");
            *online = std::vector<std::string>{};
          });
    } else {
      *online = std::vector<std::string>{};
    }
    if (fetching) {
      std::vector<int64_t> ids(1, guildId);
      co_yield CGlobalManager::Instance()->StartCoroutine(fetch->Request(std::move(ids)));
    }
    // A chat room that does not answer counts nobody as present.
    if (!online->has_value()) {
      // The five seconds begin only after the fetch. If the fetch takes 2 seconds and the chat
      // room answers 4 seconds after it was asked, this waits about 2 more.
      std::shared_ptr<WaitUntilTimeout> answered =
          std::make_shared<WaitUntilTimeout>(5.0f, [online] { return online->has_value(); });
      co_yield answered;
    }
    // The UI is asked for again, as time has passed. The box is closed before the page is checked,
    // so an outdated load does not leave it open.
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  CL_GuildPage_GuildLobby* p = self.Get();
  // An outdated load leaves without touching state_, which by now belongs to the newer visit.
  if (!p || p->generation_ != generation) co_return;
  // Absent when the chat room has not answered yet: counted as nobody present until it does.
  if (!online->has_value()) *online = std::vector<std::string>{};
  p->_userOnlineList = online->value();
  if (fetching) {
    // An empty reply keeps the cached copy of a forced reload.
    if (!fetch->isError() && fetch->Respond)
      for (const auto& g : *fetch->Respond) {
        guild = std::make_shared<Guild>(g);
        player->GuildCache()->Cache(guild);
      }
  }
  // A failed request differs from an empty reply: the cached copy is dropped as well, so that the
  // failure is reported and no old guild is shown in its place.
  if (fetching && fetch->isError()) guild.reset();
  // A guild that is no longer active is treated like one that could not be loaded.
  if (!guild || !guild->Active) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (ui) ui->MessageBoxErrorCode(fetch->isError() ? fetch->err : "ERROR_GUILD_FAILED_TO_LOAD_GUILD");
    // The router's wait ends on the failure too; the lobby shows no guild.
    p->state_ = LoadState::Failed;
    co_return;
  }
  const std::string selfId = player->AccountInfo()->PlayerId;
  // Only officers can open the request list, so the extra request is made for them alone.
  if (guild->IsGuildMaster(selfId) || guild->IsViceGuildMaster(selfId)) {
    auto requests = server->Guild()->API_FetchGuildRequests();
    co_yield CGlobalManager::Instance()->StartCoroutine(requests->Request());
    if (!self.Get() || self.Get()->generation_ != generation) co_return;
    if (requests->isError()) {
      // The guild still opens, with the requests it listed before.
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(requests->err);
    } else if (requests->Respond) {
      // Takes the place of the list that came with the guild; the guild is cached with it further
      // down.
      guild->Requests = *requests->Respond;
    }
  }
  std::vector<std::string> ids;
  for (const auto& m : guild->Members) ids.push_back(std::to_string(m.Id));
  // The request rows show user data as well, so the players who applied are loaded together with
  // the members.
  for (const auto& r : guild->Requests) ids.push_back(std::to_string(r.Id));
  co_yield player->UserList()->LoadUsers(ids, [](const std::string& err) {
    CLog::Warn("The members of the guild could not all be loaded: " + err, "Guild");
  });
  p = self.Get();
  if (!p || p->generation_ != generation) co_return;
  player->GuildCache()->Cache(guild);
  // Read a second time because the chat room may have answered during the last two waits. Its
  // handler only stores the list while the state is still Loading, and this line brings it to the
  // page.
  p->_userOnlineList = online->value_or(std::vector<std::string>{});
  p->_guild = guild;
  if (keepMode) p->ReloadGuildData();
  else p->InitGuildLobby();
  // Set last, so that whoever sees Ready finds the guild in place and drawn.
  p->state_ = LoadState::Ready;
}

// Draws all but the icon from the guild and the current mode, and does nothing before a guild is
// there. It runs again on every change of mode, so each step has to replace what the last run left
// behind.
void CL_GuildPage_GuildLobby::Fill() {
  if (!_guild) return;
  const Guild& g = *_guild;
  GuildLobbyText(_name, g.Name);
  GuildLobbyText(_guildId, CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Guild.GuildIdFormat"),
                                                           std::vector<CompositeFormat::Value>{std::to_string(g.Id)}));
  // For example "12/30" for twelve members where thirty are allowed.
  GuildLobbyText(_memberCount, CompositeFormat::FormatLenient("{0}/{1}", std::vector<CompositeFormat::Value>{g.MemberCount, g.MemberLimit}));
  GuildLobbyText(_intro, g.Introduction);
  GuildLobbyText(_notice, g.Notice);
  // The top menu's resources bar counts this guild's members.
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr)
    if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
      // Cleared first, since otherwise each redraw would add the member count once more.
      bar->ClearAllResources();
      auto param = std::make_shared<CSON>();
      param->SetLong("GuildId", g.Id);
      bar->AddResources("_RB_GUILD_MEMBER_COUNT", param);
      bar->UpdateResourcesBarCount();
    }
  BindSettingViews();
  const std::vector<std::string> styles = CL_GuildPage_GuildScrollViewItem::Labels(g.Type);
  for (size_t i = 0; i < _styleLabels.size() && i < std::size(kStyleKeys); ++i)
    if (engine::GameObject* label = _styleLabels[i].Get())
      label->SetActive(std::find(styles.begin(), styles.end(), kStyleKeys[i]) != styles.end());
  if (CUI_MultiSelectToggleGroup* group = _styleToggleGroup.Get()) {
    // The group only turns options on: the styles of the guild shown before go off first.
    group->GetActiveValues();
    for (const auto& b : group->_multiStateButtons)
      if (b && b->ActiveIndex() == group->_onIndex) group->UpdateActiveState(b.Get(), false);
    group->SetActiveValues(styles);
  }
  // Here state 0 stands for yes and state 1 for no, the reverse of the style toggles, where 1 is
  // on.
  if (CUI_MultistateButton* b = _autoAcceptButton.Get()) b->ActiveIndex(g.AutoAccept ? 0 : 1);
  if (CUI_MultistateButton* b = _publicButton.Get()) b->ActiveIndex(g.Public ? 0 : 1);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // A user missing from the cache is shown as "--" and logged; the page still opens.
  auto nameOf = [&](int64_t id) -> std::string {
    auto user = player ? player->UserList()->GetUserInCache(std::to_string(id), false) : nullptr;
    if (!user) {
      CLog::Warn("The user data of guild member " + std::to_string(id) + " is not cached", "Guild");
      return "--";
    }
    return user->AccountInfo->PlayerName();
  };
  const GuildMember* master = g.GuildMaster();
  if (!master) CLog::Warn("The guild " + std::to_string(g.Id) + " has no master", "Guild");
  GuildLobbyText(_master, master ? nameOf(master->Id) : "--");
  // The rows take the page's mode: it decides which of their buttons they offer.
  for (auto* list : {&_guildMemberModels, &_guildRequestModels})
    for (auto& m : *list) m.PageMode = _currentGuildLobbyPageMode;
  TellRowsTheLobby();
  if (CL_GuildPage_GuildMemberScrollViewLayout* list = _memberScrollView.Get()) {
    std::vector<std::shared_ptr<CL_GuildPage_GuildMemberModel>> rows;
    // Each row gets a model of its own, so rebuilding the page's lists does not pull the data from
    // under a row that is still shown.
    for (const auto& m : CurrentModels()) rows.push_back(std::make_shared<CL_GuildPage_GuildMemberModel>(m));
    list->SetData(rows);
    TellRowsTheLobby();
  }
  using Mode = GuildLobbyPageMode;
  const Mode mode = _currentGuildLobbyPageMode;
  auto show = [](const engine::Ref<IUI_Button>& b, bool on) {
    if (IUI_Button* button = b.Get()) button->gameObject()->SetActive(on);
  };
  // Every button is set on each run, on or off, so none is left over from the mode before.
  // Management shows only the way out of it and the chat; the request list adds the two buttons
  // that answer all.
  show(_finishManageButton, mode == Mode::GuildMasterManage);
  show(_memberManageButton, mode == Mode::GuildMasterNormal || mode == Mode::ViceGuildMasterNormal);
  // The form is for the master alone. A vice master gets the member management and the request
  // list but not this button.
  show(_manageButton, mode == Mode::GuildMasterNormal);
  show(_joinRequestListButton, mode == Mode::GuildMasterNormal || mode == Mode::ViceGuildMasterNormal);
  show(_memberListButton, mode == Mode::GuildMasterApprove);
  show(_acceptAllButton, mode == Mode::GuildMasterApprove);
  show(_rejectAllButton, mode == Mode::GuildMasterApprove);
  // The guild's channel is its members' alone: a guest has none to open.
  show(_chatButton, mode != Mode::Guest);
  if (engine::GameObject* o = _noApplicationText.Get()) o->SetActive(mode == Mode::GuildMasterApprove && g.Requests.empty());
  // Shown whenever the guild at hand lists requests, whichever mode the page is in.
  if (engine::GameObject* o = _joinRequestMarker.Get()) o->SetActive(!g.Requests.empty());
  UpdateJoinButton(g.Id);
}

// Kept apart from Fill so that the answer to a join or a cancellation can update these two buttons
// without redrawing the page.
void CL_GuildPage_GuildLobby::UpdateJoinButton(int64_t guildId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // A player who belongs to another guild gets neither button. One without a guild sees the join
  // button, or the cancel button once a request to this guild is pending or rejected.
  const bool guest = _currentGuildLobbyPageMode == GuildLobbyPageMode::Guest && player && !player->AccountInfo()->IsInAGuild();
  const bool applied = player && player->AccountInfo()->HasPendingOrRejectedGuildRequestTo(guildId);
  if (IUI_Button* b = _joinButton.Get()) b->gameObject()->SetActive(guest && !applied);
  if (IUI_Button* b = _cancelApplicationButton.Get()) b->gameObject()->SetActive(guest && applied);
  if (!applied || !player) return;
  bool pending = false;
  // One pending request is enough: a rejected and a pending one together give the cancel text,
  // while rejected ones alone give the text that says so.
  for (const auto& r : player->AccountInfo()->GetGuildRequestTo(guildId))
    pending = pending || r.Status == CPlayerInfo::CAccountInfo_Self::ERequestStatus::PENDING;
  GuildLobbyText(_cancelApplicationText, CLocalizationManager::GetString(pending ? "Lobby.Guild.CancelApplication" : "Lobby.Guild.IsRejected"));
}

void CL_GuildPage_GuildLobby::OnCancelApplication() {
  CL_GuildPage* page = GuildPage.Get();
  if (!page || !_guild) return;
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  const int64_t id = _guild->Id;
  // The guild page sends the request. Afterwards the buttons are set from the account's requests,
  // not from the list handed to the callback.
  page->CancelUserGuildRequest(id, [self, id](const std::vector<UserGuildRequest>&) {
    if (CL_GuildPage_GuildLobby* p = self.Get()) p->UpdateJoinButton(id);
  });
}

std::vector<std::string> CL_GuildPage_GuildLobby::MemberTexts() const {
  std::vector<std::string> out;
  for (const auto* r : LiveRows()) out.push_back(r->RowText());
  return out;
}

void CL_GuildPage_GuildLobby::OnJoin() {
  CL_GuildPage* page = GuildPage.Get();
  if (!page || !_guild) return;
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  const int64_t id = _guild->Id;
  page->JoinGuild(id, [self, id](const GuildStatus& status) {
    CL_GuildPage_GuildLobby* p = self.Get();
    if (!p) return;
    // A guild that takes players in at once is loaded again through id 0, now as the player's own.
    // A pending request only changes the buttons, and other results leave the page as it is.
    if (status.Status == UserGuildRequest::ERequestStatus::JOINED) p->GoToThisPage(0);
    else if (status.Status == UserGuildRequest::ERequestStatus::PENDING) p->UpdateJoinButton(id);
  });
}

void CL_GuildPage_GuildLobby::StartAction(engine::IEnumerator task) {
  // Counted before the coroutine is started; the wrapper takes it off again if the page still
  // exists at the end.
  ++running_;
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  engine::IEnumerator counted = GuildLobbyCounted(std::move(task), [self] {
    if (CL_GuildPage_GuildLobby* p = self.Get()) --p->running_;
  });
  // The lobby manager hosts the actions so that they finish while the page is hidden.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(counted));
  } else if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr) {
    global->StartCoroutine(std::move(counted));
  }
}

// This and the four single-member actions after it start CoMemberAction directly and ask nothing.
// Only dismissing and quitting the guild put a question first.
void CL_GuildPage_GuildLobby::DoAcceptRequest(int64_t userId, bool accept) {
  StartAction(CoMemberAction(accept ? MemberAction::Accept : MemberAction::Reject, userId));
}
void CL_GuildPage_GuildLobby::DoKick(int64_t userId) { StartAction(CoMemberAction(MemberAction::Kick, userId)); }
void CL_GuildPage_GuildLobby::DoTransferGuildMaster(int64_t userId) { StartAction(CoMemberAction(MemberAction::Transfer, userId)); }
void CL_GuildPage_GuildLobby::DoAppointViceGuildMaster(int64_t userId) {
  StartAction(CoMemberAction(MemberAction::AppointVice, userId));
}
void CL_GuildPage_GuildLobby::DoRevokeViceGuildMaster(int64_t userId) {
  StartAction(CoMemberAction(MemberAction::RevokeVice, userId));
}
void CL_GuildPage_GuildLobby::DoAcceptAllRequests(bool accept) { StartAction(CoAcceptAllRequests(accept)); }

// The question can stay open for any length of time, so the page is looked up again when YES is
// pressed, and nothing is sent if it has gone.
void CL_GuildPage_GuildLobby::DoDismiss() {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  GuildLobbyConfirm("Lobby.Guild.ConfirmDismissGuild", [self] {
    if (CL_GuildPage_GuildLobby* p = self.Get()) p->StartAction(p->CoDismissGuild());
  });
}

void CL_GuildPage_GuildLobby::DoQuit() {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  GuildLobbyConfirm("Lobby.Guild.ConfirmQuitGuild", [self] {
    if (CL_GuildPage_GuildLobby* p = self.Get()) p->StartAction(p->CoQuit());
  });
}

// Puts the guild of a reply in place. Cache and page share the one new object, and the mode and
// the known list of players present are kept, so an officer who kicks a member stays in the
// management view.
void CL_GuildPage_GuildLobby::TakeReplyGuild(const Guild& reply) {
  auto guild = std::make_shared<Guild>(reply);
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Cache(guild);
  _guild = guild;
  ReloadGuildData();
}

// Redraws from the cache when it holds the guild, and otherwise loads it in the present mode. A
// caller that needs the server's state therefore removes the guild from the cache first, as the
// failed member actions do.
void CL_GuildPage_GuildLobby::RefreshGuildPage() {
  if (!_guild) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (auto cached = player ? player->GuildCache()->Get(_guild->Id, false) : nullptr) {
    _guild = cached;
    Fill();
    return;
  }
  // Makes any load still running outdated, so that only the one started here reaches the page.
  ++generation_;
  state_ = LoadState::Loading;
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(CoLoad(_guild->Id, generation_, true, false));
}

// Five requests with one course: the switch picks the call, and the waiting, the error handling
// and the redraw are shared.
engine::IEnumerator CL_GuildPage_GuildLobby::CoMemberAction(MemberAction action, int64_t userId) {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  const std::string id = std::to_string(userId);
  std::shared_ptr<CGameServer::ServerRespond> api;
  // Reads the reply through the request object that it keeps alive. It may be called only after
  // the request has finished, as the reply is empty until then.
  std::function<const std::optional<Guild>*()> reply;
  engine::IEnumerator request;
  switch (action) {
    case MemberAction::Accept:
    case MemberAction::Reject: {
      auto a = server->Guild()->API_AcceptRequest();
      request = a->Request(id, action == MemberAction::Accept);
      reply = [a] { return &a->Respond; };
      api = a;
      break;
    }
    case MemberAction::Kick: {
      auto a = server->Guild()->API_Kick();
      request = a->Request(id);
      reply = [a] { return &a->Respond; };
      api = a;
      break;
    }
    case MemberAction::Transfer: {
      auto a = server->Guild()->API_TransferGuildMaster();
      request = a->Request(id);
      reply = [a] { return &a->Respond; };
      api = a;
      break;
    }
    case MemberAction::AppointVice: {
      auto a = server->Guild()->API_AppointViceGuildMaster();
      request = a->Request(id);
      reply = [a] { return &a->Respond; };
      api = a;
      break;
    }
    case MemberAction::RevokeVice: {
      auto a = server->Guild()->API_RevokeViceGuildMaster();
      request = a->Request(id);
      reply = [a] { return &a->Respond; };
      api = a;
      break;
    }
  }
  const auto box = GuildLobbyLoading();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(std::move(request));
  co_yield running;
  GuildLobbyLoaded(box);
  CL_GuildPage_GuildLobby* p = self.Get();
  if (!p) co_return;
  const std::optional<Guild>* got = reply();
  // An answer without a guild counts as a failure too and is reported as ERROR_DATA_NOT_FOUND.
  if (api->isError() || !got->has_value()) {
    GuildLobbyError(api->isError() ? api->err : "ERROR_DATA_NOT_FOUND");
    if (p->_guild)
      if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Remove(p->_guild->Id);
    // The cached guild was removed just before, so this loads it from the server and shows what
    // really holds after the failure.
    p->RefreshGuildPage();
    co_return;
  }
  // The mode has to be changed before the reply is drawn, because TakeReplyGuild keeps it: the
  // former master would go on seeing the master's buttons.
  if (action == MemberAction::Transfer) {
    // The old master stays as the reply names them: a vice master or an ordinary member.
    p->_currentGuildLobbyPageMode = (*got)->IsViceGuildMaster(GuildLobbySelfId()) ? GuildLobbyPageMode::ViceGuildMasterNormal
                                                                                  : GuildLobbyPageMode::GuildMember;
  }
  p->TakeReplyGuild(**got);
}

// Answers the requests one after the other, each sent only when the one before is done. With three
// requests and a failure at the second, the first stays answered and the third is never sent.
engine::IEnumerator CL_GuildPage_GuildLobby::CoAcceptAllRequests(bool accept) {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !_guild || _guild->Requests.empty()) co_return;
  const int64_t guildId = _guild->Id;
  // A copy, because the page may replace its guild while the loop waits.
  const std::vector<GuildRequest> requests = _guild->Requests;
  std::optional<Guild> latest;
  const auto box = GuildLobbyLoading();
  for (const GuildRequest& r : requests) {
    auto a = server->Guild()->API_AcceptRequest();
    engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(a->Request(std::to_string(r.Id), accept));
    co_yield running;
    if (a->isError()) {
      // The answers before this one stand on the server; the rest are not sent.
      GuildLobbyLoaded(box);
      GuildLobbyError(a->err);
      if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Remove(guildId);
      if (CL_GuildPage_GuildLobby* p = self.Get()) p->RefreshGuildPage();
      co_return;
    }
    // Each reply takes the place of the last, so the page is redrawn once, from the final one.
    latest = a->Respond;
  }
  GuildLobbyLoaded(box);
  CL_GuildPage_GuildLobby* p = self.Get();
  if (!p) co_return;
  if (!latest) {
    CLog::Error("Guild is null, something is wrong!", "Guild");
    co_return;
  }
  p->TakeReplyGuild(*latest);
}

// On an error only the message appears; the cache, the chat channel and the page stay as they
// were.
engine::IEnumerator CL_GuildPage_GuildLobby::CoDismissGuild() {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !_guild) co_return;
  // Kept from before the wait, as the page and its guild may be gone when the reply comes.
  const int64_t guildId = _guild->Id;
  auto a = server->Guild()->API_Dismiss();
  const auto box = GuildLobbyLoading();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(a->Request());
  co_yield running;
  GuildLobbyLoaded(box);
  if (a->isError()) {
    GuildLobbyError(a->err);
    co_return;
  }
  // The cache and the chat channel belong to the player and not to this page, so they are dealt
  // with before the page is checked: that must happen even if the player has left it.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Remove(a->Respond ? a->Respond->Id : guildId);
  if (CSocketIOManager* socket = CGlobalManager::SocketIO()) socket->QuitGuildChannel(static_cast<int32_t>(guildId));
  CL_GuildPage_GuildLobby* p = self.Get();
  if (!p) co_return;
  p->_currentGuildLobbyPageMode = GuildLobbyPageMode::Guest;
  if (CL_GuildPage* page = p->GuildPage.Get()) page->GoToDefaultGuildPage(0, false, true);
}

engine::IEnumerator CL_GuildPage_GuildLobby::CoQuit() {
  engine::Ref<CL_GuildPage_GuildLobby> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !_guild) co_return;
  const int64_t guildId = _guild->Id;
  auto a = server->Guild()->API_Quit();
  const auto box = GuildLobbyLoading();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(a->Request());
  co_yield running;
  GuildLobbyLoaded(box);
  // The page may be null from here on and is tested at each use; the clean-up for the player runs
  // without it.
  CL_GuildPage_GuildLobby* p = self.Get();
  if (a->isError()) {
    GuildLobbyError(a->err);
    if (p) p->RefreshGuildPage();
    co_return;
  }
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) player->GuildCache()->Remove(guildId);
  if (a->Respond) CLog::Debug("Guild quit status: " + enumnames::Text(a->Respond->Status), "Guild");
  if (CSocketIOManager* socket = CGlobalManager::SocketIO()) socket->QuitGuildChannel(static_cast<int32_t>(guildId));
  // Quitting forgets the guild's chat as well, which the dismissal above does not do here.
  CL_GuildPage::ForgetGuildChat(guildId);
  if (p)
    if (CL_GuildPage* page = p->GuildPage.Get()) page->GoToDefaultGuildPage(0, false, true);
}

// Opens the chat page by its route, with the guild channel chosen through the parameters.
void CL_GuildPage_GuildLobby::OnChat() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("DefaultChannelType", "guild");
  CUI_URL::Go(CUI_URL::CombineUrl(CLobbyManager::URL, "Chat"), cson);
}

void CL_GuildPage_GuildLobby::OnManage() {
  CL_GuildPage* page = GuildPage.Get();
  if (!page || !_guild) return;
  // The form edits a copy: the shown guild changes only by the server's reply.
  CL_GuildPage::GuildURLParam param;
  param.Animated = true;
  param.Guild = std::make_shared<Guild>(_guild->DeepClone());
  page->GoToCreateGuildPage(param);
}
