#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"

#include <cmath>
#include <functional>
#include <set>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRows.h"
#include "data/CDatabase.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_Podium3DRenderer.h"
#include "lobby/arena/TopBoardPodium.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_TopLeaderBoard);

namespace {

using BoardKey = CPVPSeasonManager::LeaderboardKey;

// A board's guild id is its entry's id as a number; 0 when it is none.
int64_t GuildIdOf(const std::optional<std::string>& id) {
  if (!id || id->empty() || id->size() > 18) return 0;
  int64_t out = 0;
  for (char c : *id) {
    if (c < '0' || c > '9') return 0;
    out = out * 10 + (c - '0');
  }
  return out;
}

}  // namespace

engine::Ref<CL_ArenaPvP_TopLeaderBoard> CL_ArenaPvP_TopLeaderBoard::_instance;

void CL_ArenaPvP_TopLeaderBoard::Awake() { _instance = engine::Ref<CL_ArenaPvP_TopLeaderBoard>(this); }

void CL_ArenaPvP_TopLeaderBoard::OnDestroy() {
  if (IUI_Button* b = switchButton_.Get(); b && switchHandle_) b->OnPressed.Remove(switchHandle_);
  switchHandle_ = 0;
  if (_instance.Get() == this) _instance = {};
}

engine::IEnumerator CL_ArenaPvP_TopLeaderBoard::SetUp() {
  if (!switchButton_ && transform()->Find("Frame/Switch")) {
    switchButton_ = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Frame/Switch"));
    engine::Ref<CL_ArenaPvP_TopLeaderBoard> self(this);
    if (IUI_Button* b = switchButton_.Get())
      switchHandle_ = b->OnPressed.Add([self](IUI_Button*) {
        if (CL_ArenaPvP_TopLeaderBoard* page = self.Get()) page->SwitchRanking();
      });
  }
  co_return;
}

void CL_ArenaPvP_TopLeaderBoard::Show(bool show, bool) { TopBoardPodium::Show(transform(), podium_, show); }

CL_Podium3DRenderer* CL_ArenaPvP_TopLeaderBoard::Podium() { return TopBoardPodium::Of(transform(), podium_); }

void CL_ArenaPvP_TopLeaderBoard::FillPodium() {
  CL_Podium3DRenderer* podium = Podium();
  if (!podium) return;
  podium->Clear();
  const bool solo = currentMode == ERankingMode::SoloMode;
  const auto& board = solo ? soloTop : guildTop;
  if (!board) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  auto favourite = [&](const std::string& userId) -> std::optional<CL_Podium3DRenderer::CPodiumUnit> {
    auto user = users ? users->GetUserInCache(userId, false) : nullptr;
    if (!user || !user->AccountInfo) return std::nullopt;
    const std::string unitId = user->AccountInfo->FavoriteUnit();
    if (!CDatabase::Unit().GetData(unitId)) return std::nullopt;
    return CL_Podium3DRenderer::CPodiumUnit{unitId, 1, 0, user->AccountInfo->FavoriteUnitAccessoryIds};
  };
  for (size_t i = 0; i < CL_Podium3DRenderer::kPlaces && i < board->Ranks.size(); ++i) {
    const auto& item = board->Ranks[i];
    if (!item.Id) continue;
    if (solo) {
      podium->units[i] = favourite(*item.Id);
      continue;
    }
    // A guild stands with its master's favourite unit, when the master lends a unit the table knows.
    if (auto master = TopBoardPodium::GuildMasterSupport(GuildIdOf(item.Id))) podium->units[i] = favourite(master->masterUserId);
  }
}

void CL_ArenaPvP_TopLeaderBoard::DressRows(bool solo) {
  engine::Transform* rows = transform()->Find("Frame/Rows");
  if (!rows) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  for (int32_t i = 0; i < rows->childCount(); ++i) {
    engine::Transform* row = rows->GetChild(i);
    const PVP::PvpPlayerData* record =
        solo && soloTop && static_cast<size_t>(i) < soloTop->Data.size() ? &soloTop->Data[static_cast<size_t>(i)] : nullptr;
    if (engine::Transform* t = row->Find("Medal")) {
      t->gameObject()->SetActive(record != nullptr);
      if (auto* medal = t->gameObject()->GetComponent<CUI_PvpMedal>(); medal && record)
        medal->LoadMedal(&record->Medal, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);
    }
    if (engine::Transform* t = row->Find("Title")) {
      t->gameObject()->SetActive(record != nullptr);
      auto* title = t->gameObject()->GetComponent<CPlayerTitle>();
      if (!title || !record) continue;
      // The own account's title is the one it holds now; another player's comes from the cache.
      CPlayerInfo::CTitleData shown;
      if (player && player->AccountInfo() && record->UserId && *record->UserId == player->AccountInfo()->PlayerId)
        shown = player->AccountInfo()->Title;
      else if (auto user = users && record->UserId ? users->GetUserInCache(*record->UserId, false) : nullptr;
               user && user->AccountInfo)
        shown = user->AccountInfo->Title;
      else
        shown = CPlayerInfo::CTitleData::FromTitleId("");
      title->SetTitle(shown);
    }
  }
}

