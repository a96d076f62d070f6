/*
 * Runs the arena panel that settles on the player's next match, shows its defender with a
 * countdown, and leads on to team selection, battle or resigning. Go chooses between the friendly
 * formation, the ranked formation and the opponent panel, and the panel stays hidden until a match
 * has been stored. _nextMatch, _nextMatchId and _latestSeasonId carry the result of that load to
 * the fight button, the formation's callback, the countdown and the resign, so they have to change
 * together. _resigning keeps a resign by button and a resign by deadline from overlapping. Much of
 * the work waits in coroutines, where the page or the season manager may disappear, so both are
 * looked up again after waits.
 */
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/app/Resources.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvP_OpponentObject.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_NextOpponent);

engine::Ref<CL_ArenaPvP_NextOpponent> CL_ArenaPvP_NextOpponent::_instance;

namespace {

// The quantity of this daily flag is read as the number of free entries already used, not as the
// number left.
constexpr const char* kDailyPvpFlag = "_Flag_DailyPVP_Count";
constexpr const char* kFreePvpTicket = "_Item_PVPTicketFree";
// The season id is appended, so paid tickets belong to one season: for a season "S1" the item is
// "_Item_PVPTicketPaid_S1".
constexpr const char* kPaidPvpTicketPrefix = "_Item_PVPTicketPaid_";

void SayNext(const std::string& line) { CLog::Info("Arena: " + line, "Arena"); }

// The loading box of the panel, closed on every way out.
struct NextOpponentLoading {
  // Empty when no box could be opened, and the destructor then dismisses nothing. A copy of this
  // struct would dismiss the same id a second time, so keep it as a plain local.
  std::optional<int32_t> id;
  NextOpponentLoading() {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
      id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }
  // A coroutine's locals are destroyed at each co_return and also when its frame is dropped, so
  // the box closes without a call at every exit. The UI is looked up again because it may have
  // gone during the wait.
  ~NextOpponentLoading() {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; ui && id)
      ui->DismissLoadingBox(id);
  }
};

// An empty code goes back without a message, which is how a declined ticket box leaves the page.
void NextOpponentGoBack(const std::string& code) {
  if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; ui && !code.empty())
    ui->MessageBoxErrorCode(code);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

// Rounds down rather than towards zero, so the callers' test for a value below 0 works from the
// first moment after the deadline: 0.4 seconds late gives -1, while 0.4 seconds early gives 0.
// Without a deadline the result is 0, which never counts as expired.
int64_t NextOpponentSecondsUntil(const std::optional<PVP::Instant>& deadline) {
  if (!deadline) return 0;
  return std::chrono::floor<std::chrono::seconds>(*deadline - CGameServer::ServerNow()).count();
}

}  // namespace

// The default stands in when the settings, their constants or the "PVP" entry are absent, and it
// is also handed to GetInt as the fallback for the key itself.
int32_t CL_ArenaPvP_NextOpponent::DailyFreeTickets() {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("PVP")) return kDefaultDailyFreeTickets;
  auto pvp = settings->GameConstant->GetObject("PVP");
  return pvp ? pvp->GetInt("DailyFreeTicket", kDefaultDailyFreeTickets) : kDefaultDailyFreeTickets;
}

// Chooses which ticket the cost box names. With an allowance of 5 and 3 entries used, the free
// ticket is named with 2 held; with 5 used, the paid ticket of the season is named with paidHeld,
// even if that is 0. No count at all means nothing was used today, so the whole allowance is shown
// as held.
CL_ArenaPvP_NextOpponent::TicketCost CL_ArenaPvP_NextOpponent::TicketCostFor(std::optional<int32_t> dayCount,
                                                                             int32_t allowance, int32_t paidHeld,
                                                                             const std::string& seasonId) {
  if (dayCount && *dayCount >= allowance)
    return {{kPaidPvpTicketPrefix + seasonId, paidHeld, 1}, "Lobby.StageSelect.PVPTicketConsumePaid"};
  return {{kFreePvpTicket, dayCount ? allowance - *dayCount : allowance, 1}, "Lobby.StageSelect.PVPTicketConsumeFree"};
}

void CL_ArenaPvP_NextOpponent::Awake() {
  _instance = engine::Ref<CL_ArenaPvP_NextOpponent>(this);
  Bind();
}

void CL_ArenaPvP_NextOpponent::OnDestroy() {
  // The handlers are removed by the handles kept in Bind. A button may be destroyed before the
  // page, hence the null test.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // Cleared only while it still points here, so that a newer page which has already registered
  // itself in Awake is not wiped out by the older one's destruction.
  if (_instance.Get() == this) _instance = {};
}

