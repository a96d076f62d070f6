/*
 * Runs the page of one wanted-boss event, with its boss, tickets, challenge and practice buttons,
 * and solo and guild boards. Go takes the boss id from the page's parameters and starts EnterPage,
 * a coroutine that loads the boards in turn, fills the views and then shows the page. The buttons
 * read bossId_ when pressed, and generation_ lets a newer entry stop an older one. The top board
 * and the team formation stand inside this page, and Show decides by the address which part is
 * visible. A team chosen in the formation leads to EnterBattle.
 */
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"

#include <charconv>

#include "ui/widgets/CUI_Transition.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "assets/loading/CLoadHelper.h"
#include "battle/core/targets/IStageTarget.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_Database_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "core/base/CLog.h"
#include "lobby/arena/ArenaTutorial.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_ChapterData.h"
#include "graphics/scene/CL_WorldBoss3DRenderer.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvE_GuildMemberObject.h"
#include "lobby/arena/CL_ArenaPvE_GuildRankingObject.h"
#include "lobby/arena/CL_ArenaPvE_PlayerRankingObject.h"
#include "lobby/arena/CL_ArenaPvE_RewardObject.h"
#include "lobby/arena/CL_ArenaPvE_SubPanel.h"
#include "lobby/arena/CL_ArenaPvE_TopLeaderBoard.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "engine/assets/Asset.h"
#include "data/CItemData.h"
#include "net/Guild.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/popups/LoadingBoxScope.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_RankingPage);

namespace {

// The guilds of a board into the guild cache, for their names.
engine::IEnumerator LoadBoardGuilds(std::vector<int64_t> ids) {
  // The ids are taken by value because the coroutine keeps them in its own frame; a reference
  // could outlive the caller's list. With no player, no guild cache or no ids it ends at once, so
  // a caller may yield on it without checking first.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->GuildCache() || ids.empty()) co_return;
  co_yield info->GuildCache()->Load(std::move(ids), false);
}

using PvEBoards = CWantedBossEventManager::ELeaderBoardType;
using BossStatus = CWantedBossEventManager::EWantedBossEventStatus;

// The number of free challenges a day, from the "WantedBoss" group of the game constants. Without
// the settings or the group it is 2, the same number that is passed as the default for the key
// itself.
int32_t DailyFreeBossTickets() {
  auto setting = CGameSetting::Get();
  auto group = setting && setting->GameConstant ? setting->GameConstant->GetObject("WantedBoss") : nullptr;
  return group ? group->GetInt("DailyFreeTicket", 2) : 2;
}

// A null root or a path the layout lacks is passed over, so callers may name parts that a given
// layout does not have.
void PvERankingShown(engine::Transform* root, const char* path, bool shown) {
  if (engine::Transform* t = root ? root->Find(path) : nullptr) t->gameObject()->SetActive(shown);
}

// That many row views under the list, copies of its first row; the rest hidden.
template <class Row>
std::vector<Row*> PvERows(engine::Transform* list, size_t count) {
  // The first child is the template, so an empty list yields no rows at all. The result is never
  // longer than count, which lets callers index their records by row; an entry may still be null,
  // and callers check for that.
  std::vector<Row*> rows;
  if (!list || list->childCount() == 0) return rows;
  ArenaRows::Rows(list, count);
  for (size_t i = 0; i < count && i < static_cast<size_t>(list->childCount()); ++i)
    rows.push_back(TemplateViews::On<Row>(list->GetChild(static_cast<int32_t>(i)), "."));
  return rows;
}

// One reward row per tier; with a rank, the first tier whose bound reaches it carries the mark.
void PvERewardRows(engine::Transform* list, const std::vector<CWantedBossEventManager::CRewardTier>& tiers,
                   std::optional<int64_t> rank) {
  // The rows are filled before the rank is checked, because the check is made on the row and its
  // tier must be there first. The loop ends at the first row that accepts the rank, so at most one
  // row is marked by a call, and the tiers' order decides which.
  const auto rows = PvERows<CL_ArenaPvE_RewardObject>(list, tiers.size());
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]) rows[i]->Setup(tiers[i]);
  if (!rank) return;
  for (CL_ArenaPvE_RewardObject* row : rows)
    if (row && row->CheckRankPosition(*rank)) break;
}

// The parts of the page that show an event's boss, rounds, team and boards: without an event they
// would stand empty (blank slots, an icon-less reward), so they go with it.
constexpr const char* kPvEEventParts[] = {
    "Frame/BonusUnits",  "Frame/ExtraInfo",   "Frame/ExtraTargets", "Frame/SoloTitle",          "Frame/RankingTitle",
    "Frame/RewardTitle", "Frame/PlayerName",  "Frame/PlayerRank",   "Frame/PlayerScore",        "Frame/PlayerScoreCaption",
    "Frame/OwnTeam",     "Frame/Rows",        "Frame/Rewards",      "Frame/Switch",             "Frame/TopBoard"};

// The event of a boss stage among the held events: the running one when several rounds share
// the stage, else the first in the list's order; 0 when none has that stage.
int32_t EventIdOfStage(const CWantedBossEventManager& bosses, const std::string& stageId) {
  // Doubles as the "none" answer and as the memory of the first match. With events 3 (ended) and 7
  // (running) on the same stage the result is 7; if neither runs it is 3. A running event ends the
  // search at once.
  int32_t found = 0;
  for (const auto& event : bosses.GetAllWantedBossEvent()) {
    if (!event || event->ChapterStageId != stageId) continue;
    if (event->GetStatus() == BossStatus::RUNNING) return event->Id;
    if (found == 0) found = event->Id;
  }
  return found;
}

}  // namespace

// No count means no challenge counted today, so the free ticket applies. With 2 free a day, counts
// 0 and 1 give the free ticket and count 2 gives the paid one.
const char* CL_ArenaPvE_RankingPage::TicketItemId(std::optional<int32_t> todayCount, int32_t freePerDay) {
  return todayCount && *todayCount >= freePerDay ? ITEM_WANTED_BOSS_TICKET_PAID : ITEM_WANTED_BOSS_TICKET_FREE;
}

// Goes by the same choice as TicketItemId, so the line and the icon agree on the ticket. The paid
// ticket shows how many are held, the free one how many are left of the day's number.
std::string CL_ArenaPvE_RankingPage::TicketLine(const std::string& ticketName, std::optional<int32_t> todayCount,
                                                int32_t freePerDay, int32_t paidHeld) {
  if (std::string(TicketItemId(todayCount, freePerDay)) == ITEM_WANTED_BOSS_TICKET_PAID)
    return ticketName + "  x" + std::to_string(std::max(0, paidHeld));
  const int32_t free = std::max(0, freePerDay);
  // With 2 free a day and 1 used the line ends in "1/2"; with no count it ends in "2/2". The clamp
  // keeps the number between 0 and the day's total, and the total was raised to at least 0 above,
  // as std::clamp needs a lower bound that is not above the upper one.
  return ticketName + "  " + std::to_string(std::clamp(free - todayCount.value_or(0), 0, free)) + "/" + std::to_string(free);
}

