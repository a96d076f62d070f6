/*
 * Shows a season's top players and top guilds on one page, with the viewer's own row and a podium
 * for the leading places. Opening the page starts a coroutine that loads the seasons, the own and
 * top boards, and then the users and guilds those boards name; the rows are written after that.
 * The mode, the two top boards and the ranked flags are shared between the methods, so the switch
 * button only changes what is shown and loads nothing. Each opening raises a generation number, by
 * which an older load notices that it must stop.
 */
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
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPvP_GuildRankingObject.h"
#include "lobby/arena/CL_ArenaPvP_PlayerRankingObject.h"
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
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_TopLeaderBoard);

namespace {

using BoardKey = CPVPSeasonManager::LeaderboardKey;

int64_t GuildIdOf(const std::optional<std::string>& id) { return ArenaRankingViews::GuildIdOf(id); }

}  // namespace

engine::Ref<CL_ArenaPvP_TopLeaderBoard> CL_ArenaPvP_TopLeaderBoard::_instance;

void CL_ArenaPvP_TopLeaderBoard::Awake() { _instance = engine::Ref<CL_ArenaPvP_TopLeaderBoard>(this); }

void CL_ArenaPvP_TopLeaderBoard::OnDestroy() {
  // The handle returned when the handler was added removes just this page's handler and leaves any
  // others on the button.
  if (IUI_Button* b = SwitchButton.Get(); b && switchHandle_) b->OnPressed.Remove(switchHandle_);
  switchHandle_ = 0;
  // Another page may have registered itself in the meantime; its entry must not be wiped by this
  // one's end.
  if (_instance.Get() == this) _instance = {};
}

// Finds the page's views by path, once. A reference that is already set is kept, and a path the
// page lacks is skipped, so every user of these references has to check for null. Later calls
// return at once, which lets the other methods call this freely.
void CL_ArenaPvP_TopLeaderBoard::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  // Bound apart from the others because the reference is to the button interface, while the
  // component on the object is a concrete button.
  if (!SwitchButton && root->Find("Frame/Switch"))
    SwitchButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Switch"));
  bind(SwitchLabel, "Frame/Switch/Text");
  bind(PlayerResultWarp, "Frame/PlayerResultWarp");
  bind(GuildResultWarp, "Frame/GuildResultWarp");
  bind(PlayerCurrentWarp, "Frame/PlayerCurrentWarp");
  bind(GuildCurrentWarp, "Frame/GuildCurrentWarp");
  bind(currentPlayerResult, "Frame/PlayerCurrentWarp/Row");
  bind(currentGuildResult, "Frame/GuildCurrentWarp/Row");
  if (!playerResultTrs)
    if (engine::Transform* t = root->Find("Frame/PlayerResultWarp/Rows")) playerResultTrs = engine::Ref<engine::Transform>(t);
  if (!guildResultTrs)
    if (engine::Transform* t = root->Find("Frame/GuildResultWarp/Rows")) guildResultTrs = engine::Ref<engine::Transform>(t);
  // A count of 0 makes no copies and only lists the rows already under the parent, so both lists
  // are filled before any board has come.
  GrowPlayerRows(0);
  GrowGuildRows(0);
}

// The lists hold every row under their parent, the first being the template; copies are made only
// when a board holds more entries than there are rows.
void CL_ArenaPvP_TopLeaderBoard::GrowPlayerRows(size_t count) {
  engine::Transform* parent = playerResultTrs.Get();
  if (!parent) return;
  if (count > 0) ArenaRows::Rows(parent, count);
  // The list is rebuilt from the parent's children and not from the count. Rows beyond the count
  // are listed too, so the caller must hide them.
  playerResultList.clear();
  for (int32_t i = 0; i < parent->childCount(); ++i)
    playerResultList.emplace_back(TemplateViews::On<CL_ArenaPvP_PlayerRankingObject>(parent->GetChild(i), "."));
}