// Called from Awake, SetUp and Show, whichever comes first. The flag makes later calls do nothing;
// subscribing twice would start two challenges from one press. It is set before the search, so a
// node missing on the first call is not looked for again.
void CL_ArenaPvP_NextOpponent::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (root->Find("Frame/Fight")) FightOpponentBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Fight"));
  if (root->Find("Frame/Resign")) ResignBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Resign"));
  if (engine::Transform* t = root->Find("TeamFormation"))
    TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
  if (engine::Transform* name = root->Find("Frame/Opponent/Name"))
    if (engine::Text* text = ArenaRows::TextOf(name)) text->supportRichText(false);  // a player's name is plain text
  if (root->Find("Frame/Opponent")) TemplateViews::Bind(OpponentObject, root, "Frame/Opponent");
  // The resign screens are placed under this transform; the page's own root serves when the layout
  // has no separate parent for them.
  ResignParent = engine::Ref<engine::Transform>(root->Find("ResignParent") ? root->Find("ResignParent") : root);
  if (engine::Transform* frame = root->Find("Frame"))
    if (auto* transition = frame->gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(transition);
  // The handlers hold a Ref instead of the bare pointer, so a press that arrives after the page is
  // destroyed finds null and does nothing.
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  if (IUI_Button* b = FightOpponentBtn.Get())
    subscriptions_.emplace_back(FightOpponentBtn, b->OnPressed.Add([self](IUI_Button*) {
      CL_ArenaPvP_NextOpponent* p = self.Get();
      if (!p) return;
      if (CUI_Transition* transition = p->Transition.Get()) transition->Show(false, true);
      // Update checks this flag, so the countdown and the resign at the deadline stop as soon as
      // the fight button is pressed.
      p->_showing = false;
      p->StartCoroutine(p->PlayChallenge(p->_latestSeasonId, p->_nextMatchId));
    }));
  if (IUI_Button* b = ResignBtn.Get())
    subscriptions_.emplace_back(ResignBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_NextOpponent* p = self.Get()) p->DoResign();
    }));
}

engine::IEnumerator CL_ArenaPvP_NextOpponent::SetUp() {
  Bind();
  // The callback is installed before the formation's own SetUp is awaited, so it is in place by
  // the time a team can be chosen.
  if (auto* teams = dynamic_cast<CL_TeamFormationPage*>(TeamFormationPage.Get())) {
    // The formation hands the chosen team back here, which enters the match with it.
    engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
    teams->OnSelectTeamCallback = [self](int32_t teamIndex, const std::string&, int32_t,
                                         CL_TeamFormationPage::FriendSupportClass, std::function<void(bool)> done) {
      CL_ArenaPvP_NextOpponent* page = self.Get();
      CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
      // A stored friendly opponent decides the path. This branch reports success at once, before
      // the battle's data has loaded, whereas the ranked branch passes done on to EnterBattle,
      // which calls it with the real outcome.
      if (page && global && !page->_friendlyOpponentId.empty()) {
        global->StartCoroutine(FriendlyBattle(page->_friendlyOpponentId, teamIndex, page->_friendlyChapterStageId));
        if (done) done(true);
        return;
      }
      CPVPSeasonManager* manager = global ? CGlobalManager::PVPManager() : nullptr;
      auto season = manager && page ? manager->SeasonCache.Get(page->_latestSeasonId, true) : nullptr;
      // A ranked entry needs the page, a stored match and a cached season. If one of them is
      // missing the formation is told false, so it is not left waiting for an answer.
      if (!page || !global || !page->_nextMatch || !season) {
        if (done) done(false);
        return;
      }
      global->StartCoroutine(
          page->EnterBattle(page->_nextMatchId, season->ChapterStageId.value_or(""), teamIndex, std::move(done)));
    };
    co_yield teams->SetUp();
  }
  co_return;
}

// Url() decides which half appears, not the caller: under the formation's URL the Frame is
// switched off and the formation shown, otherwise the reverse. _showing is true only for the
// Frame, so the countdown does not run behind the formation.
void CL_ArenaPvP_NextOpponent::Show(bool show, bool animated) {
  Bind();
  const bool inFormation = CUI_URL::UrlSeparateFirst(Url()).first == CL_TeamFormationPage::URL;
  gameObject()->SetActive(show);
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show && !inFormation);
  if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Show(show && inFormation, animated);
  _showing = show && !inFormation;
}

void CL_ArenaPvP_NextOpponent::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The object is read below and handed on to the formation, so a missing one is replaced by an
  // empty one, and the reads then give their defaults.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // The flag is accepted as a boolean or as the text "true" or "True", since the parameters may
  // carry either form.
  const std::string friendly = cson->GetString("IsFriendlyBattle", "");
  const bool isFriendly = cson->GetBoolean("IsFriendlyBattle", false) || friendly == "true" || friendly == "True";
  // Emptied on each visit that is not friendly. A leftover id would make the formation's callback
  // send a ranked team into a friendly battle.
  _friendlyOpponentId = isFriendly ? cson->GetString("OpponentId", "") : std::string();
  if (first == CL_TeamFormationPage::URL && !_friendlyOpponentId.empty()) {
    Show(true, false);
    StartCoroutine(GoToFriendlyFormation(parent, rest, cson));
    return;
  }
  if (first == CL_TeamFormationPage::URL) {
    Show(true, cson->GetBoolean("Animated", false));
    if (CL_ArenaPvP_RankingPage* ranking = CL_ArenaPvP_RankingPage::Instance()) ranking->ShowBlock(true);
    if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
    if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
    return;
  }
  // The page shows once its opponent is there.
  Show(false, false);
  // Show(false) has just switched off both the object and its Frame. Only the object is switched
  // on again, so EnterPage starts on an active object while the previous opponent stays out of
  // sight.
  gameObject()->SetActive(true);
  StartCoroutine(EnterPage(cson->GetString("SeasonId", ""), cson->GetBoolean("Animated", false)));
}