// Reads a tier's name as the rank it reaches down to. "100" gives 100, while an empty name, "100x"
// and a number too large for the type give 0.
int64_t CL_ArenaPvE_RankingPage::TierRank(const std::string& tierName) {
  if (tierName.empty()) return 0;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise turn a good number into 0.
  errno = 0;
  const long long value = std::strtoll(tierName.c_str(), &end, 10);
  return *end == '\0' && errno == 0 ? value : 0;
}

// The list starts one row above the player's guild, so that the guild just ahead is seen too. At
// index 4 it starts at 3; at index 0 there is nothing above, and a guild that is not in the
// records also gives 0.
size_t CL_ArenaPvE_RankingPage::GuildRowsStart(const std::vector<CWantedBossEventManager::LeaderBoardRecord>& records,
                                               int64_t guildId) {
  for (size_t p = 0; p < records.size(); ++p)
    if (records[p].Id == guildId) return p == 0 ? 0 : p - 1;
  return 0;
}

// Brings the page in line with currentMode and the two own records, and loads nothing. That is why
// the switch button can call it at any time and EnterPage calls it again whenever it has a new
// record.
void CL_ArenaPvE_RankingPage::ApplyMode() {
  Bind();
  const bool solo = currentMode == ERankingMode::SoloMode;
  if (CUI_Transition* t = PlayerWarp.Get()) t->Show(solo, true);
  if (CUI_Transition* t = PlayerResultWarp.Get()) t->Show(solo, true);
  if (CUI_Transition* t = GuildWarp.Get()) t->Show(!solo, true);
  if (CUI_Transition* t = GuildResultWarp.Get()) t->Show(!solo, true);
  // The players' reward table; the guilds' one stands in the guild part.
  PvERankingShown(transform(), "Frame/Rewards", solo);
  // The captions follow the view; the result label names the kind of the view's own result.
  auto text = [](const char* key) { return CLocalizationManager::GetString(std::string("Lobby.ArenaPvE.") + key); };
  ArenaRows::SetText(transform(), "Frame/RankingTitle", text(solo ? "SoloRanking" : "GuildRanking"));
  ArenaRows::SetText(transform(), "Frame/Switch/Text", text(solo ? "SwitchGuild" : "SwitchSolo"));
  ArenaRows::SetText(transform(), "Frame/RewardTitle", text(solo ? "SoloRewardTitle" : "GuildRewardTitle"));
  // The caption's key follows the record's RankType, not the mode. Without a record for the view
  // the label is left alone, which is why EnterPage sets a text of its own before the first call.
  if (const auto& own = solo ? selfIndividualRecord : selfGuildRecord)
    ArenaRows::SetText(transform(), "Frame/SoloTitle",
                       text(own->RankType == CWantedBossEventManager::ERankType::Percentile ? "SoloResult" : "GuildResult"));
}

// The tiers are taken to run from the best rank down: with bounds 1, 10 and 100, rank 7 passes
// over 1 and stops at 10, index 1. Rank 101 fits none and gives nullopt. A name that is no number
// counts as 0 and so cannot match a rank of 1 or more.
std::optional<size_t> CL_ArenaPvE_RankingPage::MarkedTier(const std::vector<CWantedBossEventManager::CRewardTier>& tiers,
                                                          int64_t rank) {
  for (size_t i = 0; i < tiers.size(); ++i)
    if (TierRank(tiers[i].TierName) >= rank) return i;
  return std::nullopt;
}

void CL_ArenaPvE_RankingPage::ShowExtraTargets(CWantedBossEventManager::CWantedBossEvent& event) {
  // The page's own rows, then the extra-target panel's, which its button opens.
  BindPanelButton("Frame/ExtraInfo", "ExtraTargetPanel");
  for (const char* path : {"Frame/ExtraTargets", "ExtraTargetPanel/Frame/Targets"})
    ShowExtraTargetsIn(transform()->Find(path), event);
}

// Fills one list of extra targets. The rows are those of the layout and no copies are made, so the
// child count sets the limit: four targets on three rows log a warning and the fourth is left out.
void CL_ArenaPvE_RankingPage::ShowExtraTargetsIn(engine::Transform* list, CWantedBossEventManager::CWantedBossEvent& event) {
  if (!list) return;
  auto stage = event.ChapterStageData();
  // The texts are gathered first, so that records without a target take no row and the count for
  // the warning is the real one.
  std::vector<std::string> texts;
  if (stage)
    for (const auto& record : stage->m_extraTarget)
      if (auto target = record ? IStageTarget::GetStageTarget(record) : nullptr) texts.push_back(target->GetText());
  const size_t rows = static_cast<size_t>(list->childCount());
  if (texts.size() > rows)
    CLog::Warn("The wanted-boss stage " + event.ChapterStageId + " has " + std::to_string(texts.size()) +
                   " extra targets; the page shows " + std::to_string(rows),
               "Arena");
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  using Inv = CPlayerInfo::CInventory;
  for (size_t i = 0; i < rows; ++i) {
    engine::Transform* row = list->GetChild(static_cast<int32_t>(i));
    const bool shown = i < texts.size();
    // A spare row is hidden and its text and star are cleared as well, so nothing of an earlier
    // event remains in it.
    row->gameObject()->SetActive(shown);
    ArenaRows::SetText(row, "Text", shown ? texts[i] : std::string());
    // A star is earned by the stage's own flag, whichever mode the stage was cleared in.
    const bool earned = shown && stage && player && player->Inventory() &&
                        player->Inventory()->ItemExist(stage->m_id + "_Star" + std::to_string(i + 1), Inv::EItemType::flag,
                                                       Inv::EInventoryType::REGULAR);
    // The flag's name comes from the stage id and the row's number counted from 1: row 0 of stage
    // "S" looks for "S_Star1".
    PvERankingShown(row, "Star", earned);
  }
}

std::vector<CUI_TutorialBox::TutorialPageData> CL_ArenaPvE_RankingPage::TutorialPages() { return arenatutorial::Pages("WantedBossTutorial"); }

void CL_ArenaPvE_RankingPage::ShowTutorialBox() {
  arenatutorial::ShowOnce(TutorialPages(), kTutorialGroup, kTutorialShownKey, "The wanted-boss tutorial could not be shown");
}

