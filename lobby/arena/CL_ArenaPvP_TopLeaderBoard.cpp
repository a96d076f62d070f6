#include "lobby/arena/CL_ArenaPvP_TopLeaderBoard.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_TopLeaderBoard);

engine::Ref<CL_ArenaPvP_TopLeaderBoard> CL_ArenaPvP_TopLeaderBoard::_instance;

void CL_ArenaPvP_TopLeaderBoard::Awake() { _instance = engine::Ref<CL_ArenaPvP_TopLeaderBoard>(this); }

void CL_ArenaPvP_TopLeaderBoard::OnDestroy() {
  if (_instance.Get() == this) _instance = {};
}

void CL_ArenaPvP_TopLeaderBoard::Show(bool show, bool) { gameObject()->SetActive(show); }

void CL_ArenaPvP_TopLeaderBoard::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.ArenaPvP.LeaderboardTitle"});
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  Show(true, false);
  StartCoroutine(LoadBoard(++generation_));
}

engine::IEnumerator CL_ArenaPvP_TopLeaderBoard::LoadBoard(int64_t generation) {
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> self(this);
  loaded_ = false;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  co_yield manager->LoadAllSeasons();
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  const std::string seasonId = manager->LatestSeasonId().value_or("");
  auto fetch = [&](PVP::QueryType query, int64_t count) {
    PVP::FetchScoreParam param;
    param.SeasonId = seasonId;
    param.Query = query;
    param.Count = count;
    param.FetchData = true;
    auto request = CGlobalManager::GameServer()->PVPSeason()->API_FetchScore();
    return std::make_pair(request, param);
  };
  const auto topRequest = fetch(PVP::QueryType::Top, kTopCount);
  const auto top = topRequest.first;
  co_yield top->Request(topRequest.second);
  if (!self || self->generation_ != generation) co_return;
  const auto mineRequest = fetch(PVP::QueryType::Self, 1);
  const auto mine = mineRequest.first;
  co_yield mine->Request(mineRequest.second);
  if (!self || self->generation_ != generation) co_return;
  if (top->isError()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(top->err);
    co_return;
  }
  // The names of the players on the board.
  std::vector<std::string> ids;
  if (top->Respond)
    for (const auto& record : top->Respond->Data)
      if (record.UserId && !record.IsNpc) ids.push_back(*record.UserId);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  if (users && !ids.empty()) {
    std::function<void(const std::string&)> onError = [](const std::string& err) {
      CLog::Warn("The board's players did not come: " + err, "Arena");
    };
    co_yield users->LoadUsers(ids, std::move(onError));
    if (!self || self->generation_ != generation) co_return;
  }
  auto nameOf = [&](const PVP::PvpPlayerData& record) {
    std::string name;
    // The player's own row: the own account's name.
    if (player && player->AccountInfo() && record.UserId && *record.UserId == player->AccountInfo()->PlayerId)
      name = player->AccountInfo()->PlayerName();
    if (name.empty() && users && record.UserId)
      if (auto user = users->GetUserInCache(*record.UserId, false); user && user->AccountInfo)
        name = user->AccountInfo->PlayerName();
    return name.empty() ? std::string("--") : name;
  };
  const std::string rowFormat = CLocalizationManager::GetString("Lobby.ArenaPvP.LeaderboardRow");
  std::vector<std::string> rows;
  if (top->Respond)
    for (const auto& record : top->Respond->Data)
      rows.push_back(CompositeFormat::Format(rowFormat, record.Rank, nameOf(record), record.Score));
  ArenaRows::Fill(transform()->Find("Frame/Rows"), rows);
  std::string own = CLocalizationManager::GetString("Lobby.ArenaPvP.LeaderboardUnranked");
  if (!mine->isError() && mine->Respond && !mine->Respond->Data.empty())
    own = CompositeFormat::Format(rowFormat, mine->Respond->Data.front().Rank, nameOf(mine->Respond->Data.front()),
                                  mine->Respond->Data.front().Score);
  ArenaRows::SetText(transform(), "Frame/Mine", own);
  loaded_ = true;
  CLog::Info("Arena: top leaderboard: " + std::to_string(rows.size()) + " row(s), own row \"" + own + "\"", "Arena");
}

std::vector<std::string> CL_ArenaPvP_TopLeaderBoard::RowTexts() const {
  return ArenaRows::Texts(transform()->Find("Frame/Rows"));
}