engine::IEnumerator CL_ArenaPvP_NextOpponent::EnterPage(std::string seasonId, bool animated) {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  // A visit without a season id falls back to the latest season the manager knows; if there is
  // none, the id stays empty.
  if (seasonId.empty())
    if (CPVPSeasonManager* manager = CGlobalManager::PVPManager(); manager && manager->LatestSeasonId())
      seasonId = *manager->LatestSeasonId();
  _latestSeasonId = seasonId;
  // Cleared before loading, because a stored _nextMatch is what tells the end of this coroutine to
  // show the page. An old match left here would reappear after a failed load.
  _nextMatch.reset();
  _nextOpponent.reset();
  _nextMatchId = 0;
  co_yield SetOpponentPanel();
  // After a way back the lobby shows the previous page: this one stays hidden.
  if (self && self->_nextMatch) self->Show(true, animated);
}

// Asks for the current match first and requests a new opponent only when there is none or it has
// already started. Its result is the stored opponent and match; on a failure it goes back in the
// lobby instead of returning an error.
engine::IEnumerator CL_ArenaPvP_NextOpponent::SetOpponentPanel() {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  NextOpponentLoading loading;
  std::optional<PVP::Opponent> opponent;
  std::shared_ptr<PVP::Match> match;

  auto current = server->PVPSeason()->API_GetCurrentMatch();
  co_yield current->Request();
  if (!self) co_return;
  if (current->isError()) {
    NextOpponentGoBack(current->err);
    co_return;
  }
  // A reply naming no match counts as no current match.
  bool show = false;
  if (current->Respond && current->Respond->Match) {
    opponent = current->Respond->Opponent;
    match = current->Respond->Match;
    if (match->TimeEndLimitClient && NextOpponentSecondsUntil(match->TimeEndLimitClient) < 0 && !_resigning) {
      // Stored ahead of the usual place further down, since ResignFunc reads _nextMatchId as soon
      // as it starts and would otherwise resign match 0.
      _nextMatch = match;
      _nextMatchId = match->Id;
      StartResign();
    }
    // Only a match that has not begun can still be offered. One with a start time is passed over
    // and a new opponent is requested.
    show = !match->MatchRecord.TimeStart;
  }
  if (!show) {
    // The order matters: a defence must exist, then the player must accept the ticket, and only
    // then is an opponent requested. Stopping at either of the first two leaves the server without
    // a request for a new match.
    co_yield manager->LoadDefense();
    if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
    if (!manager->MyDefense()) {
      CLog::Debug("defense not set", "Arena");
      NextOpponentGoBack("DEFENSE_MUST_BE_SETUP_FIRST");
      co_return;
    }
    // Has three states: empty while the box is open, then true or false. Reading the inner value
    // is valid only after the wait below.
    auto answer = std::make_shared<std::optional<bool>>();
    co_yield CheckPVPTicket(answer);
    while (self && !answer->has_value()) co_yield nullptr;
    if (!self) co_return;
    if (!**answer) {
      CLog::Debug("failed CheckPVPTicket", "Arena");
      NextOpponentGoBack("");
      co_return;
    }
    auto next = server->PVPSeason()->API_GetNextOpponent();
    co_yield next->Request();
    if (!self) co_return;
    if (next->isError()) {
      NextOpponentGoBack(next->err);
      co_return;
    }
    // Drops what the first reply left, such as a match already started, so that an empty second
    // reply ends in the error below rather than showing the old match.
    opponent.reset();
    match.reset();
    if (next->Respond) {
      opponent = next->Respond->Opponent;
      match = next->Respond->Match;
    }
  }
  if (!opponent || !match) {
    CLog::Error(!opponent ? "opponent == null" : "match == null", "Arena");
    NextOpponentGoBack("");
    co_return;
  }
  _nextOpponent = opponent;
  _nextMatch = match;
  _nextMatchId = match->Id;
  // The name is settled in steps: the name in the reply, then the NPC's own name for an NPC, or
  // the cached account's name for a player. If the user data cannot be loaded, only a warning is
  // logged and the name from the reply stays.
  _opponentName = opponent->User ? opponent->User->name : std::string();
  if (match->DefenseIsNpc && opponent->Defense.Param.Npc.Name) _opponentName = *opponent->Defense.Param.Npc.Name;
  if (!match->DefenseIsNpc && match->DefenseUserId) {
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    if (auto users = player ? player->UserList() : nullptr) {
      std::vector<std::string> ids{*match->DefenseUserId};
      std::function<void(const std::string&)> onError = [](const std::string& err) {
        CLog::Warn("The opponent's public data did not come: " + err, "Arena");
      };
      co_yield users->LoadUsers(std::move(ids), std::move(onError));
      if (!self) co_return;
      if (auto user = users->GetUserInCache(*match->DefenseUserId, false); user && user->AccountInfo)
        _opponentName = user->AccountInfo->PlayerName();
    }
  }
  CLog::Info("OpponentId: " + opponent->Defense.UserId.value_or("") + " OpponentName: " + _opponentName, "Arena");
  ShowOpponent();
}