// Finds the page's views once. It is called at the start of several methods, since either of them
// may be the first to run; a reference that is already set is kept, and a missing path leaves its
// reference empty, so later code checks each one before use.
void CL_ArenaPvE_RankingPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(TicketIcon, "Frame/Challenge/TicketIcon");
  bind(TicketIconDisabled, "Frame/ChallengeDisabled/TicketIcon");
  bind(GuildFlagRight, "Frame/Guild/FlagRight");
  bind(GuildFlagLeft, "Frame/Guild/FlagLeft");
  bind(guildIcon, "Frame/Guild/FlagRight/Icon");
  bind(guildMemberPanelFlagRight, "GuildMemberPanel/Frame/FlagRight");
  bind(guildMemberPanelFlagLeft, "GuildMemberPanel/Frame/FlagLeft");
  bind(guildMemberPanelIcon, "GuildMemberPanel/Frame/FlagRight/Icon");
  bind(PlayerWarp, "Frame/PlayerWarp");
  bind(PlayerResultWarp, "Frame/PlayerResultWarp");
  bind(GuildWarp, "Frame/GuildWarp");
  bind(GuildResultWarp, "Frame/GuildResultWarp");
  if (UnitThumbViews.empty())
    CL_ArenaPvE_PlayerRankingObject::BindTeam(root, "Frame/OwnTeam", UnitThumbViews, emptyThumbViews, supportIconThumbViews);
  // The two sub-pages are children named by their URL constants. Renaming the child or the
  // constant alone leaves the reference empty, and the page then runs without that sub-page.
  if (engine::Transform* t = transform()->Find(CL_ArenaPvE_TopLeaderBoard::URL))
    LeaderBoardPage = engine::Ref<CL_ArenaPvE_TopLeaderBoard>(t->gameObject()->GetComponent<CL_ArenaPvE_TopLeaderBoard>());
  if (engine::Transform* t = transform()->Find(CL_TeamFormationPage::URL))
    TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
  if (transform()->Find("Frame/TopBoard")) {
    leaderBoardBtn_ = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Frame/TopBoard"));
    // The handler holds a reference rather than this, and gives up if the page is gone when the
    // press comes.
    engine::Ref<CL_ArenaPvE_RankingPage> self(this);
    if (IUI_Button* b = leaderBoardBtn_.Get())
      leaderBoardHandle_ = b->OnPressed.Add([self](IUI_Button*) {
        CL_ArenaPvE_RankingPage* page = self.Get();
        if (!page) return;
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        // Read at the press, not at binding time, so the one handler serves whichever event the
        // page shows then.
        cson->SetInt("BossId", page->bossId_);
        page->GoToSubPage(CL_ArenaPvE_TopLeaderBoard::URL, cson);
      });
  }
}

// Checks the status again at the press, because the event may have ended since EnterPage set the
// buttons. The greyed button leads here too, and this check is what turns its press into the error
// box.
void CL_ArenaPvE_RankingPage::PlayChallenge(int32_t bossId) {
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  auto event = bosses ? bosses->GetWantedBossEvent(bossId) : nullptr;
  if (!event) CLog::Error("bossData == null, PlayChallenge(), bossId = " + std::to_string(bossId), "Arena");
  if (!event || event->GetStatus() != BossStatus::RUNNING) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_WANTED_BOSS_NOT_FOUND");
    return;
  }
  // The page's own team formation; the stage entry asks for the ticket in its cost box, and the
  // server spends it when the stage is entered.
  OpenTeamFormation(bossId, false);
}

// Opens the page's own team formation for a challenge or a practice. The two differ in the
// practice flag alone, which goes both to the formation's parameters and, through the callback, to
// EnterBattle.
void CL_ArenaPvE_RankingPage::OpenTeamFormation(int32_t bossId, bool practice) {
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  auto event = bosses ? bosses->GetWantedBossEvent(bossId) : nullptr;
  // The reference is held as the base page type, and the callback below belongs to the derived
  // one. The cast also gives null for an empty reference, so one test covers both cases.
  auto* teams = dynamic_cast<CL_TeamFormationPage*>(TeamFormationPage.Get());
  if (!event || !teams) {
    CLog::Error("this == null || TeamFormationPage == null", "Arena");
    return;
  }
  // Replaced at each opening, so the boss and the mode are those of the latest one. It captures
  // plain values and not the page, and can therefore run without it.
  teams->OnSelectTeamCallback = [bossId, practice](int32_t teamIndex, const std::string& friendUserId,
                                                   int32_t friendReplaceIndex,
                                                   CL_TeamFormationPage::FriendSupportClass supportClass,
                                                   std::function<void(bool)> done) {
    // Started on the global manager, so the entry does not hang on this page, which may go away
    // while the battle loads.
    if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
      global->StartCoroutine(EnterBattle(bossId, practice, teamIndex, friendUserId, friendReplaceIndex,
                                         static_cast<int32_t>(supportClass)));
    // Reported as soon as the coroutine has been started: it says that the choice was taken, not
    // that the battle was entered.
    if (done) done(true);
  };
  auto cson = std::make_shared<CSON>();
  cson->SetString("LevelId", event->LevelId);
  cson->SetString("ChapterStageId", event->ChapterStageId);
  cson->SetBoolean("Animated", true);
  cson->SetBoolean("PracticeMode", practice);
  cson->SetString("GameMode", "WantedBoss");
  // The callback is in place before the formation opens, so a choice made there finds the current
  // boss and mode.
  GoToSubPage(CL_TeamFormationPage::URL, cson);
}

// Like a challenge it needs a running event, but it asks first. Without the UI the question cannot
// be put, so nothing happens.
void CL_ArenaPvE_RankingPage::PlayPractice(int32_t bossId) {
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  auto event = bosses ? bosses->GetWantedBossEvent(bossId) : nullptr;
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!event || event->GetStatus() != BossStatus::RUNNING) {
    if (ui) ui->MessageBoxErrorCode("ERROR_WANTED_BOSS_NOT_FOUND");
    return;
  }
  if (!ui) return;
  // The box can stay open longer than the page lives, so its answer goes through a reference that
  // is tested when it arrives.
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  ui->MessageBox(CLocalizationManager::GetString("Lobby.ArenaPvE.PracticeMess"), CUI_MessageBox::MessageBoxType::YES_NO,
                 [self, bossId](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   if (box) box->Dismiss();
                   if (CL_ArenaPvE_RankingPage* page = self.Get(); page && result == CUI_MessageBox::Result::YES)
                     page->OpenTeamFormation(bossId, true);
                 });
}

// The strings are taken by value because the coroutine runs on after the callback that started it
// has returned, and references to the callback's arguments would be left hanging.
engine::IEnumerator CL_ArenaPvE_RankingPage::EnterBattle(int32_t bossId, bool practice, int32_t teamIndex,
                                                         std::string friendUserId, int32_t friendReplaceIndex,
                                                         int32_t friendSupportClass) {
  // The team view gives way before the stage entry puts up its own boxes; it is brought back below
  // if the entry is refused or called off.
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, true);
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  // Looked up again by id, since time has passed in the team formation and the event may no longer
  // be held. In that case nothing is entered.
  auto event = bosses ? bosses->GetWantedBossEvent(bossId) : nullptr;
  if (!event) {
    CLog::Error("bossData == null, EnterBattle(), bossId = " + std::to_string(bossId), "Arena");
    co_return;
  }
  CL_StageSelect_StageEntry::EnterWithUIParam entry;
  entry.ChapterStageId = event->ChapterStageId;
  entry.TeamIndex = teamIndex;
  entry.FriendReplaceIndex = friendReplaceIndex;
  // The support class is set together with the friend's id, so an entry without a friend carries
  // neither.
  if (!friendUserId.empty()) {
    entry.FriendUserId = friendUserId;
    entry.FriendSupportClass = friendSupportClass;
  }
  // A practice is played on the client alone: it asks for neither stamina nor a ticket, and its
  // score is shown but never sent.
  entry.TrialMode = practice;
  // Shared between the coroutine and the callback, so that whichever ends last still has valid
  // memory. The empty optional means "no answer yet", which a plain bool could not tell from a
  // refusal; the loop below waits a step at a time until it is filled.
  auto answer = std::make_shared<std::optional<bool>>();
  CL_StageSelect_StageEntry::EnterStageWithUI(entry, [answer](bool ok) { *answer = ok; });
  while (!answer->has_value()) co_yield nullptr;
  if (**answer) {
    // A successful entry drops the latest address from the history, if there is one. After a
    // refusal the history stays as it is and the team view returns.
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty()) history->RemoveLast();
  } else if (CTeamSelectPage* view = CTeamSelectPage::Instance()) {
    view->Show(true, true);
  }
}