void CL_ArenaPvP_TopLeaderBoard::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.ArenaPvP.LeaderboardTitle"});
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  Show(true, false);
  StartCoroutine(LoadBoard(++generation_));
}

std::string CL_ArenaPvP_TopLeaderBoard::PlayerRowText(const std::string& format, int64_t rank, const std::string& name,
                                                      double score) {
  return CompositeFormat::Format(format, rank, name, std::floor(score));
}

std::string CL_ArenaPvP_TopLeaderBoard::GuildRowText(const std::string& format, int64_t rank, const std::string& name,
                                                     double score) {
  return CompositeFormat::Format(format, rank, name, score);
}

engine::IEnumerator CL_ArenaPvP_TopLeaderBoard::LoadBoard(int64_t generation) {
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> self(this);
  loaded_ = false;
  currentMode = ERankingMode::SoloMode;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  auto alive = [&] { return self && self->generation_ == generation && (manager = CGlobalManager::PVPManager()); };
  co_yield manager->LoadAllSeasons();
  if (!alive()) co_return;
  const std::string seasonId = manager->LatestSeasonId().value_or("");
  if (seasonId.empty() || !manager->SeasonCache.Get(seasonId, false)) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    Show(false, false);
    co_return;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const int64_t guildId = player && player->AccountInfo() ? player->AccountInfo()->Guild : 0;
  // Each board is one cached query; a failed one has shown its error.
  auto board = [&](PVP::QueryType query, PVP::QueryRankType type) {
    return BoardKey{seasonId, query, type, guildId};
  };
  const BoardKey soloSelf = board(PVP::QueryType::Self, PVP::QueryRankType::Individual);
  const BoardKey soloTopKey = board(PVP::QueryType::Top, PVP::QueryRankType::Individual);
  const BoardKey guildSelf = board(PVP::QueryType::Self, PVP::QueryRankType::Guild);
  const BoardKey guildTopKey = board(PVP::QueryType::Top, PVP::QueryRankType::Guild);
  {
    auto load = manager->LeaderboardCache.Load(std::vector<BoardKey>{soloSelf}, false);
    co_yield load;
  }
  if (!alive()) co_return;
  auto ownSolo = manager->LeaderboardCache.Get(soloSelf, true);
  {
    auto load = manager->LeaderboardCache.Load(std::vector<BoardKey>{soloTopKey}, false);
    co_yield load;
  }
  if (!alive()) co_return;
  soloTop = manager->LeaderboardCache.Get(soloTopKey, true);
  if (!soloTop) {
    Show(false, false);
    co_return;
  }
  // The board's players, in one batch before the rows are written.
  player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  std::vector<std::string> ids;
  for (const auto& item : soloTop->Ranks)
    if (item.Id && !item.Id->empty()) ids.push_back(*item.Id);
  if (users && !ids.empty()) {
    std::function<void(const std::string&)> onError = [](const std::string& err) {
      CLog::Warn("The board's players did not come: " + err, "Arena");
    };
    co_yield users->LoadUsers(ids, std::move(onError));
    if (!alive()) co_return;
  }
  {
    auto load = manager->LeaderboardCache.Load(std::vector<BoardKey>{guildSelf}, false);
    co_yield load;
  }
  if (!alive()) co_return;
  auto ownGuild = manager->LeaderboardCache.Get(guildSelf, true);
  {
    auto load = manager->LeaderboardCache.Load(std::vector<BoardKey>{guildTopKey}, false);
    co_yield load;
  }
  if (!alive()) co_return;
  guildTop = manager->LeaderboardCache.Get(guildTopKey, true);
  if (!guildTop) {
    Show(false, false);
    co_return;
  }
  // The guilds' names: those the guild cache does not hold fresh, in one batch.
  player = CGlobalManager::PlayerInfo();
  auto guilds = player ? player->GuildCache() : nullptr;
  std::vector<int64_t> missing;
  std::set<int64_t> seen;
  std::vector<std::shared_ptr<PVP::PvpRankResult>> guildBoards;
  guildBoards.push_back(ownGuild);
  guildBoards.push_back(guildTop);
  for (const auto& result : guildBoards)
    if (result)
      for (const auto& item : result->Ranks)
        if (const int64_t id = GuildIdOf(item.Id); id != 0 && seen.insert(id).second && guilds && !guilds->Get(id, false))
          missing.push_back(id);
  if (guilds && !missing.empty()) {
    co_yield guilds->Load(missing, false);
    if (!alive()) co_return;
  }

  // The first three guilds' masters, for the podium.
  player = CGlobalManager::PlayerInfo();
  users = player ? player->UserList() : nullptr;
  guilds = player ? player->GuildCache() : nullptr;
  std::vector<std::string> masters;
  for (size_t i = 0; i < guildTop->Ranks.size() && i < CL_Podium3DRenderer::kPlaces; ++i)
    if (auto guild = guilds ? guilds->Get(GuildIdOf(guildTop->Ranks[i].Id), true) : nullptr)
      if (const GuildMember* master = guild->GuildMaster()) masters.push_back(std::to_string(master->Id));
  if (users && !masters.empty()) {
    std::function<void(const std::string&)> onError = [](const std::string& err) {
      CLog::Warn("The guild masters did not come: " + err, "Arena");
    };
    co_yield users->LoadUsers(masters, std::move(onError));
    if (!alive()) co_return;
  }

  player = CGlobalManager::PlayerInfo();
  users = player ? player->UserList() : nullptr;
  guilds = player ? player->GuildCache() : nullptr;
  auto playerName = [&](const std::optional<std::string>& userId) {
    std::string name;
    if (player && player->AccountInfo() && userId && *userId == player->AccountInfo()->PlayerId)
      name = player->AccountInfo()->PlayerName();
    if (name.empty() && users && userId)
      if (auto user = users->GetUserInCache(*userId, false); user && user->AccountInfo) name = user->AccountInfo->PlayerName();
    return name.empty() ? std::string("--") : name;
  };
  auto guildName = [&](const std::optional<std::string>& id) {
    auto guild = guilds ? guilds->Get(GuildIdOf(id), true) : nullptr;
    return guild && !guild->Name.empty() ? guild->Name : std::string("--");
  };
  const std::string row = CLocalizationManager::GetString("Lobby.ArenaPvP.LeaderboardRow");
  soloRows_.clear();
  guildRows_.clear();
  // The players' rows are the board's player records; the guilds' rows its entries.
  for (const auto& record : soloTop->Data)
    soloRows_.push_back(PlayerRowText(row, record.Rank, playerName(record.UserId), record.Score));
  for (const auto& item : guildTop->Ranks) guildRows_.push_back(GuildRowText(row, item.Rank, guildName(item.Id), item.Score));
  isSoloRanked = ownSolo && !ownSolo->Data.empty();
  soloOwn_ = isSoloRanked ? PlayerRowText(row, ownSolo->Data.front().Rank, playerName(ownSolo->Data.front().UserId),
                                          ownSolo->Data.front().Score)
                          : std::string();
  isGuildRanked = ownGuild && !ownGuild->Ranks.empty();
  guildOwn_ = isGuildRanked ? GuildRowText(row, ownGuild->Ranks.front().Rank, guildName(ownGuild->Ranks.front().Id),
                                           ownGuild->Ranks.front().Score)
                            : std::string();
  ApplyMode();
  loaded_ = true;
  CLog::Info("Arena: top leaderboard: " + std::to_string(soloRows_.size()) + " player(s), " +
                 std::to_string(guildRows_.size()) + " guild(s), own row \"" + soloOwn_ + "\"",
             "Arena");
}