// Dereferences both _nextOpponent and _nextMatch, so it may run only after SetOpponentPanel has
// stored them.
void CL_ArenaPvP_NextOpponent::ShowOpponent() {
  if (CL_ArenaPvP_OpponentObject* card = OpponentObject.Get()) card->Setup(*_nextOpponent);
  WriteCountdown();
  std::string units;
  for (const auto& unit : _nextMatch->DefenseHouse.Units) units += (units.empty() ? "" : ", ") + unit.UnitId.value_or("?");
  SayNext("next opponent " + _nextMatch->DefenseUserId.value_or("?") + " (" + _opponentName + ") defends with " + units +
          " and " + _nextMatch->DefenseHouse.StrongHold.Id.value_or("?") + ": match " + std::to_string(_nextMatchId) +
          ", " + CountdownText() + " left");
}

// Only asks for consent: nothing here deducts a ticket or compares the number held with the price.
// Each way out stores an answer, because SetOpponentPanel keeps waiting until there is one.
engine::IEnumerator CL_ArenaPvP_NextOpponent::CheckPVPTicket(std::shared_ptr<std::optional<bool>> answer) {
  const int32_t allowance = DailyFreeTickets();
  const CPlayerInfo::CInventory& inventory = CPlayerInfo::CurrentInventory();
  using Inv = CPlayerInfo::CInventory;
  auto flag = inventory.GetAItemByItemId(kDailyPvpFlag, Inv::EItemType::flag, Inv::EInventoryType::DAILY);
  auto paid = inventory.GetAItemByItemId(kPaidPvpTicketPrefix + _latestSeasonId, Inv::EItemType::item,
                                         Inv::EInventoryType::REGULAR);
  // A missing flag stays distinct from a count of 0 but leads to the same free ticket, while a
  // missing paid ticket simply counts as 0 held.
  const TicketCost cost = TicketCostFor(flag ? std::optional<int32_t>(flag->Quantity) : std::nullopt, allowance,
                                        paid ? paid->Quantity : 0, _latestSeasonId);
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) {
    *answer = false;
    co_return;
  }
  // Shared with the callback, so a late press can still write here even if this coroutine has been
  // dropped.
  auto heard = std::make_shared<std::optional<bool>>();
  CUI_CostBox* box = ui->CostBox(
      CLocalizationManager::GetString(cost.messageId), {cost.line},
      [heard](CUI_CostBox* b, CUI_CostBox::Result r, int32_t) {
        if (b) b->Dismiss();
        *heard = r == CUI_CostBox::Result::YES;
      },
      1, CLocalizationManager::GetString("Lobby.StageSelect.ItemConsumeConfirm"));
  // Without a box no callback would ever come, so the wait is skipped and the answer is a refusal.
  if (!box) {
    *answer = false;
    co_return;
  }
  SayNext("the ticket box asks for " + cost.line.itemId + " (" + std::to_string(cost.line.possession) + " held)");
  while (!heard->has_value()) co_yield nullptr;
  *answer = **heard;
}

engine::IEnumerator CL_ArenaPvP_NextOpponent::PlayChallenge(std::string seasonId, int64_t matchId) {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!manager) co_return;
  co_yield manager->SeasonCache.LoadAll();
  if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
  // The season is looked up after the load, not before, so the status tested is the one the cache
  // holds at that point. Anything but Running stops the challenge with an error box.
  auto season = manager->SeasonCache.Get(seasonId, false);
  if (!season || season->Status != PVP::Status::Running) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    co_return;
  }
  // The match may have been replaced or resigned during the load. A press made for match 12 ends
  // here if the page now holds 13, or 0 after a resign.
  if (!_nextMatch || _nextMatchId != matchId) co_return;
  auto cson = std::make_shared<CSON>();
  cson->SetString("LevelId", season->LevelId.value_or(""));
  cson->SetString("ChapterStageId", season->ChapterStageId.value_or(""));
  cson->SetBoolean("Animated", true);
  cson->SetBoolean("PracticeMode", false);
  cson->SetString("GameMode", "PVP");
  cson->SetBoolean("ShowFriendButton", false);
  GoToSubPage(CL_TeamFormationPage::URL, cson);
  // The opponent's pictures and whatever the page left behind are not needed in the formation.
  engine::Resources::UnloadUnusedAssets();
}