// Fills the bonus slots for an event and can run again for the next one: old loaders are dropped,
// spare slots hidden, and the press handlers added on the first run are kept.
void CL_ArenaPvE_RankingPage::ShowBonusUnits(const CWantedBossEventManager::CWantedBossEvent& event) {
  engine::Transform* list = transform()->Find("Frame/BonusUnits");
  const auto& bonuses = event.GetBonusChars();
  // Counts the slots the layout has, named Unit0, Unit1 and so on without a gap, up to
  // kBonusPositions. That limit also keeps the index within the arrays of units and loaders used
  // below.
  size_t slots = 0;
  while (slots < kBonusPositions && list && list->Find("Unit" + std::to_string(slots))) ++slots;
  if (bonuses.size() > slots)
    CLog::Warn("The wanted-boss event " + std::to_string(event.Id) + " has " + std::to_string(bonuses.size()) +
                   " bonus units; the page shows " + std::to_string(slots),
               "Arena");
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  for (size_t i = 0; i < slots; ++i) {
    engine::Transform* slot = list->Find("Unit" + std::to_string(i));
    // The handler captures the slot's number and not the unit, so one binding stays right when a
    // later event puts another unit in the slot.
    if (!bonusBound_)
      if (auto* button = TemplateViews::On<CUI_UGUIButton>(slot, "."))
        bonusHandles_.emplace_back(engine::Ref<IUI_Button>(button), button->OnPressed.Add([self, i](IUI_Button*) {
          if (CL_ArenaPvE_RankingPage* page = self.Get()) page->ShowBonusTooltip(i);
        }));
    // The earlier event's loads are dropped before new ones start; a late picture could otherwise
    // land in a slot that now belongs to another unit.
    for (auto* loaders : {&iconCircleLoaders, &buffIconLoaders_})
      if (auto& loader = (*loaders)[i]) {
        loader->Unload();
        loader.reset();
      }
    const bool shown = i < bonuses.size();
    slot->gameObject()->SetActive(shown);
    // Spare slots get an empty entry, which ShowBonusTooltip recognises by its empty UnitId.
    _BonusChars[i] = shown ? bonuses[i] : CWantedBossEventManager::CBonusChar{};
    // A picture shows only once it has come, in white; until then, and without one, it is clear.
    auto load = [&](const char* path, const std::string& spriteId, std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& into) {
      engine::Transform* t = slot->Find(path);
      auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
      if (!image) return;
      // Cleared before the early return, so a slot without a picture does not keep the one from an
      // earlier event.
      image->sprite(nullptr);
      image->color(engine::Color::clear());
      if (!shown || spriteId.empty()) return;
      engine::Ref<engine::Image> target(image);
      // The callback tests both the page and the image, since the picture may come after either is
      // gone. The loader is stored before Load is called, so it is already held if the picture
      // comes at once.
      into = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [self, target](std::shared_ptr<engine::SpriteAsset> s) {
        engine::Image* shownImage = target.Get();
        if (!self || !shownImage || !s || !s->sprite()) return;
        shownImage->sprite(s->sprite());
        shownImage->color(engine::Color::white());
      });
      into->Load();
    };
    // Stays empty when the unit or its asset is not in the tables; the load then clears the
    // picture and requests nothing.
    std::string portrait;
    if (shown)
      if (auto row = CDatabase::Unit().GetData(bonuses[i].UnitId))
        if (auto asset = row->UnitAsset()) portrait = asset->CircleThumbId;
    load("Portrait", portrait, iconCircleLoaders[i]);
    load("Buff", shown ? bonuses[i].BuffIcon : std::string(), buffIconLoaders_[i]);
  }
  // Set after the loop, so the first run binds every slot. If no slot was found it stays false,
  // and a later call tries again.
  bonusBound_ = bonusBound_ || slots > 0;
}

// Reads the stored unit of the slot at the moment of the press. An index out of range or an empty
// slot shows nothing.
void CL_ArenaPvE_RankingPage::ShowBonusTooltip(size_t i) {
  if (i >= kBonusPositions || _BonusChars[i].UnitId.empty()) return;
  engine::Transform* slot = transform()->Find("Frame/BonusUnits/Unit" + std::to_string(i));
  auto* holder = slot ? TemplateViews::On<CUI_TooltipHolder>(slot, ".") : nullptr;
  if (!holder) return;
  holder->ShowTooltip(CLocalizationManager::GetString(std::vector<std::string>{"Unit", _BonusChars[i].UnitId, "Name"}),
                      _BonusChars[i].BuffText);
}

CL_ArenaPvE_SubPanel* CL_ArenaPvE_RankingPage::GuildMemberPanel() { return SubPanelAt("GuildMemberPanel"); }

// Ties a button to the panel it opens, once per button path. EnterPage comes this way on each
// visit, and without the check one press would run as many handlers as there had been visits.
void CL_ArenaPvE_RankingPage::BindPanelButton(const std::string& buttonPath, const std::string& panelName) {
  for (const auto& bound : panelButtons_)
    if (bound.first == buttonPath) return;
  // A missing button is not recorded, so a later call looks for it again.
  if (!transform()->Find(buttonPath)) return;
  engine::Ref<IUI_Button> button(TemplateViews::On<CUI_UGUIButton>(transform(), buttonPath));
  IUI_Button* b = button.Get();
  if (!b) return;
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  // The panel is looked up by name at the press, so it need not exist when the button is bound.
  const int64_t handle = b->OnPressed.Add([self, panelName](IUI_Button*) {
    if (CL_ArenaPvE_RankingPage* page = self.Get())
      if (CL_ArenaPvE_SubPanel* panel = page->SubPanelAt(panelName)) panel->Show(true, true);
  });
  // The handle is kept beside its button, as OnDestroy needs the pair to take the handler off
  // again.
  panelButtons_.emplace_back(buttonPath, std::make_pair(button, handle));
}

// Returns the named panel with its two closing buttons attached, or null when the layout lacks it.
// The buttons are filled in only while they are empty, so repeated calls change nothing.
CL_ArenaPvE_SubPanel* CL_ArenaPvE_RankingPage::SubPanelAt(const std::string& name) {
  engine::Transform* t = transform()->Find(name);
  if (!t) return nullptr;
  auto* panel = TemplateViews::On<CL_ArenaPvE_SubPanel>(t, ".");
  if (panel && !panel->ExitBtn) panel->ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "Frame/Exit"));
  if (panel && !panel->BlackScreenBtn)
    panel->BlackScreenBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "BlackScreen"));
  return panel;
}


