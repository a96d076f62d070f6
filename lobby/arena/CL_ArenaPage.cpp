#include "lobby/arena/CL_ArenaPage.h"

#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPage);

engine::Ref<CL_ArenaPage> CL_ArenaPage::_instance;

namespace {

std::string Text(const char* key) { return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Arena", key}); }

void Say(const std::string& line) { CLog::Info("Arena: " + line, "Arena"); }

std::string DayText(PVP::Instant at) {
  const auto day = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(at)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}

}  // namespace

engine::IEnumerator CL_ArenaPage::PreSetUp() { co_return; }

void CL_ArenaPage::Awake() { _instance = engine::Ref<CL_ArenaPage>(this); }

void CL_ArenaPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (_instance.Get() == this) _instance = {};
}

void CL_ArenaPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(SeasonLabel, root, "Frame/Season");
  TemplateViews::Bind(RankLabel, root, "Frame/Rank");
  TemplateViews::Bind(OpponentLabel, root, "Frame/Opponent/Name");
  TemplateViews::Bind(OpponentTeamLabel, root, "Frame/Opponent/Team");
  if (!FightOpponentBtn && root->Find("Frame/Fight"))
    FightOpponentBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Fight"));
  if (!TeamFormationPage)
    if (engine::Transform* t = root->Find("TeamFormation"))
      TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
  engine::Ref<CL_ArenaPage> self(this);
  if (IUI_Button* b = FightOpponentBtn.Get())
    subscriptions_.emplace_back(FightOpponentBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPage* p = self.Get()) p->PlayChallenge();
    }));
}

engine::IEnumerator CL_ArenaPage::SetUp() {
  Bind();
  if (auto* teams = dynamic_cast<CL_TeamFormationPage*>(TeamFormationPage.Get())) {
    // The formation hands the chosen team back here, which enters the match with it.
    engine::Ref<CL_ArenaPage> self(this);
    teams->OnSelectTeamCallback = [self](int32_t teamIndex, const std::string&, int32_t, CL_TeamFormationPage::FriendSupportClass,
                                         std::function<void(bool)> done) {
      CL_ArenaPage* page = self.Get();
      CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
      if (!page || !global || !page->_nextMatch || !page->_latestSeason) {
        if (done) done(false);
        return;
      }
      global->StartCoroutine(page->EnterBattle(page->_nextMatch->Id, page->_latestSeason->ChapterStageId.value_or(""), teamIndex,
                                               std::move(done)));
    };
    co_yield teams->SetUp();
  }
  co_return;
}

void CL_ArenaPage::Show(bool show, bool animated) {
  Bind();
  const bool inFormation = CUI_URL::UrlSeparateFirst(Url()).first == CL_TeamFormationPage::URL;
  gameObject()->SetActive(show);
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show && !inFormation);
  if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Show(show && inFormation, animated);
}

void CL_ArenaPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == CL_TeamFormationPage::URL) {
    Show(true, cson->GetBoolean("Animated", false));
    if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
    return;
  }
  Show(true, cson->GetBoolean("Animated", false));
  if (!loading_) StartCoroutine(LoadArena());
}

engine::IEnumerator CL_ArenaPage::LoadArena() {
  loading_ = true;
  loaded_ = false;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CGameServer::CPVPSeason* pvp = server ? server->PVPSeason() : nullptr;
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!pvp) {
    CLog::Error("The arena has no game server to ask", "Arena");
    loading_ = false;
    co_return;
  }
  auto fail = [&](const std::string& err) {
    if (ui) ui->MessageBoxErrorCode(err);
    loading_ = false;
  };

  // The season: the first current one the server names.
  auto seasons = pvp->API_FetchPVPSeason();
  co_yield seasons->Request();
  if (seasons->isError() || !seasons->Respond) {
    fail(seasons->isError() ? seasons->err : std::string("ERROR_PVP_SEASON_NOT_FOUND"));
    co_return;
  }
  _latestSeason.reset();
  for (const std::string& id : seasons->Respond->CurrentSeasonIds)
    for (const auto& season : seasons->Respond->SeasonData)
      if (!_latestSeason && season.SeasonId == id) _latestSeason = season;
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!_latestSeason) {
    CLog::Error("Failed to load current pvp season!", "Arena");
    fail("ERROR_PVP_SEASON_NOT_FOUND");
    co_return;
  }
  if (manager) manager->LatestSeasonId(_latestSeason->SeasonId);
  const std::string seasonId = _latestSeason->SeasonId.value_or("");

  // The player's own standing.
  PVP::FetchScoreParam query;
  query.SeasonId = seasonId;
  query.Query = PVP::QueryType::Self;
  query.Count = 1;
  query.FetchData = true;
  auto score = pvp->API_FetchScore();
  co_yield score->Request(query);
  if (score->isError()) {
    fail(score->err);
    co_return;
  }
  _myRecord.reset();
  _total = score->Respond ? score->Respond->Total : 0;
  if (score->Respond && !score->Respond->Data.empty()) _myRecord = score->Respond->Data.front();

  // The opponent: the running match, or the next one the server makes.
  auto next = pvp->API_GetNextOpponent();
  co_yield next->Request();
  if (next->isError()) {
    fail(next->err);
    co_return;
  }
  _nextOpponent.reset();
  _nextMatch.reset();
  _opponentName.reset();
  if (next->Respond) {
    _nextOpponent = next->Respond->Opponent;
    _nextMatch = next->Respond->Match;
  }
  if (_nextMatch && _nextMatch->DefenseUserId && !_nextMatch->DefenseIsNpc) {
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    if (auto users = player ? player->UserList() : nullptr) {
      std::vector<std::string> ids{*_nextMatch->DefenseUserId};
      std::function<void(const std::string&)> onError = [](const std::string& err) {
        CLog::Warn("The opponent's public data did not come: " + err, "Arena");
      };
      engine::IEnumerator load = users->LoadUsers(std::move(ids), std::move(onError));
      co_yield load;
      if (auto user = users->GetUserInCache(*_nextMatch->DefenseUserId, false); user && user->AccountInfo)
        _opponentName = user->AccountInfo->PlayerName();
    }
  } else if (_nextMatch && _nextMatch->DefenseHouse.Param.Npc.Name) {
    _opponentName = _nextMatch->DefenseHouse.Param.Npc.Name;
  }
  loaded_ = true;
  loading_ = false;
  Refresh();
}

