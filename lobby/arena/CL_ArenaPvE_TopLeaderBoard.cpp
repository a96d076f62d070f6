/*
 * Loads the four boards of one boss event and lists the best players or guilds with a podium. Go
 * starts the Enter coroutine, which waits for the boards one after another, then for user names
 * and guilds, and only then fills the rows. Both views are filled in one pass, so Switch just
 * flips currentMode and lets ApplySwitch choose what is visible without loading anything. A
 * generation number, raised by each Go, makes an older Enter stop after its next wait.
 */
#include "lobby/arena/CL_ArenaPvE_TopLeaderBoard.h"

#include "ui/popups/CUI_LoadingBox.h"

#include "ui/popups/CUI_Utility.h"

#include <functional>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPvE_GuildRankingObject.h"
#include "lobby/arena/CL_ArenaPvE_PlayerRankingObject.h"
#include "ui/widgets/CUI_Transition.h"
#include "lobby/arena/CL_Podium3DRenderer.h"
#include "lobby/arena/TopBoardPodium.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CUnitLevel.h"
#include "data/CDatabase.h"
#include "data/CB_Database_UnitData.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "assets/loading/CLoadHelper.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_TopLeaderBoard);

namespace {

using TopBoards = CWantedBossEventManager::ELeaderBoardType;

}  // namespace

void CL_ArenaPvE_TopLeaderBoard::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    // A ref that is already set is kept and a path that the layout lacks is passed over. Bind can
    // therefore run repeatedly, and code that uses these refs has to accept null.
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(PlayerResultWarp, "Frame/PlayerResultWarp");
  bind(GuildResultWarp, "Frame/GuildResultWarp");
  bind(PlayerCurrentWarp, "Frame/PlayerCurrentWarp");
  bind(GuildCurrentWarp, "Frame/GuildCurrentWarp");
  bind(currentPlayerResult, "Frame/PlayerCurrentWarp/Row");
  bind(currentGuildResult, "Frame/GuildCurrentWarp/Row");
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  if (!SwitchButton && root->Find("Frame/Switch"))
    SwitchButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Frame/Switch"));
  bind(SwitchLabel, "Frame/Switch/Text");
  if (!playerResultTrs)
    if (engine::Transform* t = root->Find("Frame/PlayerResultWarp/Rows")) playerResultTrs = engine::Ref<engine::Transform>(t);
  if (!guildResultTrs)
    if (engine::Transform* t = root->Find("Frame/GuildResultWarp/Rows")) guildResultTrs = engine::Ref<engine::Transform>(t);
}

template <class Row>
void CL_ArenaPvE_TopLeaderBoard::GrowList(engine::Transform* parent, std::vector<engine::Ref<Row>>& list, size_t count) {
  // With no parent or no template row there is nothing to copy, and the list stays as it was.
  if (!parent || parent->childCount() == 0) return;
  // Rows are only added: one template row and ten records ask for ten rows, while a later board of
  // four leaves the ten in place.
  if (static_cast<size_t>(parent->childCount()) < count) ArenaRows::Rows(parent, count);
  // The list is rebuilt from the children present, so it can be longer than count. The caller
  // hides the surplus, in the example above the rows from index 4 on.
  list.clear();
  for (int32_t i = 0; i < parent->childCount(); ++i) list.emplace_back(TemplateViews::On<Row>(parent->GetChild(i), "."));
}

engine::IEnumerator CL_ArenaPvE_TopLeaderBoard::SetUp() {
  Bind();
  // The handle doubles as the guard against binding twice: a second press handler would flip the
  // view back within the same press.
  if (!switchHandle_) {
    engine::Ref<CL_ArenaPvE_TopLeaderBoard> self(this);
    if (IUI_Button* b = SwitchButton.Get())
      switchHandle_ = b->OnPressed.Add([self](IUI_Button*) {
        if (CL_ArenaPvE_TopLeaderBoard* page = self.Get()) page->Switch();
      });
  }
  co_return;
}

