#include "lobby/arena/CL_ArenaPvP_RankingPage.h"

#include "lobby/arena/CL_ArenaPvP_MatchHistoryObject.h"
#include "lobby/arena/CL_ArenaPvE_SubPanel.h"
#include "lobby/arena/CL_ArenaPvP_RewardObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvP_BattlePass.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_RankingPage);

engine::Ref<CL_ArenaPvP_RankingPage> CL_ArenaPvP_RankingPage::_instance;

namespace {

std::string RankingText(const char* key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "ArenaPvP", key});
}

std::string RankingDay(PVP::Instant at) {
  const auto day = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(at)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

// A medal tier as the page names it: the tier's name and level.
std::string RankingMedalText(const std::string& name, int32_t level) {
  if (name.empty()) return "--";
  return CUI_PvpMedal::TierName(name, level);
}

// The player's guild, which the boards' keys carry also for the players' board.
int64_t RankingGuildId() {
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  return player && player->AccountInfo() ? player->AccountInfo()->Guild : 0;
}

}  // namespace

void CL_ArenaPvP_RankingPage::Awake() {
  _instance = engine::Ref<CL_ArenaPvP_RankingPage>(this);
  Bind();
}

void CL_ArenaPvP_RankingPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (_instance.Get() == this) _instance = {};
}

void CL_ArenaPvP_RankingPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(Block, root, "Block");
  if (engine::Transform* t = root->Find(CL_ArenaPvP_NextOpponent::URL))
    NextOpponentPage = engine::Ref<CL_ArenaPvP_NextOpponent>(t->gameObject()->GetComponent<CL_ArenaPvP_NextOpponent>());
  if (engine::Transform* t = root->Find(CL_ArenaPvP_FieldFormation::URL))
    FieldFormationPage =
        engine::Ref<CL_ArenaPvP_FieldFormation>(t->gameObject()->GetComponent<CL_ArenaPvP_FieldFormation>());
  if (engine::Transform* t = root->Find(CL_ArenaPvP_TopLeaderBoard::URL))
    LeaderBoardPage =
        engine::Ref<CL_ArenaPvP_TopLeaderBoard>(t->gameObject()->GetComponent<CL_ArenaPvP_TopLeaderBoard>());
  if (engine::Transform* t = root->Find(CL_ArenaPvP_BattlePass::URL))
    BattlePassPage = engine::Ref<CL_ArenaPvP_BattlePass>(t->gameObject()->GetComponent<CL_ArenaPvP_BattlePass>());
  if (root->Find("Frame/BattlePassBtn"))
    BattlePassBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/BattlePassBtn"));
  if (root->Find("Frame/TopBoard"))
    LeaderBoardBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/TopBoard"));
  if (root->Find("Frame/Challenge"))
    ChallengeBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Challenge"));
  if (root->Find("Frame/EditDefense"))
    DefenseBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/EditDefense"));
  engine::Ref<CL_ArenaPvP_RankingPage> self(this);
  if (IUI_Button* b = ChallengeBtn.Get())
    subscriptions_.emplace_back(ChallengeBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_RankingPage* p = self.Get()) p->OpenNextOpponent();
    }));
  if (IUI_Button* b = LeaderBoardBtn.Get())
    subscriptions_.emplace_back(LeaderBoardBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_RankingPage* p = self.Get()) p->OpenTopLeaderBoard();
    }));
  if (IUI_Button* b = BattlePassBtn.Get())
    subscriptions_.emplace_back(BattlePassBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_RankingPage* p = self.Get()) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        p->GoToSubPage(CL_ArenaPvP_BattlePass::URL, cson);
      }
    }));
  if (IUI_Button* b = DefenseBtn.Get())
    subscriptions_.emplace_back(DefenseBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_RankingPage* p = self.Get()) p->OpenFieldFormation();
    }));
  if (root->Find("Frame/Rewards/Info")) {
    engine::Ref<IUI_Button> info(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Rewards/Info"));
    if (IUI_Button* b = info.Get())
      subscriptions_.emplace_back(info, b->OnPressed.Add([self](IUI_Button*) {
        if (CL_ArenaPvP_RankingPage* p = self.Get())
          if (CL_ArenaPvE_SubPanel* panel = p->RewardPanel()) panel->Show(true, true);
      }));
  }
}

CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::RewardPanel() {
  engine::Transform* t = transform()->Find("RewardPanel");
  if (!t) return nullptr;
  auto* panel = TemplateViews::On<CL_ArenaPvE_SubPanel>(t, ".");
  if (panel && !panel->ExitBtn && t->Find("Frame/Exit"))
    panel->ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "Frame/Exit"));
  if (panel && !panel->BlackScreenBtn && t->Find("BlackScreen"))
    panel->BlackScreenBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "BlackScreen"));
  return panel;
}

void CL_ArenaPvP_RankingPage::ShowRewards() {
  engine::Transform* panel = transform()->Find("RewardPanel/Frame");
  if (!panel) return;
  if (engine::Transform* t = panel->Find("RankPreview"))
    if (auto* preview = TemplateViews::On<CL_ArenaPvP_RankPreview>(t, "."))
      preview->Setup(_myRecord ? &_myRecord->Medal : nullptr);
  // The season's tiers as the season manager's records hold them: a name and its items.
  std::vector<CWantedBossEventManager::CRewardTier> tiers;
  if (_latestSeason)
    for (const auto& tier : _latestSeason->RewardTable.Individual) {
      CWantedBossEventManager::CRewardTier out;
      out.TierName = tier.Tier.value_or("");
      for (const auto& item : tier.Reward.Items) out.Items.push_back(item);
      tiers.push_back(std::move(out));
    }
  engine::Transform* list = panel->Find("Rows");
  if (!list) return;
  ArenaRows::Rows(list, tiers.size());
  std::vector<CL_ArenaPvP_RewardObject*> rows;
  for (size_t i = 0; i < tiers.size() && i < static_cast<size_t>(list->childCount()); ++i)
    if (auto* row = TemplateViews::On<CL_ArenaPvP_RewardObject>(list->GetChild(static_cast<int32_t>(i)), ".")) {
      row->Setup(tiers[i]);
      rows.push_back(row);
    }
  // The player stands in the first tier, from the top, that reaches the player's medal or rank.
  if (!_myRecord) return;
  for (CL_ArenaPvP_RewardObject* row : rows) {
    const bool here = row->_isMedalType ? row->CheckRankPosition(_myRecord->Medal)
                                        : _myRecord->Rank > 0 && row->CheckRankPosition(_myRecord->Rank);
    if (!here) continue;
    if (engine::GameObject* tag = row->currentTag.Get()) tag->SetActive(true);
    break;
  }
}

std::string CL_ArenaPvP_RankingPage::ScoreLine(const PVP::PvpPlayerData* record, int64_t players) {
  // A score still being settled is no score yet: "---"; no record at all: "--".
  std::string score = "--";
  if (record)
    score = record->Status != PVP::PvpLeaderboardStatus::Ranked
                ? std::string("---")
                : CompositeFormat::Format("{0:N0}", std::isfinite(record->Score) ? std::floor(record->Score) : 0.0);
  if (record && record->Rank > 0)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.Arena.Rank"), record->Rank, players, score);
  return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.Arena.Unranked"), score);
}

engine::IEnumerator CL_ArenaPvP_RankingPage::SetUp() {
  Bind();
  if (CL_ArenaPvP_NextOpponent* next = NextOpponentPage.Get()) co_yield next->SetUp();
  if (CL_ArenaPvP_FieldFormation* field = FieldFormationPage.Get()) co_yield field->SetUp();
  if (CL_ArenaPvP_BattlePass* pass = BattlePassPage.Get()) co_yield pass->SetUp();
}

void CL_ArenaPvP_RankingPage::ShowSelf(bool show) {
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show);
}

void CL_ArenaPvP_RankingPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  const std::string first = CUI_URL::UrlSeparateFirst(Url()).first;
  ShowSelf(show && first != CL_ArenaPvP_NextOpponent::URL && first != CL_ArenaPvP_FieldFormation::URL &&
           first != CL_ArenaPvP_TopLeaderBoard::URL && first != CL_ArenaPvP_BattlePass::URL);
  if (CL_ArenaPvP_BattlePass* pass = BattlePassPage.Get(); pass && (!show || first != CL_ArenaPvP_BattlePass::URL))
    pass->Show(false, animated);
  if (CL_ArenaPvP_TopLeaderBoard* board = LeaderBoardPage.Get();
      board && (!show || first != CL_ArenaPvP_TopLeaderBoard::URL))
    board->Show(false, animated);
  if (CL_ArenaPvP_NextOpponent* next = NextOpponentPage.Get(); next && (!show || first != CL_ArenaPvP_NextOpponent::URL))
    next->Show(false, animated);
  if (CL_ArenaPvP_FieldFormation* field = FieldFormationPage.Get();
      field && (!show || first != CL_ArenaPvP_FieldFormation::URL))
    field->Show(false, animated);
}