// Takes the match, stage and team as arguments instead of reading the page's fields, because the
// global manager runs it and the page may change or go while the entry is being answered.
engine::IEnumerator CL_ArenaPvP_NextOpponent::EnterBattle(int64_t matchId, std::string chapterStageId, int32_t teamIndex,
                                                          std::function<void(bool)> done) {
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, true);
  auto arena = CSON::New();
  arena->SetLong("MatchId", matchId);
  arena->SetBoolean("PracticeMode", false);
  auto param = CSON::New();
  param->SetObject("ArenaPVP", arena);
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager()) manager->EnteredBattle = true;
  CL_StageSelect_StageEntry::EnterWithUIParam entry;
  entry.TeamIndex = teamIndex;
  entry.ChapterStageId = chapterStageId;
  entry.Param = param;
  entry.ArenaEntry = true;
  // The coroutine polls this until the entry's callback fills it; shared ownership lets that
  // callback arrive at any time.
  auto answer = std::make_shared<std::optional<bool>>();
  CL_StageSelect_StageEntry::EnterStageWithUI(entry, [answer](bool ok) { *answer = ok; });
  while (!answer->has_value()) co_yield nullptr;
  // An accepted entry removes at most two history entries and stops at the first one that is not
  // under this page's URL, so entries of other pages survive. A refused entry brings the hidden
  // team page back for another try.
  if (**answer) {
    SayNext("match " + std::to_string(matchId) + " entered on " + chapterStageId + " with team " + std::to_string(teamIndex));
    // The lobby comes back to the ranking page: the team formation's and this page's entries go.
    if (auto* history = CLobbyManager::History())
      for (int i = 0; i < 2 && !history->Urls.empty() && history->CurrentUrl().IsSubPageOf(URL); ++i) history->RemoveLast();
  } else if (CTeamSelectPage* view = CTeamSelectPage::Instance()) {
    view->Show(true, true);
  }
  if (done) done(**answer);
}

// The button's path, which asks first and goes on only after YES. The deadline calls StartResign
// directly, without a question.
void CL_ArenaPvP_NextOpponent::DoResign() {
  if (_resigning || !_nextMatch) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  ui->MessageBox(CLocalizationManager::GetString("Lobby.ArenaPvP.ConfirmResign"), CUI_MessageBox::MessageBoxType::YES_NO,
                 [self](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   if (CL_ArenaPvP_NextOpponent* page = self.Get(); page && result == CUI_MessageBox::Result::YES)
                     page->StartResign();
                 });
}

void CL_ArenaPvP_NextOpponent::StartResign() {
  // The question may still be open when the deadline starts a resign of its own; a late YES then
  // ends here.
  if (_resigning) return;
  // Raised before the coroutine starts, so no second press or Update can slip in between. It is
  // lowered again at once if there is no global manager to run the resign.
  _resigning = true;
  if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
    global->StartCoroutine(ResignFunc());
  else
    _resigning = false;
}

// One resign at a time: the flag is cleared whatever the outcome, and only a resign the server
// took leaves the page.
engine::IEnumerator CL_ArenaPvP_NextOpponent::ResignFunc() {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  auto answer = std::make_shared<std::optional<bool>>();
  // Named before it is yielded: a callback that owns what it captures, built inside a yield's
  // operand, is destroyed once too often by the compiler, and its captures with it.
  auto resign = Resign(_nextMatchId, [answer](bool ok) { *answer = ok; });
  co_yield resign;
  if (!self) co_return;
  // An answer that was never given counts as a failure, so the page stays. The flag is lowered
  // after _DoResign, which keeps the guard up while the page is being left.
  if (answer->value_or(false)) self->_DoResign();
  self->_resigning = false;
}

namespace {

// The lobby's own controls leave while the resign's screens are up, and come back after.
void ShowLobbyControls(bool show) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    top->ShowBar(show, true);
    top->Show(show, true);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(show, true);
}

}  // namespace