void CL_ArenaPvP_TopLeaderBoard::GrowGuildRows(size_t count) {
  engine::Transform* parent = guildResultTrs.Get();
  if (!parent) return;
  if (count > 0) ArenaRows::Rows(parent, count);
  guildResultList.clear();
  for (int32_t i = 0; i < parent->childCount(); ++i)
    guildResultList.emplace_back(TemplateViews::On<CL_ArenaPvP_GuildRankingObject>(parent->GetChild(i), "."));
}

engine::IEnumerator CL_ArenaPvP_TopLeaderBoard::SetUp() {
  Bind();
  // A handle other than 0 means that the handler is already attached; without this check a second
  // setup would make one press switch twice, back to where it was.
  if (IUI_Button* b = SwitchButton.Get(); b && !switchHandle_) {
    // The handler keeps a reference and looks the page up on each press, so it does not rely on a
    // raw pointer to a page that may be gone.
    engine::Ref<CL_ArenaPvP_TopLeaderBoard> self(this);
    switchHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvP_TopLeaderBoard* page = self.Get()) page->SwitchRanking();
    });
  }
  co_return;
}

void CL_ArenaPvP_TopLeaderBoard::Show(bool show, bool animated) {
  Bind();
  // The podium is switched separately from the page's transition, so both have to be told.
  TopBoardPodium::Show(transform(), podium_, show);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
}

CL_Podium3DRenderer* CL_ArenaPvP_TopLeaderBoard::Podium() { return TopBoardPodium::Of(transform(), podium_); }

// Fills the places from the board of the current mode. The podium is cleared first, so a missing
// board leaves it empty instead of showing the other mode's units.
void CL_ArenaPvP_TopLeaderBoard::FillPodium() {
  CL_Podium3DRenderer* podium = Podium();
  if (!podium) return;
  podium->Clear();
  const bool solo = currentMode == ERankingMode::SoloMode;
  const auto& board = solo ? soloTop : guildTop;
  if (!board) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  // Gives a user's favourite unit, or nothing when the user is not cached, has no account record
  // or favours a unit the table lacks. It requests nothing itself: the users must have been loaded
  // before the podium is filled.
  auto favourite = [&](const std::string& userId) -> std::optional<CL_Podium3DRenderer::CPodiumUnit> {
    auto user = users ? users->GetUserInCache(userId, false) : nullptr;
    if (!user || !user->AccountInfo) return std::nullopt;
    const std::string unitId = user->AccountInfo->FavoriteUnit();
    if (!CDatabase::Unit().GetData(unitId)) return std::nullopt;
    return CL_Podium3DRenderer::CPodiumUnit{unitId, 1, 0, user->AccountInfo->FavoriteUnitAccessoryIds};
  };
  for (size_t i = 0; i < CL_Podium3DRenderer::kPlaces && i < board->Ranks.size(); ++i) {
    const auto& item = board->Ranks[i];
    // The place is the entry's index, so an entry without an id leaves a gap and the ones after it
    // do not move up.
    if (!item.Id) continue;
    if (solo) {
      podium->units[i] = favourite(*item.Id);
      continue;
    }
    // A guild stands with its master's favourite unit, when the master lends a unit the table knows.
    if (auto master = TopBoardPodium::GuildMasterSupport(GuildIdOf(item.Id))) podium->units[i] = favourite(master->masterUserId);
  }
}

// Opens the page: title, unblocked hub, then the page itself without animation while its board
// loads. The Animated flag is kept for the second showing, at the end of the load.
void CL_ArenaPvP_TopLeaderBoard::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.ArenaPvP.LeaderboardTitle"});
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  animated_ = PageCson() && PageCson()->GetBoolean("Animated", false);
  Show(true, false);
  // The number is raised before the load starts, so a load still waiting from an earlier opening
  // no longer matches and ends at its next check.
  StartCoroutine(LoadBoard(++generation_));
}