void CL_ArenaPvP_RankingPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const auto [firstPart, restPart] = CUI_URL::UrlSeparateFirst(url);
  const std::string first = firstPart;
  const std::string rest = restPart;
  Show(true, PageCson()->GetBoolean("Animated", false));
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  // The resources bar: the sub pages set their own; the page itself shows the PvP tickets.
  CL_ResourcesBar* bar = nullptr;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) bar = top->ResourcesBar.Get();
  if (bar) bar->ClearAllResources();
  const bool subPage = first == CL_ArenaPvP_NextOpponent::URL || first == CL_ArenaPvP_FieldFormation::URL ||
                       first == CL_ArenaPvP_BattlePass::URL || first == CL_ArenaPvP_TopLeaderBoard::URL;
  if (bar && !subPage) {
    bar->AddResources("_RB_PAID_PVP_TICKET");
    bar->AddResources("_RB_FREE_PVP_TICKET");
  }
  if (bar) bar->UpdateResourcesBarCount();
  ShowBlock(first != CL_ArenaPvP_FieldFormation::URL);
  if (first == CL_ArenaPvP_NextOpponent::URL) {
    if (CL_ArenaPvP_NextOpponent* next = NextOpponentPage.Get()) next->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  if (first == CL_ArenaPvP_FieldFormation::URL) {
    if (CL_ArenaPvP_FieldFormation* field = FieldFormationPage.Get())
      field->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  if (first == CL_ArenaPvP_BattlePass::URL) {
    if (CL_ArenaPvP_BattlePass* pass = BattlePassPage.Get()) pass->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  if (first == CL_ArenaPvP_TopLeaderBoard::URL) {
    if (CL_ArenaPvP_TopLeaderBoard* board = LeaderBoardPage.Get())
      board->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
    return;
  }
  // Back from a battle or a resign: what the page holds is reloaded.
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager(); manager && manager->EnteredBattle) {
    manager->EnteredBattle = false;
    manager->MatchHistoryCache.Clear();
    manager->LeaderboardCache.Clear();
    manager->PlayerDataCache.Clear();
  }
  StartCoroutine(LoadRanking(++generation_));
}

void CL_ArenaPvP_RankingPage::ShowBlock(bool show) {
  Bind();
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
}

void CL_ArenaPvP_RankingPage::OpenNextOpponent() {
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("SeasonId", manager && manager->LatestSeasonId() ? *manager->LatestSeasonId() : std::string());
  GoToSubPage(CL_ArenaPvP_NextOpponent::URL, cson);
}

void CL_ArenaPvP_RankingPage::OpenFieldFormation() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(CL_ArenaPvP_FieldFormation::URL, cson);
}

void CL_ArenaPvP_RankingPage::OpenTopLeaderBoard() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(CL_ArenaPvP_TopLeaderBoard::URL, cson);
}

engine::IEnumerator CL_ArenaPvP_RankingPage::LoadRanking(int64_t generation) {
  engine::Ref<CL_ArenaPvP_RankingPage> self(this);
  loaded_ = false;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  co_yield manager->LoadAllSeasons();
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  self->_latestSeason = manager->LatestSeasonId() ? manager->SeasonCache.Get(*manager->LatestSeasonId(), true) : nullptr;
  // The own defence: the defence cache's one request, reused while it is fresh.
  co_yield manager->LoadDefense();
  if (!self || self->generation_ != generation) co_return;
  const std::string seasonId = self->_latestSeason ? self->_latestSeason->SeasonId.value_or("") : std::string();

  // The own row of the board and the season's matches: each cache's requests, reused while fresh.
  const CPVPSeasonManager::LeaderboardKey key{seasonId, PVP::QueryType::Self, PVP::QueryRankType::Individual,
                                              RankingGuildId()};
  auto board = manager->LeaderboardCache.Load(std::vector<CPVPSeasonManager::LeaderboardKey>{key}, false);
  co_yield board;
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  self->_myRecord.reset();
  auto own = manager->LeaderboardCache.Get(key, true);
  self->_total = own ? own->Total : 0;
  if (own && !own->Data.empty()) self->_myRecord = own->Data.front();

  auto histories = manager->MatchHistoryCache.LoadAll();
  co_yield histories;
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  self->_history.clear();
  for (const auto& match : manager->MatchHistoryCache.GetAll())
    if (match && (!match->SeasonId || *match->SeasonId == seasonId) && match->Status != PVP::MatchStatus::Playing)
      self->_history.push_back(match);
  // Newest first; matches of the same moment keep the order the histories gave them.
  std::stable_sort(self->_history.begin(), self->_history.end(), [](const auto& a, const auto& b) {
    return a->TimeStart.value_or(PVP::Instant{}) > b->TimeStart.value_or(PVP::Instant{});
  });
  self->loaded_ = true;
  self->Refresh();
}