// Takes the members by value because it sorts them; the caller's records keep their own order if
// they were copied in. The names come from the user cache, so the members have to be loaded before
// this call.
void CL_ArenaPvE_RankingPage::ShowGuildMembers(std::vector<CWantedBossEventManager::LeaderBoardRecord> members,
                                               int64_t guildMasterId, const std::string& guildName) {
  engine::Transform* panel = transform()->Find("GuildMemberPanel");
  if (!panel) return;
  // Highest score first, and equal scores keep the order of the board: 50, 80, 80 becomes 80, 80,
  // 50 with the two 80s in their old order. It comes before the rows are filled, as row i shows
  // members[i].
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.Score > b.Score; });
  const auto rows = PvERows<CL_ArenaPvE_GuildMemberObject>(panel->Find("Frame/Rows"), members.size());
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]) rows[i]->Setup(members[i], guildMasterId);
  ArenaRows::SetText(panel, "Frame/GuildName", guildName);
  // Covers a player without a guild as well, for whom EnterPage passes an empty list.
  PvERankingShown(panel, "Frame/NoGuildMemberRanked", members.empty());
  BindPanelButton("Frame/Guild/HaveGuildWarp/MemberScore", "GuildMemberPanel");
}

// Adds the handlers for challenge, practice and the solo/guild switch. SetUp and EnterPage both
// call it; challengeBound_ and switchBtn_ keep the second call from adding them twice.
void CL_ArenaPvE_RankingPage::BindSwitch() {
  engine::Ref<CL_ArenaPvE_RankingPage> page(this);
  // Both looks of the button get the same handler, and the event's status is judged at the press.
  // bossId_ is read then as well, so the binding outlasts a change of event.
  for (const char* path : {"Frame/Challenge", "Frame/ChallengeDisabled"}) {
    if (challengeBound_ || !transform()->Find(path)) continue;
    engine::Ref<IUI_Button> button(TemplateViews::On<CUI_UGUIButton>(transform(), path));
    if (IUI_Button* b = button.Get())
      challengeHandles_.emplace_back(button, b->OnPressed.Add([page](IUI_Button*) {
        if (CL_ArenaPvE_RankingPage* p = page.Get()) p->PlayChallenge(p->bossId_);
      }));
  }
  for (const char* path : {"Frame/Practice", "Frame/PracticeDisabled"}) {
    if (challengeBound_ || !transform()->Find(path)) continue;
    engine::Ref<IUI_Button> button(TemplateViews::On<CUI_UGUIButton>(transform(), path));
    if (IUI_Button* b = button.Get())
      challengeHandles_.emplace_back(button, b->OnPressed.Add([page](IUI_Button*) {
        if (CL_ArenaPvE_RankingPage* p = page.Get()) p->PlayPractice(p->bossId_);
      }));
  }
  // Set after both loops, since each of them tests it; set any earlier, the practice buttons would
  // be skipped.
  challengeBound_ = true;
  if (switchBtn_ || !transform()->Find("Frame/Switch")) return;
  switchBtn_ = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(transform(), "Frame/Switch"));
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  if (IUI_Button* b = switchBtn_.Get())
    switchHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_ArenaPvE_RankingPage* page = self.Get()) {
        // Only the mode changes here. The boards of both views are filled by EnterPage, so
        // switching needs no loading.
        page->currentMode = page->currentMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
        page->ApplyMode();
      }
    });
}

// The sub-pages are set up one after the other, and Bind has to come first because it is what
// finds them. One that the layout lacks is skipped.
engine::IEnumerator CL_ArenaPvE_RankingPage::SetUp() {
  BindSwitch();
  Bind();
  if (CL_ArenaPvE_TopLeaderBoard* board = LeaderBoardPage.Get()) co_yield board->SetUp();
  if (CLobbyPageBase* teams = TeamFormationPage.Get()) co_yield teams->SetUp();
}

// Shows the icon of ticket_, so EnterPage sets that field before calling. The earlier loader is
// dropped first; its picture could otherwise arrive late and replace the new one.
void CL_ArenaPvE_RankingPage::LoadTicketIcon() {
  if (iconLoader) iconLoader->Unload();
  iconLoader.reset();
  auto item = CDatabase::Item().GetData(ticket_);
  if (!item) return;
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  iconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      item->m_iconId(), [self](std::shared_ptr<engine::SpriteAsset> sprite) {
        CL_ArenaPvE_RankingPage* page = self.Get();
        if (!page || !sprite || !sprite->sprite()) return;
        engine::Image* on = page->TicketIcon.Get();
        engine::Image* off = page->TicketIconDisabled.Get();
        // Both images are needed: if either is missing, neither is changed. They share one
        // picture, drawn in white on the active button and in half grey on the disabled one.
        if (!on || !off) return;
        on->sprite(sprite->sprite());
        on->color(engine::Color::white());
        off->sprite(sprite->sprite());
        off->color(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
      });
  iconLoader->Load();
}

// Dresses two places alike, the page's guild part and the member panel. The views are passed in as
// pointers that may be null, so a layout without the panel still gets the page's part.
void CL_ArenaPvE_RankingPage::ShowOwnGuild(const Guild& guild) {
  // The icon stands on the right flag; the left flag wears the right one's colour.
  auto show = [&guild](CUI_GuildIcon* icon, engine::Image* right, engine::Image* left) {
    for (engine::Image* flag : {right, left})
      if (flag) flag->gameObject()->SetActive(true);
    if (icon) icon->SetIcon(guild.Icon, right);
    // Done after SetIcon, which has been handed the right flag; copied any earlier, the left flag
    // could end up with the colour of the guild shown before.
    if (right && left) left->color(right->color());
  };
  show(guildIcon.Get(), GuildFlagRight.Get(), GuildFlagLeft.Get());
  show(guildMemberPanelIcon.Get(), guildMemberPanelFlagRight.Get(), guildMemberPanelFlagLeft.Get());
}