// The match is reported as a free skip of the season's arena stage; the server ends it as lost and
// answers with the scores and whatever it granted, which the two screens then show.
engine::IEnumerator CL_ArenaPvP_NextOpponent::Resign(int64_t matchId, std::function<void(bool)> answer) {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  auto season = manager ? manager->SeasonCache.Get(_latestSeasonId, true) : nullptr;
  const std::shared_ptr<PVP::Match> match = manager ? manager->CurrentMatch() : nullptr;
  if (!season || !match) {
    answer(false);
    co_return;
  }
  // The medal and the experience are read before the request, because they are the "before" half
  // of the result screens and may have changed once the reply is in.
  std::optional<PVP::PvpMedal> medalBefore;
  if (manager->MyRank()) medalBefore = manager->MyRank()->Medal;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const int32_t expBefore = player && player->AccountInfo() ? player->AccountInfo()->PlayerExp() : 0;
  auto skip = server->Stage()->API_SkipStage2();
  {
    // The inner scope ends the loading box as soon as the reply arrives, so it does not lie over
    // the result screens.
    NextOpponentLoading loading;
    CGameServer::CStage::CAPI_SkipStage2::RequestParam param;
    param.LevelId = season->LevelId.value_or("");
    param.ChapterStageId = season->ChapterStageId.value_or("");
    param.SkipType = CGameServer::CStage::ESkipType::FREE;
    param.Count = 1;
    param.Param = std::make_shared<CSON>();
    auto arena = std::make_shared<CSON>();
    arena->SetLong("MatchId", matchId);
    arena->SetBoolean("PracticeMode", false);
    param.Param->SetObject("ArenaPVP", arena);
    co_yield skip->Request(std::move(param));
  }
  if (!self) co_return;
  // A refused resign shows the error and answers false, so the match and the page stay as they
  // were.
  if (skip->isError()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(skip->err);
    answer(false);
    co_return;
  }
  SayNext("match " + std::to_string(matchId) + " resigned");
  player = CGlobalManager::PlayerInfo();
  const std::string selfId = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  // If the account is no longer available, the earlier value is used and the screen shows no gain.
  const int32_t expAfter = player && player->AccountInfo() ? player->AccountInfo()->PlayerExp() : expBefore;
  ResignScreens screens =
      ResignScreensFor(*match, skip->Respond ? &*skip->Respond : nullptr, selfId, medalBefore, expBefore, expAfter);
  // The manager's own rank is replaced by the data in the reply, so later readers of MyRank see
  // the score after the loss.
  if (screens.selfPvpData)
    if (CPVPSeasonManager* now = CGlobalManager::PVPManager()) now->MyRank(screens.selfPvpData);
  // Logged before PlayResign, because the result and reward are moved into it and must not be read
  // afterwards.
  SayNext("the resign's result: " + screens.result.result + " against " + std::to_string(screens.result.defenderTeamData.size()) +
          " defender(s), score " + std::to_string(screens.reward.oldScore) + " to " + std::to_string(screens.reward.newScore) +
          ", " + std::to_string(screens.reward.rewardList.size()) + " reward(s)");
  ShowLobbyControls(false);
  auto play = CB_PvPResultScreen::PlayResign(self->ResignParent, std::move(screens.result), std::move(screens.reward));
  co_yield play;
  ShowLobbyControls(true);
  // Answered only once the screens have finished, so ResignFunc does not leave the page underneath
  // them.
  answer(true);
}

void CL_ArenaPvP_NextOpponent::_DoResign() {
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager()) manager->EnteredBattle = true;
  if (CUI_Transition* transition = Transition.Get()) transition->Show(false, true);
  _showing = false;
  // The match is dropped before the way back: with _nextMatch empty, Update and DoResign do
  // nothing, and a challenge still loading fails its match test.
  _nextOpponent.reset();
  _nextMatchId = 0;
  _nextMatch.reset();
  Show(false, true);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

std::string CL_ArenaPvP_NextOpponent::CountdownText() const {
  // No match gives an empty text. A match without a deadline is written as a countdown of 0
  // seconds.
  return _nextMatch ? ArenaRows::Countdown(NextOpponentSecondsUntil(_nextMatch->TimeEndLimitClient)) : std::string();
}

void CL_ArenaPvP_NextOpponent::WriteCountdown() { ArenaRows::SetText(transform(), "Frame/Countdown", CountdownText()); }

void CL_ArenaPvP_NextOpponent::Update() {
  // Works on every 15th frame, about four times a second at 60 frames, which is enough for a
  // display in seconds.
  if (!_nextMatch || !_showing || engine::Time::frameCount() % 15 != 0) return;
  if (!_nextMatch->TimeEndLimitClient) return;
  WriteCountdown();
  // At the deadline the match is resigned without asking. Later passes see _resigning and do not
  // start it again.
  if (NextOpponentSecondsUntil(_nextMatch->TimeEndLimitClient) < 0 && !_resigning) StartResign();
}