void CL_ArenaPvP_RankingPage::Refresh() {
  engine::Transform* root = transform();
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (_latestSeason) {
    ArenaRows::SetText(root, "Frame/Season", _latestSeason->Title().empty() ? _latestSeason->SeasonId.value_or("")
                                                                           : _latestSeason->Title());
    ArenaRows::SetText(root, "Frame/Dates",
                       CompositeFormat::Format(RankingText("SeasonDates"), RankingDay(_latestSeason->TimeStart),
                                               RankingDay(_latestSeason->TimeEnd)));
  }
  if (engine::Transform* view = root->Find("Frame/MedalView"))
    if (CUI_PvpMedal* medal = view->gameObject()->GetComponent<CUI_PvpMedal>())
      medal->LoadMedal(_myRecord ? &_myRecord->Medal : nullptr, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);
  ArenaRows::SetText(root, "Frame/Medal",
                     CompositeFormat::Format(RankingText("Medal"),
                                             _myRecord ? RankingMedalText(_myRecord->Medal.Medal, _myRecord->Medal.MedalLevel)
                                                       : std::string("--")));
  // What the own medal stands for; nothing for a medal the rank table does not hold.
  std::string requirement;
  if (_myRecord) {
    const auto ranks = CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting();
    const int32_t at = ranks.IndexOf(_myRecord->Medal.Medal, _myRecord->Medal.MedalLevel);
    if (at >= 0) requirement = CL_ArenaPvP_RankPreview::RequireText(ranks.m_MedalInfo[static_cast<size_t>(at)]);
  }
  ArenaRows::SetText(root, "Frame/MedalRequire", requirement);
  ArenaRows::SetText(root, "Frame/Score", ScoreLine(_myRecord ? &*_myRecord : nullptr, _total));

  // The defence's places: each unit's name, the rest empty.
  std::vector<std::string> slots;
  const auto& defense = manager ? manager->MyDefense() : nullptr;
  const CPlayerInfo::CUnitInventory& units = CPlayerInfo::CurrentUnitInventory();
  for (size_t i = 0; i < kDefenseSlots; ++i) {
    std::string text = RankingText("EmptySlot");
    if (defense && i < defense->DefenseHouse.Units.size())
      if (auto unit = units.GetUnitByInvId(defense->DefenseHouse.Units[i].InvId))
        text = CB_Database_UnitData::GetUnitName(unit->UnitId);
    slots.push_back(std::move(text));
  }
  ArenaRows::Fill(root->Find("Frame/Defense/Slots"), slots);

  // The medal tiers and what each needs; those below the player's medal from its first safe line
  // down are dimmed, as nothing is lost below a safe line.
  const auto table = CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting();
  std::vector<std::string> tiers;
  for (const auto& tier : table.m_MedalInfo)
    tiers.push_back(RankingMedalText(tier.m_MedalName, tier.m_MedalLevel) + ": " + CL_ArenaPvP_RankPreview::RequireText(tier));
  engine::Transform* tierRows = root->Find("Frame/Rewards/Rows");
  ArenaRows::Fill(tierRows, tiers);
  const int32_t medalIndex = _myRecord ? table.IndexOf(_myRecord->Medal.Medal, _myRecord->Medal.MedalLevel) : -1;
  const auto preview = CL_ArenaPvP_RankPreview::Layout(table, medalIndex, table.m_MedalInfo.size(), 0);
  if (tierRows && tierRows->childCount() > 0 && !tierTextColour_)
    if (engine::Text* first = ArenaRows::TextOf(tierRows->GetChild(0))) tierTextColour_ = first->color();
  dimmedTiers_ = 0;
  for (size_t i = 0; tierRows && tierTextColour_ && i < table.m_MedalInfo.size() && i < static_cast<size_t>(tierRows->childCount()); ++i) {
    bool dimmed = false;
    for (const auto& slot : preview.previous) dimmed = dimmed || (slot.tier == static_cast<int32_t>(i) && slot.dimmed);
    engine::Color colour = *tierTextColour_;
    if (dimmed) {
      colour = engine::Color(colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f, colour.a);
      ++dimmedTiers_;
    }
    if (engine::Text* text = ArenaRows::TextOf(tierRows->GetChild(static_cast<int32_t>(i)))) text->color(colour);
  }

  ShowRewards();

  // The season's attacks and defences, newest first, one row each.
  engine::Transform* historyRows = root->Find("Frame/History/Rows");
  std::vector<const PVP::Match*> shownMatches;
  for (const auto& match : _history)
    if (match) shownMatches.push_back(match.get());
  ArenaRows::Rows(historyRows, shownMatches.size());
  for (size_t i = 0; historyRows && i < shownMatches.size() && i < static_cast<size_t>(historyRows->childCount()); ++i)
    if (auto* row = historyRows->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvP_MatchHistoryObject>())
      row->Setup(*shownMatches[i]);
  if (engine::Transform* none = root->Find("Frame/History/NoHistory")) none->gameObject()->SetActive(shownMatches.empty());

  CLog::Info("Arena: ranking page: season " + (_latestSeason ? _latestSeason->SeasonId.value_or("?") : std::string("none")) +
                 ", score " + std::to_string(static_cast<int64_t>(_myRecord ? _myRecord->Score : 0.0)) + ", defence of " +
                 std::to_string(defense ? defense->DefenseHouse.Units.size() : 0) + " unit(s), " +
                 std::to_string(_history.size()) + " match(es) this season, " + std::to_string(dimmedTiers_) +
                 " tier(s) dimmed below a safe line",
             "Arena");
}