void CL_ArenaPvE_TopLeaderBoard::OnDestroy() {
  // The handler is taken off the button, and the cleared handle lets a later SetUp bind again.
  if (IUI_Button* b = SwitchButton.Get(); b && switchHandle_) b->OnPressed.Remove(switchHandle_);
  switchHandle_ = 0;
}

void CL_ArenaPvE_TopLeaderBoard::Show(bool show, bool animated) {
  // Binds first so that Transition is looked up even when Show comes before SetUp. The podium is
  // switched separately from the page's transition.
  Bind();
  TopBoardPodium::Show(transform(), Podium3DRenderer, show);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
}

CL_Podium3DRenderer* CL_ArenaPvE_TopLeaderBoard::Podium() { return TopBoardPodium::Of(transform(), Podium3DRenderer); }

void CL_ArenaPvE_TopLeaderBoard::FillPodium() {
  CL_Podium3DRenderer* podium = Podium();
  if (!podium) return;
  // Clearing comes before the board check, so a view without a board shows an empty podium and not
  // the units of the other view.
  podium->Clear();
  const bool solo = currentMode == ERankingMode::SoloMode;
  const auto& board = solo ? soloTop : guildTop;
  if (!board) return;
  // Record i stands on place i, and a board with two records fills two places. The loop relies on
  // the board's records being in rank order.
  for (size_t i = 0; i < CL_Podium3DRenderer::kPlaces && i < board->Records.size(); ++i) {
    const auto& record = board->Records[i];
    if (solo) {
      // The first unit of the player's team that the unit table knows.
      for (const auto& unit : record.Team.Units)
        if (CDatabase::Unit().GetData(unit.UnitId)) {
          // The index is the record's, not the unit's: if the first unit of record 1 is unknown
          // and the second is known, the second stands on place 1. A team without a known unit
          // leaves its place empty.
          podium->units[i] = CL_Podium3DRenderer::CPodiumUnit{unit.UnitId, unit.UnitLevel, unit.BreakLevel, unit.AccessoryIds};
          break;
        }
      continue;
    }
    // A guild stands with its master's support unit of any class, when all of it is at hand.
    if (auto master = TopBoardPodium::GuildMasterSupport(record.Id)) podium->units[i] = master->unit;
  }
}

void CL_ArenaPvE_TopLeaderBoard::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.Arena.PvE"});
  // The id may come as a number or as text. When the integer read gives 0 and there is text, the
  // text is parsed, so "12" gives 12; text that does not start with a number stays 0, which Enter
  // then looks up like another id.
  int32_t bossId = PageCson()->GetInt("BossId", 0);
  if (auto text = PageCson()->GetString("BossId"); text && bossId == 0) bossId = std::atoi(text->c_str());
  Show(true, false);
  // The lobby manager runs the coroutine when there is one, so the load is not tied to this page's
  // object. Enter therefore holds a Ref to the page and checks it after its waits.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(Enter(bossId, ++generation_));
  else
    StartCoroutine(Enter(bossId, ++generation_));
}