// Builds both screens from its arguments alone and reads no page state. It begins with a plain
// loss and equal medals, then lets the reply overwrite what it knows, so a missing reply still
// gives a usable result without rewards.
CL_ArenaPvP_NextOpponent::ResignScreens CL_ArenaPvP_NextOpponent::ResignScreensFor(
    const PVP::Match& match, const CGameServer::CStage::CAPI_SkipStage2::APIRespond* reply, const std::string& selfId,
    std::optional<PVP::PvpMedal> medalBefore, int32_t expBefore, int32_t expAfter) {
  ResignScreens out;
  auto& result = out.result;
  result.result = "Lose";
  result.attackerId = selfId;
  result.medalBefore = medalBefore;
  result.tick = 60;
  for (const auto& unit : match.DefenseHouse.Units) result.defenderTeamData.push_back({unit.UnitId.value_or(""), true});
  result.defenderId = match.DefenseUserId.value_or("");
  result.defenderIsNpc = match.DefenseIsNpc;
  // Set for an NPC only, whose name and title come with its defence; for a player it stays empty.
  if (match.DefenseIsNpc)
    result.opponentParam = CB_FieldBuff_ArenaPVP::OpponentParam{match.DefenseHouse.Param.Npc.Name.value_or(""),
                                                                match.DefenseHouse.Param.Npc.Title.value_or("")};
  auto& reward = out.reward;
  reward.medalBefore = medalBefore;
  // Starts equal to the earlier medal and changes only if the player's data in the reply can be
  // read, so unreadable data shows no change of medal.
  reward.medalAfter = medalBefore;
  reward.playerExpBefore = expBefore;
  reward.playerExpAfter = expAfter;
  if (!reply) return out;
  // Only the first field buff result is looked at, and only if it has an arena part; otherwise the
  // scores keep their initial values.
  if (!reply->fieldBuffResult.empty() && reply->fieldBuffResult.front().ArenaPVP) {
    const auto& arena = *reply->fieldBuffResult.front().ArenaPVP;
    reward.oldScore = arena.oldScore;
    reward.newScore = arena.newScore;
    if (!arena.selfPvpData.empty())
      if (auto own = PVP::ReadReply<PVP::PvpPlayerData>(arena.selfPvpData, nullptr)) {
        out.selfPvpData = std::make_shared<PVP::PvpPlayerData>(std::move(*own));
        reward.medalAfter = out.selfPvpData->Medal;
      }
  }
  for (const auto& item : reply->items) {
    CBR_RewardItem::RewardItemData entry;
    if (item.type == "item") {
      entry.itemId = item.itemId;
    } else if (item.type == "unit") {
      entry.unitId = item.itemId;
    } else {
      // Other kinds are left out of the rewards. A reply with an "item", a "unit" and a "flag"
      // gives two entries.
      continue;
    }
    entry.count = item.quantity;
    reward.rewardList.push_back(std::move(entry));
  }
  return out;
}

engine::IEnumerator CL_ArenaPvP_NextOpponent::GoToFriendlyFormation(std::string parent, std::string rest,
                                                                     std::shared_ptr<CSON> cson) {
  engine::Ref<CL_ArenaPvP_NextOpponent> self(this);
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!manager) co_return;
  auto seasons = manager->LoadAllSeasons();
  co_yield seasons;
  if (!self || !(manager = CGlobalManager::PVPManager())) co_return;
  // The stage comes from the latest season if it is cached, then from the defaults in the
  // settings, then from the built-in id. A season that lacks an id gives an empty string and does
  // not fall through to the next source.
  auto season = manager->LatestSeasonId() ? manager->SeasonCache.Get(*manager->LatestSeasonId(), false) : nullptr;
  std::string levelId = "_Stage_ArenaPVP_01", chapterStageId = "_Stage_ArenaPVP_01";
  if (season) {
    levelId = season->LevelId.value_or("");
    chapterStageId = season->ChapterStageId.value_or("");
  } else if (auto setting = CGameSetting::Get(); setting && setting->GameConstant) {
    if (auto pvp = setting->GameConstant->GetObject("PVP")) {
      levelId = pvp->GetString("DefaultLevelId", levelId);
      chapterStageId = pvp->GetString("DefaultChapterStageId", chapterStageId);
    }
  }
  // Kept on the page because the formation's callback passes it to FriendlyBattle later, when
  // these parameters are no longer at hand.
  self->_friendlyChapterStageId = chapterStageId;
  cson->SetString("LevelId", levelId);
  cson->SetString("ChapterStageId", chapterStageId);
  cson->SetBoolean("Animated", true);
  // Marks the friendly formation as practice; the ranked path in PlayChallenge sets the same key
  // to false.
  cson->SetBoolean("PracticeMode", true);
  cson->SetString("GameMode", "PVP");
  cson->SetBoolean("ShowFriendButton", false);
  SayNext("a friendly battle against " + self->_friendlyOpponentId + " on " + chapterStageId);
  self->Show(true, false);
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  if (CLobbyPageBase* formation = self->TeamFormationPage.Get())
    formation->Go(CUI_URL::CombineUrl(parent, CL_TeamFormationPage::URL), rest, cson);
}