PVP::MatchResult CL_ArenaPvP_RankingPage::PlayerSideResult(PVP::MatchResult result, bool defended) {
  if (!defended) return result;
  // The match's result is the attacker's: a defence turns it round, and an unsettled one stays so.
  switch (result) {
    case PVP::MatchResult::Win: return PVP::MatchResult::Loss;
    case PVP::MatchResult::Loss: return PVP::MatchResult::Win;
    default: return PVP::MatchResult::None;
  }
}

const char* CL_ArenaPvP_RankingPage::HistoryResultKey(PVP::MatchResult result) {
  switch (result) {
    case PVP::MatchResult::Win: return "Win";
    case PVP::MatchResult::Loss: return "Loss";
    default: return "None";
  }
}

int64_t CL_ArenaPvP_RankingPage::WholeScoreChange(double before, double after) {
  const auto whole = [](double v) -> int64_t {
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::floor(std::clamp(v, -1e15, 1e15)));
  };
  return whole(after) - whole(before);
}

std::string CL_ArenaPvP_RankingPage::PointChangeText(int64_t change) {
  // A plus before zero and gains, a minus before losses.
  const std::string sign = change >= 0 ? "+" : "-";
  const uint64_t magnitude = change >= 0 ? static_cast<uint64_t>(change) : 0 - static_cast<uint64_t>(change);
  return CompositeFormat::Format(RankingText("PointChangeFormat"), sign + std::to_string(magnitude));
}

std::vector<std::string> CL_ArenaPvP_RankingPage::DefenseSlotTexts() const {
  return ArenaRows::Texts(transform()->Find("Frame/Defense/Slots"));
}

std::vector<std::string> CL_ArenaPvP_RankingPage::HistoryTexts() const {
  std::vector<std::string> out;
  engine::Transform* rows = transform()->Find("Frame/History/Rows");
  for (int32_t i = 0; rows && i < rows->childCount(); ++i)
    if (engine::GameObject* row = rows->GetChild(i)->gameObject(); row->activeSelf())
      if (auto* shown = row->GetComponent<CL_ArenaPvP_MatchHistoryObject>()) out.push_back(shown->ShownText());
  return out;
}