// Takes back what the page has given out: handlers on buttons and loads under way. A button that
// is already gone is skipped, since its reference then yields null, and the lists and handles are
// cleared so that a second run finds nothing to do.
void CL_ArenaPvE_RankingPage::OnDestroy() {
  if (iconLoader) iconLoader->Unload();
  iconLoader.reset();
  if (IUI_Button* b = leaderBoardBtn_.Get(); b && leaderBoardHandle_) b->OnPressed.Remove(leaderBoardHandle_);
  leaderBoardHandle_ = 0;
  if (IUI_Button* b = switchBtn_.Get(); b && switchHandle_) b->OnPressed.Remove(switchHandle_);
  switchHandle_ = 0;
  for (auto& [ref, handle] : challengeHandles_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  challengeHandles_.clear();
  for (auto& [path, bound] : panelButtons_)
    if (IUI_Button* b = bound.first.Get()) b->OnPressed.Remove(bound.second);
  panelButtons_.clear();
  for (auto& [ref, handle] : bonusHandles_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  bonusHandles_.clear();
  for (auto* loaders : {&iconCircleLoaders, &buffIconLoaders_})
    for (auto& loader : *loaders)
      if (loader) {
        loader->Unload();
        loader.reset();
      }
}

// Switches the page's own frame and not the page object, because the sub-pages are children of
// that object and would vanish with it. The two panels stand beside the frame, so hiding it does
// not hide them.
void CL_ArenaPvE_RankingPage::ShowSelf(bool show) {
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show);
  // The panels belong to the page itself: they close when the page gives way.
  if (!show)
    for (const char* name : {"GuildMemberPanel", "ExtraTargetPanel"})
      if (engine::Transform* t = transform()->Find(name); t && t->gameObject()->activeSelf())
        if (CL_ArenaPvE_SubPanel* panel = SubPanelAt(name)) panel->Show(false, false);
}

// Found at the first need and then kept. A layout without the view gives null, which both callers
// test.
CL_WorldBoss3DRenderer* CL_ArenaPvE_RankingPage::BossView() {
  if (!WorldBoss3DRenderer)
    if (engine::Transform* t = transform()->Find("WorldBoss3DRenderer"))
      WorldBoss3DRenderer = engine::Ref<CL_WorldBoss3DRenderer>(t->GetComponent<CL_WorldBoss3DRenderer>());
  return WorldBoss3DRenderer.Get();
}

void CL_ArenaPvE_RankingPage::ShowWorldBoss3D(bool show, bool /*animated*/) {
  if (CL_WorldBoss3DRenderer* view = BossView()) view->gameObject()->SetActive(show);
}

void CL_ArenaPvE_RankingPage::LoadWorldBoss3DRenderer(CWantedBossEventManager::CWantedBossEvent& event) {
  CL_WorldBoss3DRenderer* view = BossView();
  if (!view) return;
  // The lobby data is read from the event's level; an event without it shows no boss.
  auto data = event.GetLobbyUIData();
  if (data) {
    // The ids are written before the view is switched on below, so it becomes active with this
    // event's camera, boss and surroundings already in place.
    view->cameraPrefabID = data->CameraPrefabID;
    view->bossUnitVisualID = data->BossUnitVisualID;
    view->enviVisualPrefabID = data->EnviVisualPrefabID;
  }
  view->gameObject()->SetActive(true);
}

// Chooses the visible part by the first piece of the page's address. With none of the two
// sub-pages there, frame and boss show; with the team formation, the boss alone; with the top
// board, neither. With show false everything goes.
void CL_ArenaPvE_RankingPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  const auto first = CUI_URL::UrlSeparateFirst(Url()).first;
  const bool onBoard = first == CL_ArenaPvE_TopLeaderBoard::URL;
  const bool inFormation = first == CL_TeamFormationPage::URL;
  ShowSelf(show && !onBoard && !inFormation);
  // The boss stays behind the team formation; the top board has its own podium.
  ShowWorldBoss3D(show && !onBoard, animated);
  // The sub-pages are only hidden here; Go opens the one that is wanted by calling its own Go.
  if (CL_ArenaPvE_TopLeaderBoard* board = LeaderBoardPage.Get(); board && (!show || !onBoard)) board->Show(false, animated);
  if (CLobbyPageBase* teams = TeamFormationPage.Get(); teams && (!show || !inFormation)) teams->Show(false, animated);
}

// Entry by address. The base call comes first because the code below works with PageCson() and
// Show with Url(). Then one of three ways is taken: the team formation, the top board, or the page
// itself through EnterPage.
void CL_ArenaPvE_RankingPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  const auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // The sub-pages stand in the page and show with it; the page itself shows once its boards have
  // come (the end of EnterPage).
  if (first == CL_TeamFormationPage::URL || first == CL_ArenaPvE_TopLeaderBoard::URL) Show(true, false);
  // The team formation's parameters are its own: the page keeps the boss it opened it for.
  if (first == CL_TeamFormationPage::URL) {
    // Returns before the boss id is read, so bossId_ keeps the event that the formation was opened
    // for. The rest of the address and the parameters are passed down to the formation.
    if (CLobbyPageBase* teams = TeamFormationPage.Get())
      teams->Go(CUI_URL::CombineUrl(parent, std::string(first)), std::string(rest), PageCson());
    return;
  }
  // An address's query gives the id as text, a button as a number.
  int32_t bossId = PageCson()->GetInt("BossId", 0);
  // Cleared on each visit, or a stage name from an earlier address would override the number given
  // now.
  bossStageId_.clear();
  if (auto text = PageCson()->GetString("BossId"); text && bossId == 0) {
    const char* end = text->data() + text->size();
    // The whole text has to be a number. "12" gives 12; "12a" stops at the "a" and a number too
    // large for the type reports an error, and both are then kept as a possible stage name.
    const auto [stop, error] = std::from_chars(text->data(), end, bossId);
    if (error != std::errc() || stop != end || text->empty()) {
      // A text that is no number may name the boss's stage: the page opens that stage's event
      // once the event list is in.
      bossStageId_ = *text;
      bossId = 0;
    }
  }
  // Stored before the way splits, so the top board's visit updates the page's boss as well. For a
  // stage name it is 0 for now, and EnterPage puts in the number once it is known.
  bossId_ = bossId;
  if (first == CL_ArenaPvE_TopLeaderBoard::URL) {
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get())
        if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
          // The board uses no tickets, so the bar is emptied; coming back to the page adds the two
          // tickets again.
          bar->ClearAllResources();
          bar->UpdateResourcesBarCount();
        }
    if (CL_ArenaPvE_TopLeaderBoard* board = LeaderBoardPage.Get())
      board->Go(CUI_URL::CombineUrl(parent, std::string(first)), std::string(rest), PageCson());
    return;
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby.Arena.PvE"});
      // The page shows the two tickets a challenge may take.
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->AddResources(ITEM_WANTED_BOSS_TICKET_PAID);
        bar->AddResources("_RB_FREE_WANTED_BOSS_TICKET");
        bar->UpdateResourcesBarCount();
      }
    }
  // False from here until EnterPage has gone through to its end; an entry that stops early leaves
  // it so.
  loaded_ = false;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(EnterPage(bossId));
  else
    StartCoroutine(EnterPage(bossId));
}