// Writes the opponent's defence out as the "ArenaPVP" object of the stage entry, since a friendly
// battle has no match id to name. The keys are spelled out by hand and do not all match the
// fields: BreakLevel, for example, is written as "LevelBreak".
std::shared_ptr<CSON> CL_ArenaPvP_NextOpponent::FriendlyBattleParam(const PVP::ConcreteDefenseHouse& house,
                                                                    const std::string& opponentId,
                                                                    int32_t opponentLevel) {
  using Json = nlohmann::ordered_json;
  Json units = Json::array();
  for (const auto& unit : house.Units) {
    Json cards = Json::array();
    for (const auto& card : unit.Cards) {
      // A skill card carries only its type, a weapon card also its action and, if set, its
      // quality. Cards of another type are left out, so the list can be shorter than the unit's
      // own.
      if (card.Type == PVP::CardType::Skill) {
        cards.push_back({{"Type", "SKILL"}});
      } else if (card.Type == PVP::CardType::Weapon) {
        Json c{{"Type", "WEAPON"}, {"ActionId", card.ActionId.value_or("")}};
        if (card.Quality) c["Quality"] = *card.Quality;
        cards.push_back(std::move(c));
      }
    }
    units.push_back({{"Id", unit.UnitId.value_or("")},
                     {"Level", unit.UnitLevel},
                     {"SkillLevel", unit.SkillLevel},
                     {"Passive1Level", unit.Passive1Level},
                     {"Passive2Level", unit.Passive2Level},
                     {"LevelBreak", unit.BreakLevel},
                     {"DefenseLevel", unit.DefenseLevel},
                     {"ExtraStarLevel", unit.ExtraStarLevel},
                     {"XOffset", unit.XOffset},
                     {"YOffset", unit.YOffset},
                     {"AccessoryIds", unit.AccessoryIds},
                     {"Cards", std::move(cards)}});
  }
  // Stays an empty object when the defence has no stronghold. Otherwise its level is the
  // opponent's player level: at level 30 it is written with "Level" 30.
  Json strongHold = Json::object();
  if (house.StrongHold.Id && !house.StrongHold.Id->empty())
    strongHold = {{"Id", *house.StrongHold.Id}, {"Level", opponentLevel}};
  Json arena{{"Units", std::move(units)},
             {"StrongHold", std::move(strongHold)},
             {"OpponentId", opponentId},
             {"IsNpc", false},
             {"PracticeMode", true}};
  return CSON::FromJSON(Json{{"ArenaPVP", std::move(arena)}});
}

// Needs no page: the opponent, team and stage come as arguments, so it can go on after the page
// has closed. It ends early, without a message to the player, if the defence or the player data
// cannot be had.
engine::IEnumerator CL_ArenaPvP_NextOpponent::FriendlyBattle(std::string opponentId, int32_t teamIndex,
                                                             std::string chapterStageId) {
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!manager || opponentId.empty()) co_return;
  auto load = manager->DefenseHouseCache.Load(std::vector<std::string>{opponentId}, false);
  co_yield load;
  if (!(manager = CGlobalManager::PVPManager())) co_return;
  auto house = manager->DefenseHouseCache.Get(opponentId, false);
  if (!house) {
    CLog::Warn("No defence of " + opponentId + " for a friendly battle", "Arena");
    co_return;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  if (!users) co_return;
  // The outer optional tells "no answer yet" from "answered with no user", which a null pointer
  // alone could not.
  auto answer = std::make_shared<std::optional<std::shared_ptr<CPlayerInfo::CUserList::CFriendUserData>>>();
  users->GetUser(opponentId, [answer](const std::string&, const std::shared_ptr<CPlayerInfo::CUserList::CFriendUserData>& user) {
    *answer = user;
  }, false);
  // The user list answers every caller; a wait without an answer ends with the scene's tasks.
  for (int frames = 0; !answer->has_value() && frames < 600; ++frames) co_yield nullptr;
  // Reached after an answer or after 600 frames, about ten seconds at 60 frames. Running out of
  // time and an empty user are treated alike.
  if (!answer->has_value() || !**answer) {
    CLog::Warn("No player data of " + opponentId + " for a friendly battle", "Arena");
    co_return;
  }
  const auto& user = **answer;
  // Used as the stronghold's level in the battle parameters; an opponent without account data
  // counts as level 1.
  const int32_t level = user->AccountInfo ? user->AccountInfo->PlayerLevel() : 1;
  CL_StageSelect_StageEntry::EnterWithUIParam entry;
  entry.TeamIndex = teamIndex;
  entry.ChapterStageId = chapterStageId;
  entry.Param = FriendlyBattleParam(*house, opponentId, level);
  entry.ArenaEntry = true;
  // Set here and not in EnterBattle, which sets apart a friendly entry from a ranked one; both are
  // marked as arena entries.
  entry.TrialMode = true;
  SayNext("a friendly battle against " + opponentId + "'s defence of " + std::to_string(house->Units.size()) +
          " unit(s) with team " + std::to_string(teamIndex));
  // The task ends with the request: what follows belongs to the battle, and the answer changes
  // nothing here.
  CL_StageSelect_StageEntry::EnterStageWithUI(entry, [](bool ok) {
    CLog::Info(std::string("Arena: the friendly battle's entry ") + (ok ? "began" : "was refused"), "Arena");
  });
}