engine::IEnumerator CL_ArenaPvE_TopLeaderBoard::Enter(int32_t bossId, int64_t generation) {
  engine::Ref<CL_ArenaPvE_TopLeaderBoard> self(this);
  // A new visit starts in the solo view, whatever view the last one ended in.
  currentMode = ERankingMode::SoloMode;
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  if (!bosses) co_return;
  // The boards' loads run under a delayed loading box, closed on every way out.
  struct Loading {
    std::optional<int32_t> id;
    Loading() {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
    }
    ~Loading() {
      if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; ui && id)
        ui->DismissLoadingBox(id);
    }
  } loading;
  // Has to be asked after each wait before members are touched. It fails when the page is gone,
  // when a newer Go has raised generation_, or when there is no event manager. It also fetches the
  // manager pointer anew, so that no pointer from before the wait is used.
  auto alive = [&] { return self && self->generation_ == generation && (bosses = CGlobalManager::WantedBossEventManager()); };
  co_yield bosses->Init();
  if (!alive()) co_return;
  // An unknown event does not end the load. The flag only decides which text ApplySwitch writes on
  // an empty board.
  bossKnown_ = bosses->GetWantedBossEvent(bossId) != nullptr;
  if (!bossKnown_) CLog::Error("The wanted-boss top board was opened for the event " + std::to_string(bossId) + ", which is not known", "Arena");
  // The boards load strictly in turn, and each is read only after its own wait and check. A board
  // that did not come is null and counts as empty further down. The player's own boards stay
  // local, as only their first record is needed for the own row.
  co_yield bosses->LoadLeaderBoard(bossId, TopBoards::IndividualSelf, false);
  if (!alive()) co_return;
  auto ownSolo = bosses->GetLeaderBoard(bossId, TopBoards::IndividualSelf);
  co_yield bosses->LoadLeaderBoard(bossId, TopBoards::IndividualTop, false);
  if (!alive()) co_return;
  soloTop = bosses->GetLeaderBoard(bossId, TopBoards::IndividualTop);
  co_yield bosses->LoadLeaderBoard(bossId, TopBoards::GuildSelf, false);
  if (!alive()) co_return;
  auto ownGuild = bosses->GetLeaderBoard(bossId, TopBoards::GuildSelf);
  co_yield bosses->LoadLeaderBoard(bossId, TopBoards::GuildTop, false);
  if (!alive()) co_return;
  guildTop = bosses->GetLeaderBoard(bossId, TopBoards::GuildTop);

  // The players' names.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  std::vector<std::string> ids;
  if (soloTop)
    for (const auto& r : soloTop->Records) ids.push_back(std::to_string(r.Id));
  // Skipped without ids. A failed load is only logged, and the rows are still built afterwards.
  if (users && !ids.empty()) {
    std::function<void(const std::string&)> onError = [](const std::string& err) {
      CLog::Warn("The board's players did not come: " + err, "Arena");
    };
    co_yield users->LoadUsers(ids, std::move(onError));
    if (!alive()) co_return;
    // The player info and its user list are fetched again, because the pointers from before the
    // wait may be out of date.
    player = CGlobalManager::PlayerInfo();
    users = player ? player->UserList() : nullptr;
  }
  // The guilds' names, through the guild cache; a guild that did not come keeps its numbered name.
  std::vector<int64_t> guildIds;
  const auto addGuilds = [&guildIds](const auto& board) {
    if (board)
      for (const auto& r : board->Records)
        if (r.Id != 0) guildIds.push_back(r.Id);
  };
  addGuilds(guildTop);
  // The player's own guild is added as well, since it can stand outside the top board and its row
  // needs the name too. Id 0 is left out by the helper.
  addGuilds(ownGuild);
  if (player && player->GuildCache() && !guildIds.empty()) {
    co_yield player->GuildCache()->Load(guildIds, false);
    if (!alive()) co_return;
    player = CGlobalManager::PlayerInfo();
  }
  // The masters of the first three guilds, whose units stand on the guild podium.
  if (player && guildTop) {
    std::vector<std::string> masters;
    for (size_t i = 0; i < guildTop->Records.size() && i < 3; ++i) {
      auto guild = player->GuildCache() ? player->GuildCache()->Get(guildTop->Records[i].Id, true) : nullptr;
      if (const auto* master = guild ? guild->GuildMaster() : nullptr) masters.push_back(std::to_string(master->Id));
    }
    if (auto list = player->UserList(); list && !masters.empty()) {
      std::function<void(const std::string&)> onError = [](const std::string& err) {
        CLog::Warn("The top guilds' masters did not come: " + err, "Arena");
      };
      co_yield list->LoadUsers(std::move(masters), std::move(onError));
      if (!alive()) co_return;
      player = CGlobalManager::PlayerInfo();
    }
  }
  Bind();
  // Solo rows: one per record of the top board; the rows beyond it hidden.
  const size_t soloCount = soloTop ? soloTop->Records.size() : 0;
  GrowList(playerResultTrs.Get(), playerResultList, soloCount);
  // Without an own record the row keeps its old content, and ApplySwitch hides it by this flag.
  isSoloRanked = ownSolo && !ownSolo->Records.empty();
  if (CL_ArenaPvE_PlayerRankingObject* own = currentPlayerResult.Get(); own && isSoloRanked) own->Setup(ownSolo->Records.front());
  // Goes through the whole list, not just soloCount, so that rows left from a longer board are
  // hidden.
  for (size_t i = 0; i < playerResultList.size(); ++i)
    if (CL_ArenaPvE_PlayerRankingObject* row = playerResultList[i].Get()) {
      row->gameObject()->SetActive(i < soloCount);
      if (i < soloCount) row->Setup(soloTop->Records[i]);
    }
  // Guild rows, the same.
  const size_t guildCount = guildTop ? guildTop->Records.size() : 0;
  GrowList(guildResultTrs.Get(), guildResultList, guildCount);
  isGuildRanked = ownGuild && !ownGuild->Records.empty();
  if (CL_ArenaPvE_GuildRankingObject* own = currentGuildResult.Get(); own && isGuildRanked) own->SetUp(ownGuild->Records.front());
  for (size_t i = 0; i < guildResultList.size(); ++i)
    if (CL_ArenaPvE_GuildRankingObject* row = guildResultList[i].Get()) {
      row->gameObject()->SetActive(i < guildCount);
      if (i < guildCount) row->SetUp(guildTop->Records[i]);
    }
  // Must come after the boards and both ranked flags are set, since it reads them to choose the
  // transitions, the podium and the empty text.
  ApplySwitch();
  // Go has already shown the page without animation. This call follows the address's "Animated"
  // flag, which counts as false when it is not given.
  Show(true, PageCson() && PageCson()->GetBoolean("Animated", false));
  CLog::Info("Arena: wanted-boss top board " + std::to_string(bossId) + ": " + std::to_string(soloCount) +
                 " player(s), " + std::to_string(guildCount) + " guild(s)",
             "Arena");
}