void CL_ArenaPage::Refresh() {
  if (_latestSeason) {
    const std::string round = _latestSeason->Param ? std::to_string(_latestSeason->Param->GetInt("round", 0))
                                                   : _latestSeason->SeasonId.value_or("");
    SetText(SeasonLabel, CompositeFormat::Format(Text("Season"), round, DayText(_latestSeason->TimeEnd)));
  }
  const double myScore = _myRecord ? _myRecord->Score : 0.0;
  if (_myRecord && _myRecord->Rank > 0)
    SetText(RankLabel, CompositeFormat::Format(Text("Rank"), _myRecord->Rank, _total, myScore));
  else
    SetText(RankLabel, CompositeFormat::Format(Text("Unranked"), myScore));
  std::string team;
  if (_nextMatch)
    for (const auto& unit : _nextMatch->DefenseHouse.Units)
      team += (team.empty() ? "" : ", ") + CB_Database_UnitData::GetUnitName(unit.UnitId.value_or(""));
  if (_nextMatch) {
    const double score = _nextOpponent ? _nextOpponent->Record.Score : 0.0;
    SetText(OpponentLabel, CompositeFormat::Format(Text("Opponent"), _opponentName.value_or("--"), score));
    SetText(OpponentTeamLabel, CompositeFormat::Format(Text("OpponentTeam"), team));
  } else {
    SetText(OpponentLabel, Text("NoOpponent"));
    SetText(OpponentTeamLabel, "");
  }
  if (IUI_Button* b = FightOpponentBtn.Get()) {
    b->gameObject()->SetActive(static_cast<bool>(_nextMatch));
    if (engine::Transform* label = b->transform()->Find("Text"))
      if (auto* t = label->gameObject()->GetComponent<engine::Text>()) t->text(Text("Fight"));
  }
  Say("season " + (_latestSeason ? _latestSeason->SeasonId.value_or("?") : std::string("none")) + ", rank " +
      (_myRecord && _myRecord->Rank > 0 ? std::to_string(_myRecord->Rank) : std::string("none")) + ", opponent " +
      (_nextMatch ? _opponentName.value_or("--") + " defending with " + team : std::string("none")));
}

void CL_ArenaPage::PlayChallenge() {
  if (!_latestSeason || _latestSeason->Status != PVP::Status::Running) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    return;
  }
  if (!_nextMatch) return;
  auto cson = std::make_shared<CSON>();
  cson->SetString("LevelId", _latestSeason->LevelId.value_or(""));
  cson->SetString("ChapterStageId", _latestSeason->ChapterStageId.value_or(""));
  cson->SetBoolean("Animated", true);
  cson->SetBoolean("PracticeMode", false);
  cson->SetString("GameMode", "PVP");
  cson->SetBoolean("ShowFriendButton", false);
  GoToSubPage(CL_TeamFormationPage::URL, cson);
}

std::shared_ptr<CSON> CL_ArenaPage::StageParam(int64_t matchId) {
  auto arena = CSON::New();
  arena->SetLong("MatchId", matchId);
  arena->SetBoolean("PracticeMode", false);
  auto param = CSON::New();
  param->SetObject("ArenaPVP", arena);
  return param;
}

engine::IEnumerator CL_ArenaPage::EnterBattle(int64_t matchId, std::string chapterStageId, int32_t teamIndex,
                                              std::function<void(bool)> done) {
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, true);
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager()) manager->EnteredBattle = true;
  CL_StageSelect_StageEntry::EnterWithUIParam param;
  param.TeamIndex = teamIndex;
  param.ChapterStageId = chapterStageId;
  param.Param = StageParam(matchId);
  param.ArenaEntry = true;
  auto answer = std::make_shared<std::optional<bool>>();
  CL_StageSelect_StageEntry::EnterStageWithUI(param, [answer](bool ok) { *answer = ok; });
  while (!answer->has_value()) co_yield nullptr;
  if (**answer) {
    Say("match " + std::to_string(matchId) + " entered on " + chapterStageId + " with team " + std::to_string(teamIndex));
    // The lobby comes back to the arena itself, not to its team formation.
    if (auto* history = CLobbyManager::History())
      while (!history->Urls.empty() && history->CurrentUrl().IsSubPageOf(CL_TeamFormationPage::URL)) history->RemoveLast();
  } else if (CTeamSelectPage* view = CTeamSelectPage::Instance()) {
    view->Show(true, true);
  }
  if (done) done(**answer);
}