// Fills the whole page for one event: the parts known at once first, then the solo boards, then
// the guild's, with the page shown at the end. After a wait it tests that the page still lives and
// that no newer entry has begun, as both can change while a board loads.
engine::IEnumerator CL_ArenaPvE_RankingPage::EnterPage(int32_t bossId) {
  engine::Ref<CL_ArenaPvE_RankingPage> self(this);
  // Opening boss 3 and then boss 5 gives generations 1 and 2. When the first entry wakes it holds
  // 1, finds 2 in the page and stops, so it cannot write boss 3's results over boss 5's.
  const int64_t generation = ++generation_;
  CWantedBossEventManager* bosses = CGlobalManager::IsInstanceExist() ? CGlobalManager::WantedBossEventManager() : nullptr;
  if (!bosses) co_return;
  co_yield bosses->Init();
  // The manager is fetched anew after the wait rather than trusting the old pointer. The order of
  // the tests matters: self has to be valid before its generation is read.
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  if (!bossStageId_.empty()) {
    // Possible only after Init, since the search goes through the held events. 0 means that none
    // has this stage, and the entry then goes on into the unknown-event branch below.
    bossId = EventIdOfStage(*bosses, bossStageId_);
    if (bossId == 0)
      CLog::Error("The wanted-boss page was given the boss id \"" + bossStageId_ +
                      "\", which is no event number nor the stage of a held event", "Arena");
    bossId_ = bossId;
    // The page's own address now holds the event's number, as the page's buttons pass it on.
    if (bossId != 0) PageCson()->SetInt("BossId", bossId);
  }
  auto event = bosses->GetWantedBossEvent(bossId);
  // The page itself says that its boss is unknown, beside the error box, which a tap closes.
  PvERankingShown(transform(), "Frame/NoEvent", !event);
  // Without an event no boss scene stands behind the page: its own ground does.
  PvERankingShown(transform(), "Ground", !event);
  if (!event) {
    // Every part of the page needs the event: the player is told so and the page stays, so the
    // box is read where it was asked for and the back button leaves as from any page.
    CLog::Error("The wanted-boss event " + std::to_string(bossId) + " is not known", "Arena");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_WANTED_BOSS_NOT_FOUND");
    // No event runs under that id: its challenge and practice are greyed as for an ended one.
    engine::Transform* root = transform();
    // Nothing of an event shown before stays: the page holds its line and its buttons only.
    for (const char* text : {"Frame/BossName", "Frame/BossTitle", "Frame/Objective", "Frame/Ticket"})
      ArenaRows::SetText(root, text, "");
    // The arrangement for a known event switches these parts on again, so hiding them here does
    // not outlast this visit.
    for (const char* part : kPvEEventParts) PvERankingShown(root, part, false);
    PvERankingShown(root, "Frame/Challenge", false);
    PvERankingShown(root, "Frame/ChallengeDisabled", true);
    PvERankingShown(root, "Frame/Practice", false);
    PvERankingShown(root, "Frame/PracticeDisabled", true);
    // The page shows once its loading ends; here it ends with nothing more to load.
    Show(true, PageCson()->GetBoolean("Animated", false));
    co_return;
  }
  LoadWorldBoss3DRenderer(*event);
  ShowTutorialBox();
  engine::Transform* root = transform();
  // An earlier visit with an unknown event may have hidden these parts.
  for (const char* part : kPvEEventParts) PvERankingShown(root, part, true);
  BindSwitch();
  // A new event starts in the solo view. The own records are emptied before ApplyMode runs, as it
  // would otherwise caption the page after the previous event's result.
  currentMode = ERankingMode::SoloMode;
  selfIndividualRecord.reset();
  selfGuildRecord.reset();
  // The result label's own text, which stays while the view has no result of the player's.
  ArenaRows::SetText(root, "Frame/SoloTitle", CLocalizationManager::GetString("Lobby.ArenaPvE.SoloRank"));
  ApplyMode();
  // The boards load behind a delayed loading box, closed on every way out of the entry.
  CUI_Utility* loadingUi = CGlobalManager::UIUtility();
  // The box handle may be absent when there is no UI. The scope object closes the box on the early
  // returns below, and Close is called by hand at the regular end.
  LoadingBoxScope loading(loadingUi ? loadingUi->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt);
  ArenaRows::SetText(root, "Frame/BossName", event->Name());
  ArenaRows::SetText(root, "Frame/BossTitle", event->Title());
  ArenaRows::SetText(root, "Frame/Objective", event->GetBossEventObjectiveText().value_or(""));
  // The status is taken once, so the four buttons agree; a press checks it again.
  const bool running = event->GetStatus() == BossStatus::RUNNING;
  PvERankingShown(root, "Frame/Challenge", running);
  PvERankingShown(root, "Frame/ChallengeDisabled", !running);
  PvERankingShown(root, "Frame/Practice", running);
  PvERankingShown(root, "Frame/PracticeDisabled", !running);

  // The ticket of the next challenge.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Left empty when the flag does not exist, which counts as no challenge today.
  std::optional<int32_t> today;
  if (player && player->Inventory()) {
    using Inv = CPlayerInfo::CInventory;
    if (player->Inventory()->ItemExist("_Flag_DailyWantedBoss_Count", Inv::EItemType::flag, Inv::EInventoryType::DAILY))
      today = player->Inventory()->ItemCount("_Flag_DailyWantedBoss_Count", Inv::EItemType::flag, Inv::EInventoryType::DAILY);
  }
  // Icon and text both follow from this choice. With 2 free a day and 2 played, the paid ticket's
  // icon is loaded and the line gives the number of paid tickets held.
  ticket_ = TicketItemId(today, DailyFreeBossTickets());
  LoadTicketIcon();
  int32_t paidHeld = 0;
  if (player && player->Inventory())
    paidHeld = player->Inventory()->ItemCount(ITEM_WANTED_BOSS_TICKET_PAID, CPlayerInfo::CInventory::EItemType::item,
                                              CPlayerInfo::CInventory::EInventoryType::REGULAR);
  ArenaRows::SetText(root, "Frame/Ticket",
                     TicketLine(CLocalizationManager::GetString(std::vector<std::string>{"Item", ticket_, "Name"}), today,
                                DailyFreeBossTickets(), paidHeld));
  ShowExtraTargets(*event);
  ShowBonusUnits(*event);

  // The player's own solo result.
  co_yield bosses->LoadLeaderBoard(bossId, PvEBoards::IndividualSelf, false);
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  auto own = bosses->GetLeaderBoard(bossId, PvEBoards::IndividualSelf);
  // The self board holds the player's own record in front. An empty or absent board leaves this
  // unset, and score and rank then show guildNullStr.
  std::optional<CWantedBossEventManager::LeaderBoardRecord> mine;
  if (own && !own->Records.empty()) mine = own->Records.front();
  // The team of the player's best run; without one every slot is empty.
  CL_ArenaPvE_PlayerRankingObject::ShowTeam(mine ? mine->Team : CWantedBossEventManager::CTeam{}, UnitThumbViews,
                                            emptyThumbViews, supportIconThumbViews);
  ArenaRows::SetText(root, "Frame/PlayerName", player && player->AccountInfo() ? player->AccountInfo()->PlayerName() : "");
  ArenaRows::SetText(root, "Frame/PlayerScore", mine ? CompositeFormat::Format("{0:N0}", mine->Score) : guildNullStr);
  ArenaRows::SetText(root, "Frame/PlayerRank", mine ? mine->RankText.value_or(guildNullStr) : guildNullStr);
  // Kept in the page because ApplyMode reads it, also later when the player switches views.
  selfIndividualRecord = mine;
  ApplyMode();

  // Around the player, or the top while the player has no score.
  const PvEBoards rowsBoard = mine ? PvEBoards::IndividualAround : PvEBoards::IndividualTop;
  // Which board to load depends on the result just read, so the two loads cannot be swapped or run
  // side by side.
  co_yield bosses->LoadLeaderBoard(bossId, rowsBoard, false);
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  auto board = bosses->GetLeaderBoard(bossId, rowsBoard);
  std::vector<CWantedBossEventManager::LeaderBoardRecord> records = board ? board->Records : decltype(records){};
  // On the top board the first three places are enough; around the player the board is shown as it
  // came.
  if (!mine && records.size() > 3) records.resize(3);
  auto users = player ? player->UserList() : nullptr;
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(std::to_string(r.Id));
  // The users are loaded before the rows are filled, as a row takes its name from the cache and
  // shows "--" for a player who is not there. A failed load is logged and the page goes on.
  if (users && !ids.empty()) {
    std::function<void(const std::string&)> onError = [](const std::string& err) {
      CLog::Warn("The board's players did not come: " + err, "Arena");
    };
    co_yield users->LoadUsers(ids, std::move(onError));
    if (!self || self->generation_ != generation) co_return;
    // Read anew after the wait, because the guild part below still uses both.
    player = CGlobalManager::PlayerInfo();
    users = player ? player->UserList() : nullptr;
  }
  // rows.size() is at most the number of records, so the loop's index is valid for both.
  const auto rows = PvERows<CL_ArenaPvE_PlayerRankingObject>(root->Find("Frame/Rows"), records.size());
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]) rows[i]->Setup(records[i]);

  // The solo reward tiers; the one the player's rank reaches is marked.
  PvERewardRows(root->Find("Frame/Rewards"), event->IndividualReward.Rewards,
                mine ? std::optional<int64_t>(mine->Rank) : std::nullopt);

  // The guild view: the player's guild's score and rank, the guilds around it (or the top ones
  // while it has no score, and for a player without a guild) and the guild reward tiers.
  const int64_t guildId = player && player->AccountInfo() ? player->AccountInfo()->Guild : 0;
  // Stays empty for a player without a guild and for a guild without a score. Both then get the
  // top guilds and an unmarked reward table.
  std::optional<CWantedBossEventManager::LeaderBoardRecord> ownGuild;
  if (guildId != 0) {
    co_yield bosses->LoadLeaderBoard(bossId, PvEBoards::GuildSelf, false);
    if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
    if (auto board = bosses->GetLeaderBoard(bossId, PvEBoards::GuildSelf); board && !board->Records.empty())
      ownGuild = board->Records.front();
    selfGuildRecord = ownGuild;
  }
  const std::string guildFormat = CLocalizationManager::GetString("Lobby.ArenaPvE.GuildRow");
  // A guild's name from the guild cache; one that did not come keeps its numbered name.
  auto guildName = [&](int64_t id) {
    // Works on the cache alone, so a name appears only for guilds loaded by then. Expired entries
    // are accepted, as an old name says more than a number.
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto guild = info && info->GuildCache() ? info->GuildCache()->Get(id, true) : nullptr;
    return guild && !guild->Name.empty() ? guild->Name : CompositeFormat::Format(guildFormat, id);
  };
  if (guildId != 0) {
    // Loaded ahead of the board's guilds because the name and the flags below need it, and because
    // the entry ends here if it cannot be had.
    co_yield LoadBoardGuilds(std::vector<int64_t>(1, guildId));
    if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto guild = info && info->GuildCache() ? info->GuildCache()->Get(guildId, true) : nullptr;
    // The guild cache has shown the server's error: the page goes no further.
    if (!guild) {
      CLog::Warn("The player's guild " + std::to_string(guildId) + " did not come", "Arena");
      co_return;
    }
    ShowOwnGuild(*guild);
  }
  ArenaRows::SetText(root, "Frame/Guild/Name", guildId ? guildName(guildId) : guildNullStr);
  ArenaRows::SetText(root, "Frame/Guild/Score", ownGuild ? CompositeFormat::Format("{0:N0}", ownGuild->Score) : guildNullStr);
  ArenaRows::SetText(root, "Frame/Guild/Rank", ownGuild ? std::to_string(ownGuild->Rank) : guildNullStr);
  const PvEBoards guildRowsBoard = ownGuild ? PvEBoards::GuildAround : PvEBoards::GuildTop;
  co_yield bosses->LoadLeaderBoard(bossId, guildRowsBoard, false);
  if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  std::vector<CWantedBossEventManager::LeaderBoardRecord> guilds;
  if (auto board = bosses->GetLeaderBoard(bossId, guildRowsBoard)) guilds = board->Records;
  {
    std::vector<int64_t> ids;
    // A record without a guild id is not asked for, though it keeps its place in the list.
    for (const auto& g : guilds)
      if (g.Id != 0) ids.push_back(g.Id);
    co_yield LoadBoardGuilds(std::move(ids));
    if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
  }
  // With the own guild at index 4 the rows run from index 3 to the end of the board; without a
  // score they are the first three of the top board.
  const size_t start = ownGuild ? GuildRowsStart(guilds, guildId) : 0;
  // These point into guilds, which therefore must not be changed or moved until the rows have been
  // filled.
  std::vector<const CWantedBossEventManager::LeaderBoardRecord*> shownGuilds;
  for (size_t i = start; i < guilds.size() && shownGuilds.size() < (ownGuild ? guilds.size() : size_t{3}); ++i)
    shownGuilds.push_back(&guilds[i]);
  const auto guildRows = PvERows<CL_ArenaPvE_GuildRankingObject>(root->Find("Frame/Guild/Rows"), shownGuilds.size());
  for (size_t i = 0; i < guildRows.size(); ++i)
    if (guildRows[i]) guildRows[i]->SetUp(*shownGuilds[i]);
  PvERewardRows(root->Find("Frame/Guild/Rewards"), event->GuildReward.Rewards,
                ownGuild ? std::optional<int64_t>(ownGuild->Rank) : std::nullopt);

  // The guild's members and their scores, for the member panel.
  PvERankingShown(root, "Frame/Guild/HaveGuildWarp", guildId != 0);
  PvERankingShown(root, "Frame/Guild/NoGuildWarp", guildId == 0);
  std::vector<CWantedBossEventManager::LeaderBoardRecord> members;
  // 0 stands for a master who is not known, so that no member with a real id is given the mark.
  int64_t masterId = 0;
  if (guildId != 0) {
    co_yield bosses->LoadLeaderBoard(bossId, PvEBoards::IndividualInGuild, false);
    if (!self || self->generation_ != generation || !(bosses = CGlobalManager::WantedBossEventManager())) co_return;
    if (auto board = bosses->GetLeaderBoard(bossId, PvEBoards::IndividualInGuild)) members = board->Records;
    std::vector<std::string> memberIds;
    for (const auto& r : members) memberIds.push_back(std::to_string(r.Id));
    // Several waits have passed since the pointers were last read, so they are fetched again
    // before use.
    player = CGlobalManager::PlayerInfo();
    users = player ? player->UserList() : nullptr;
    if (users && !memberIds.empty()) {
      std::function<void(const std::string&)> onError = [](const std::string& err) {
        CLog::Warn("The guild's members did not come: " + err, "Arena");
      };
      co_yield users->LoadUsers(memberIds, std::move(onError));
      if (!self || self->generation_ != generation) co_return;
    }
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    if (auto guild = info && info->GuildCache() ? info->GuildCache()->Get(guildId, true) : nullptr)
      if (const GuildMember* master = guild->GuildMaster()) masterId = master->Id;
  }
  // Called for a player without a guild too: the empty list clears what an earlier visit left in
  // the panel.
  ShowGuildMembers(std::move(members), masterId, guildId ? guildName(guildId) : std::string(guildNullStr));
  // Run once more because the guild's record has come since the last call. It follows currentMode,
  // so a switch pressed during the loading is kept.
  ApplyMode();
  // Closed before the page shows, rather than when the coroutine's frame goes away.
  loading.Close();
  loaded_ = true;
  Show(true, PageCson()->GetBoolean("Animated", false));
  CLog::Info("Arena: wanted boss " + std::to_string(bossId) + " \"" + event->Name() + "\" " + event->Title() +
                 ", ticket " + ticket_ + ", own score " + (mine ? std::to_string(mine->Score) : std::string("--")) +
                 ", " + std::to_string(rows.size()) + " row(s)",
             "Arena");
}