void CL_ArenaPvP_TopLeaderBoard::SwitchRanking() {
  currentMode = currentMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
  ApplyMode();
}

void CL_ArenaPvP_TopLeaderBoard::ApplyMode() {
  const bool solo = currentMode == ERankingMode::SoloMode;
  engine::Transform* root = transform();
  ArenaRows::SetText(root, "Frame/Switch/Text",
                     CLocalizationManager::GetString(solo ? "Lobby.ArenaPvE.SwitchTopGuild" : "Lobby.ArenaPvE.SwitchTopSolo"));
  ArenaRows::Fill(root->Find("Frame/Rows"), solo ? soloRows_ : guildRows_);
  const bool ownShown = solo ? isSoloRanked : isGuildRanked;
  if (engine::Transform* mine = root->Find("Frame/Mine")) mine->gameObject()->SetActive(ownShown);
  ArenaRows::SetText(root, "Frame/Mine", ownShown ? (solo ? soloOwn_ : guildOwn_) : std::string());
  DressRows(solo);
  FillPodium();
}

std::vector<std::string> CL_ArenaPvP_TopLeaderBoard::RowTexts() const {
  return ArenaRows::Texts(transform()->Find("Frame/Rows"));
}

std::string CL_ArenaPvP_TopLeaderBoard::OwnRowText() const {
  engine::Transform* mine = transform()->Find("Frame/Mine");
  engine::Text* text = mine && mine->gameObject()->activeSelf() ? ArenaRows::TextOf(mine) : nullptr;
  return text ? text->text() : std::string();
}