// Loads everything in sequence and writes the rows last. After each wait the page may have been
// closed or reopened, so the alive check has to follow every co_yield before a member is touched.
engine::IEnumerator CL_ArenaPvP_TopLeaderBoard::LoadBoard(int64_t generation) {
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> self(this);
  loaded_ = false;
  // Each opening starts with the players, whichever board was shown last.
  currentMode = ERankingMode::SoloMode;
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  // True while the page exists and this load is still the newest. The single equals sign is meant:
  // the manager is fetched again after each wait, and a null one ends the load as well.
  auto alive = [&] { return self && self->generation_ == generation && (manager = CGlobalManager::PVPManager()); };
  co_yield manager->LoadAllSeasons();
  if (!alive()) co_return;
  // The season the ranking page named; the latest when it named none.
  std::string seasonId = self->PageCson() ? self->PageCson()->GetString("SeasonId", "") : std::string();
  if (seasonId.empty()) seasonId = manager->LatestSeasonId().value_or("");
  // A season that is neither named nor known as the latest, or that the cache does not hold, gives
  // an error message and hides the page.
  if (seasonId.empty() || !manager->SeasonCache.Get(seasonId, false)) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    Show(false, false);
    co_return;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // 0 stands for no guild, and also for a player or account record that is not there. The value
  // goes into all four keys below, those of the player boards included.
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
  // The own board may be null: that only leaves the own row out. The top board is required, and
  // without it the page is hidden.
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
  // Entries without an id are passed over, and no request is sent when none is left.
  std::vector<std::string> ids;
  for (const auto& item : soloTop->Ranks)
    if (item.Id && !item.Id->empty()) ids.push_back(*item.Id);
  if (users && !ids.empty()) {
    // A failed user load is only logged. The load goes on, and the rows are written with what the
    // caches hold.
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
  // As with the players, a missing own guild board does not stop the page.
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
  // Keeps a guild from being requested twice, since the own guild may also stand on the top board.
  // With own guild 7 and top guilds 5, 7 and 9, none of them cached, the request is 7, 5, 9.
  std::set<int64_t> seen;
  std::vector<std::shared_ptr<PVP::PvpRankResult>> guildBoards;
  guildBoards.push_back(ownGuild);
  guildBoards.push_back(guildTop);
  // The own board can be null here, hence the check. An id of 0 is no guild and is left out.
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
  // The user list and guild cache are fetched again, because the load may have waited since they
  // were last read.
  users = player ? player->UserList() : nullptr;
  guilds = player ? player->GuildCache() : nullptr;
  // The masters are known only once the guild records are there, so this request must follow the
  // guild load. The podium then finds these users in the cache.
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

  // The rows read the caches filled above: the players' rows the board's player records, the
  // guilds' rows its entries.
  GrowPlayerRows(soloTop->Ranks.size());
  // The player rows depend on the player records, not on the rank entries: an own board with ranks
  // but no record counts as unranked.
  isSoloRanked = ownSolo && !ownSolo->Data.empty();
  for (size_t i = 0; i < playerResultList.size(); ++i)
    if (CL_ArenaPvP_PlayerRankingObject* row = playerResultList[i].Get()) {
      // Rows were grown to the number of rank entries, but only those with a player record are
      // shown. With 10 entries and 8 records, rows 9 and 10 are switched off, as are rows left
      // from a longer board.
      const bool shown = i < soloTop->Data.size();
      row->gameObject()->SetActive(shown);
      if (shown) row->Setup(&soloTop->Data[i]);
    }
  // The own row: the own query's player record.
  if (CL_ArenaPvP_PlayerRankingObject* own = currentPlayerResult.Get(); own && ownSolo && !ownSolo->Data.empty())
    own->Setup(&ownSolo->Data.front());
  GrowGuildRows(guildTop->Ranks.size());
  // Guild rows read the rank entries themselves, so here the entries decide whether the own row is
  // shown.
  isGuildRanked = ownGuild && !ownGuild->Ranks.empty();
  if (CL_ArenaPvP_GuildRankingObject* own = currentGuildResult.Get(); own && isGuildRanked)
    own->SetUp(&ownGuild->Ranks.front());
  for (size_t i = 0; i < guildResultList.size(); ++i)
    if (CL_ArenaPvP_GuildRankingObject* row = guildResultList[i].Get()) {
      const bool shown = i < guildTop->Ranks.size();
      row->gameObject()->SetActive(shown);
      if (shown) row->SetUp(&guildTop->Ranks[i]);
    }
  // Must come after the ranked flags are set and the masters are loaded, as it reads the flags and
  // fills the podium.
  ApplyMode();
  // Set only when a load has run to its end; an early return leaves it false.
  loaded_ = true;
  Show(true, animated_);
  CLog::Info("Arena: top leaderboard: " + std::to_string(soloTop->Data.size()) + " player(s), " +
                 std::to_string(guildTop->Ranks.size()) + " guild(s), own row \"" + OwnRowText() + "\"",
             "Arena");
}

// Both boards are kept from the load, so the other one can be shown without a request.
void CL_ArenaPvP_TopLeaderBoard::SwitchRanking() {
  currentMode = currentMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
  ApplyMode();
}

// Brings every view in line with the mode. The button names the board it leads to, not the one on
// display: in player mode it offers the guilds.
void CL_ArenaPvP_TopLeaderBoard::ApplyMode() {
  Bind();
  const bool solo = currentMode == ERankingMode::SoloMode;
  if (engine::Text* label = SwitchLabel.Get())
    label->text(CLocalizationManager::GetString(solo ? "Lobby.ArenaPvE.SwitchTopGuild" : "Lobby.ArenaPvE.SwitchTopSolo"));
  if (CUI_Transition* t = PlayerResultWarp.Get()) t->Show(solo, true);
  if (CUI_Transition* t = GuildResultWarp.Get()) t->Show(!solo, true);
  // An own row needs both its mode and a rank, so an unranked player sees none, and at most one of
  // the two is shown.
  if (CUI_Transition* t = PlayerCurrentWarp.Get()) t->Show(isSoloRanked && solo, true);
  if (CUI_Transition* t = GuildCurrentWarp.Get()) t->Show(isGuildRanked && !solo, true);
  // The podium has no second set of units for the other mode and is filled anew on each change.
  FillPodium();
}

std::vector<std::string> CL_ArenaPvP_TopLeaderBoard::RowTexts() const {
  std::vector<std::string> out;
  if (currentMode == ERankingMode::SoloMode) {
    // Spare rows stay in the list but are switched off, so the active flag keeps their old texts
    // out of the result.
    for (const auto& ref : playerResultList)
      if (const CL_ArenaPvP_PlayerRankingObject* row = ref.Get(); row && row->gameObject()->activeSelf())
        out.push_back(row->ShownText());
  } else {
    for (const auto& ref : guildResultList)
      if (const CL_ArenaPvP_GuildRankingObject* row = ref.Get(); row && row->gameObject()->activeSelf())
        out.push_back(row->ShownText());
  }
  return out;
}

// Gives the text of the own row in the current mode, or an empty one when the viewer is unranked
// or the row was not bound. The ranked flag is asked first because an unranked load does not
// rewrite the row, which may still hold an earlier text.
std::string CL_ArenaPvP_TopLeaderBoard::OwnRowText() const {
  if (currentMode == ERankingMode::SoloMode) {
    const CL_ArenaPvP_PlayerRankingObject* row = currentPlayerResult.Get();
    return isSoloRanked && row ? row->ShownText() : std::string();
  }
  const CL_ArenaPvP_GuildRankingObject* row = currentGuildResult.Get();
  return isGuildRanked && row ? row->ShownText() : std::string();
}