void CL_ArenaPvE_TopLeaderBoard::Switch() {
  // Boards and rows stay as Enter left them, so flipping costs no load.
  currentMode = currentMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
  ApplySwitch();
}

void CL_ArenaPvE_TopLeaderBoard::ApplySwitch() {
  Bind();
  const bool solo = currentMode == ERankingMode::SoloMode;
  if (engine::Text* label = SwitchLabel.Get())
    label->text(CLocalizationManager::GetString(solo ? "Lobby.ArenaPvE.SwitchTopGuild" : "Lobby.ArenaPvE.SwitchTopSolo"));
  if (CUI_Transition* t = PlayerResultWarp.Get()) t->Show(solo, true);
  // The own row needs both the right view and a rank in it. A player with a solo record and no
  // guild record sees the own row in the solo view and none after switching.
  if (CUI_Transition* t = PlayerCurrentWarp.Get()) t->Show(isSoloRanked && solo, true);
  if (CUI_Transition* t = GuildResultWarp.Get()) t->Show(!solo, true);
  if (CUI_Transition* t = GuildCurrentWarp.Get()) t->Show(isGuildRanked && !solo, true);
  FillPodium();
  // An empty view says so in place of its rows, and an unknown boss says that instead.
  if (engine::Transform* none = transform()->Find("Frame/NoEntries")) {
    const auto& board = solo ? soloTop : guildTop;
    // A board that is null and one without records are treated alike. The text is written only
    // when it will be seen.
    const bool empty = !board || board->Records.empty();
    none->gameObject()->SetActive(empty);
    if (engine::Text* text = none->gameObject()->GetComponent<engine::Text>(); text && empty)
      text->text(CLocalizationManager::GetString(bossKnown_ ? "Lobby.ArenaPvE.NoTopEntries" : "Lobby.ArenaPvE.UnknownBoss"));
  }
}
