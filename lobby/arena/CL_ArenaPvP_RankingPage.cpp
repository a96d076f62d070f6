/*
 * Runs the arena's PvP page: it routes to sub pages, loads the season's data and draws ranking,
 * defence, history, rewards and bans. Bind wires the layout once. Go either hands over to a sub
 * page or starts LoadRanking, which waits on the season manager's caches step by step, stores the
 * results in members and calls Refresh, ShowGuild and the panel builders. One counter for page
 * loads and one for the history panel make an older run stop after a wait once a newer one has
 * begun. Refresh must come before the last SwitchRanking, which reads the rank it sets.
 */
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"

#include "lobby/arena/CL_ArenaPvP_MatchHistoryObject.h"
#include "lobby/arena/CL_ArenaPvE_SubPanel.h"
#include "lobby/arena/CL_ArenaPvP_RewardObject.h"
#include "lobby/arena/CL_ArenaPvE_PlayerRankingObject.h"
#include "lobby/arena/CL_ArenaPvP_GuildMemberObject.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "net/Guild.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "lobby/arena/ArenaTutorial.h"
#include "core/cson/CSON.h"
#include "core/app/IMessageBoxes.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/Random.h"
#include "engine/object/RectTransform.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "publish/kits/CPublishManager.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_Transition.h"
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
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_RankingPage);

// Set by Awake and emptied by OnDestroy, there only while it still names the page being destroyed.
engine::Ref<CL_ArenaPvP_RankingPage> CL_ArenaPvP_RankingPage::_instance;

namespace {

std::string RankingText(const char* key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "ArenaPvP", key});
}

// A medal tier as the page names it: the tier's name and level.
std::string RankingMedalText(const std::string& name, int32_t level) {
  // A record can carry a medal without a name; it reads like a missing one instead of being passed
  // to TierName.
  if (name.empty()) return "--";
  return CUI_PvpMedal::TierName(name, level);
}

// The entry's loading box (delayed, so a quick entry never flashes it), closed however the entry ends.
struct RankingLoadingBox {
  // Holds a value only while a box of this object is open. With no UI manager at hand it stays
  // empty and Close has nothing to dismiss.
  std::optional<int32_t> id;
  RankingLoadingBox() {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
      id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }
  void Close() {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; ui && id)
      ui->DismissLoadingBox(id);
    // Forgetting the id makes Close repeatable: LoadRanking closes the box itself on success, and
    // the destructor's second call then does nothing.
    id.reset();
  }
  ~RankingLoadingBox() { Close(); }
};

// The player's guild, which the boards' keys carry also for the players' board.
int64_t RankingGuildId() {
  // Gives 0 when the manager, the player or the account is missing. Callers read 0 as "in no
  // guild", so a missing account and a player without a guild lead down the same path.
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  return player && player->AccountInfo() ? player->AccountInfo()->Guild : 0;
}

}  // namespace

void CL_ArenaPvP_RankingPage::Awake() {
  _instance = engine::Ref<CL_ArenaPvP_RankingPage>(this);
  Bind();
}

// Takes back every handler BindButton added, as a button can outlive the page's interest in it.
// Buttons already gone are skipped, since their Ref yields null.
void CL_ArenaPvP_RankingPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // Another page may have put itself here in its own Awake; clearing without the test would wipe
  // out that newer entry.
  if (_instance.Get() == this) _instance = {};
}

// Finds the button at the path unless the field is already set, then attaches the action and
// remembers the handler for OnDestroy. A path the layout lacks is passed over silently. Each call
// adds another handler, so calling it twice for one button would run the action twice per press.
void CL_ArenaPvP_RankingPage::BindButton(engine::Ref<IUI_Button>& ref, const char* path,
                                         std::function<void(CL_ArenaPvP_RankingPage*)> action) {
  engine::Transform* root = transform();
  if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  IUI_Button* button = ref.Get();
  if (!button) return;
  // The handler holds a Ref and not the bare page pointer, so a press that arrives after the page
  // is gone finds null and does nothing.
  engine::Ref<CL_ArenaPvP_RankingPage> self(this);
  subscriptions_.emplace_back(ref, button->OnPressed.Add([self, action = std::move(action)](IUI_Button*) {
    if (CL_ArenaPvP_RankingPage* p = self.Get()) action(p);
  }));
}

// Looks up the page's parts and wires its buttons, one time only. Public entry points such as Show
// and ShowGuild call it too, so whichever runs first does the work. Fields already filled keep
// their value, and parts the layout lacks stay empty, which is why later code tests each one
// before use.
void CL_ArenaPvP_RankingPage::Bind() {
  if (bound_) return;
  // Set before the work starts. A second pass would add every handler again, and the toggling
  // buttons would then flip their mode twice per press and seem dead.
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(Block, root, "Block");
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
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
  // Looked up by its own type but kept as a CLobbyPageBase, so the page drives it only through the
  // common page calls: SetUp, Show and Go.
  if (engine::Transform* t = root->Find(CL_TeamFormationPage::URL))
    TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());

  const auto noSeason = [](CL_ArenaPvP_RankingPage*) {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellLocalizationKey("Lobby.ArenaPvP.NoActivePvpSeason");
  };
  BindButton(ChallengeBtn, "Frame/Challenge", [](CL_ArenaPvP_RankingPage* p) { p->OpenNextOpponent(); });
  // This button stands in for two cases, an outdated client and a season that cannot be played.
  // VersionCheck shows its own message in the first case and returns false, so the season message
  // appears only when the versions are fine.
  BindButton(ChallengeBtnDisabled, "Frame/ChallengeDisabled", [noSeason](CL_ArenaPvP_RankingPage* p) {
    if (p->VersionCheck()) noSeason(p);
  });
  BindButton(LeaderBoardBtn, "Frame/TopBoard", [](CL_ArenaPvP_RankingPage* p) { p->OpenTopLeaderBoard(); });
  BindButton(LeaderBoardBtnDisabled, "Frame/TopBoardDisabled", noSeason);
  BindButton(BattlePassBtn, "Frame/BattlePassBtn", [](CL_ArenaPvP_RankingPage* p) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    p->GoToSubPage(CL_ArenaPvP_BattlePass::URL, cson);
  });
  BindButton(SetDefenseBtn, "Frame/EditDefense", [](CL_ArenaPvP_RankingPage* p) { p->OpenFieldFormation(); });
  // ApplyButtonStates shows this button only when a version is too old, so VersionCheck's message
  // is all a press has to give and its result is not needed.
  BindButton(SetDefenseBtnDisabled, "Frame/EditDefenseDisabled", [](CL_ArenaPvP_RankingPage* p) { p->VersionCheck(); });
  BindButton(DefenseHistoryButton, "Frame/HistoryBtn", [](CL_ArenaPvP_RankingPage* p) {
    if (CL_ArenaPvE_SubPanel* panel = p->MatchHistoryPanel()) panel->Show(true, true);
  });
  BindButton(DefenseHistoryButtonDisabled, "Frame/HistoryBtnDisabled", noSeason);
  BindButton(BanListBtn, "Frame/BanListBtn", [](CL_ArenaPvP_RankingPage* p) {
    if (CL_ArenaPvE_SubPanel* panel = p->BanListPanel()) panel->Show(true, true);
  });
  BindButton(RuleBtn, "Frame/RuleBtn", [](CL_ArenaPvP_RankingPage*) {
    CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
    if (!ui) return;
    ui->ContentBox(CLocalizationManager::GetString("Lobby.ArenaPvP.Info.Title"),
                   CLocalizationManager::GetString("Lobby.ArenaPvP.Info.Desc"), nullptr);
  });
  // A local Ref is enough, because the page never shows or hides this button. The copy stored in
  // subscriptions_ still lets OnDestroy remove the handler.
  engine::Ref<IUI_Button> info;
  BindButton(info, "Frame/Rewards/Info", [](CL_ArenaPvP_RankingPage* p) {
    if (CL_ArenaPvE_SubPanel* panel = p->RewardPanel()) panel->Show(true, true);
  });
  // The mode is flipped first, as SwitchRewardTable draws whatever currentRewardMode says. Unlike
  // currentMode, this choice is not put back by LoadRanking, so it survives leaving and entering
  // the page again.
  BindButton(switchRewardTableBtn, "RewardPanel/Frame/SwitchTable", [](CL_ArenaPvP_RankingPage* p) {
    p->currentRewardMode = p->currentRewardMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
    p->SwitchRewardTable();
  });
  // One handler serves both buttons. Only one of them is active at a time, the one that leads to
  // the other view, so flipping the flag always goes the way the pressed button promises.
  const auto toggle = [](CL_ArenaPvP_RankingPage* p) {
    p->_showAttackMatchHistory = !p->_showAttackMatchHistory;
    p->StartCoroutine(p->SetupMatchHistoryPanel(p->_showAttackMatchHistory));
  };
  BindButton(ToggleMatchTypeBtnAttack, "MatchHistoryPanel/Frame/ShowAttack", toggle);
  BindButton(ToggleMatchTypeBtnDefense, "MatchHistoryPanel/Frame/ShowDefense", toggle);
  TemplateViews::BindObject(soloRewardWarp, root, "RewardPanel/Frame/Rows");
  TemplateViews::BindObject(guildRewardWarp, root, "RewardPanel/Frame/GuildRows");
  if (root->Find("RewardPanel/Frame/SwitchTable/Text")) TemplateViews::Bind(switchRewardTableText, root, "RewardPanel/Frame/SwitchTable/Text");
  if (root->Find("RewardPanel/Frame/RewardTitle")) TemplateViews::Bind(rewardTitleLabel, root, "RewardPanel/Frame/RewardTitle");
  TemplateViews::BindObject(NoMatchHistory, root, "MatchHistoryPanel/Frame/NoHistory");
  // BindTeam fills three lists that Refresh later reads by the same index: the thumbnail, the
  // empty picture and the support icon of a place. The test keeps a team already set from being
  // added to.
  if (UnitThumbViews.empty())
    CL_ArenaPvE_PlayerRankingObject::BindTeam(root, "Frame/Defense/Team", UnitThumbViews, emptyThumbViews,
                                              supportIconThumbViews);
  BindButton(SwitchBtn, "Frame/Ranking/Switch", [](CL_ArenaPvP_RankingPage* p) {
    p->currentMode = p->currentMode == ERankingMode::SoloMode ? ERankingMode::GuildMode : ERankingMode::SoloMode;
    p->SwitchRanking();
  });
  // Used for the plain references below: it fills only an empty one and only when the path exists,
  // so a layout without some label leaves that reference null and does not stop the binding.
  const auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(RankingPanelTitle, "Frame/Ranking/Title");
  bind(RankResultLabel, "Frame/Ranking/ResultLabel");
  bind(SwitchBtnLabel, "Frame/Ranking/Switch/Text");
  bind(playerNameLabel, "Frame/Ranking/PlayerWarp/Body/Name");
  bind(playerRankLabel, "Frame/Ranking/PlayerWarp/Body/Rank");
  bind(playerScoreLabel, "Frame/Ranking/PlayerWarp/Body/Score");
  bind(guildNameLabel, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/Name");
  bind(guildRankLabel, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/Rank");
  bind(guildScoreLabel, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/Score");
  bind(PlayerWarp, "Frame/Ranking/PlayerWarp");
  bind(PlayerResultWarp, "Frame/Ranking/PlayerResultWarp");
  bind(GuildWarp, "Frame/Ranking/GuildWarp");
  bind(GuildResultWarp, "Frame/Ranking/GuildResultWarp");
  TemplateViews::BindObject(HaveGuildWarp, root, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp");
  bind(GuildFlagLeft, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/FlagLeft");
  bind(GuildFlagRight, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/FlagRight");
  bind(guildIcon, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/FlagRight/Icon");
  bind(guildMemberPanelFlagLeft, "GuildMemberPanel/Frame/FlagLeft");
  bind(guildMemberPanelFlagRight, "GuildMemberPanel/Frame/FlagRight");
  bind(guildMemberPanelIcon, "GuildMemberPanel/Frame/FlagRight/Icon");
  TemplateViews::BindObject(NoGuildMemberRanked, root, "GuildMemberPanel/Frame/NoGuildMemberRanked");
  BindButton(MemberScoreBtn, "Frame/Ranking/GuildWarp/Body/HaveGuildWarp/MemberScore", [](CL_ArenaPvP_RankingPage* p) {
    if (CL_ArenaPvE_SubPanel* panel = p->GuildMemberPanel()) panel->Show(true, true);
  });
  TemplateViews::BindObject(NoGuildWarp, root, "Frame/Ranking/GuildWarp/Body/NoGuildWarp");
  // Each view's title and the button that turns to the other view.
  for (const char* path : {"MatchHistoryPanel/Frame/DefenseTitle", "MatchHistoryPanel/Frame/ShowAttack"})
    if (engine::Transform* t = root->Find(path)) ActiveOnDefense.emplace_back(t->gameObject());
  for (const char* path : {"MatchHistoryPanel/Frame/AttackTitle", "MatchHistoryPanel/Frame/ShowDefense"})
    if (engine::Transform* t = root->Find(path)) ActiveOnAttack.emplace_back(t->gameObject());
}

// Fetches a pop-up panel by name on each call and gives it its exit and background buttons if it
// has none yet. Returns null when the layout has no such panel, which callers must test before
// showing it.
CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::Panel(const char* name) {
  engine::Transform* t = transform()->Find(name);
  if (!t) return nullptr;
  auto* panel = TemplateViews::On<CL_ArenaPvE_SubPanel>(t, ".");
  if (panel && !panel->ExitBtn && t->Find("Frame/Exit"))
    panel->ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "Frame/Exit"));
  if (panel && !panel->BlackScreenBtn && t->Find("BlackScreen"))
    panel->BlackScreenBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(t, "BlackScreen"));
  return panel;
}

CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::RewardPanel() { return Panel("RewardPanel"); }
CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::MatchHistoryPanel() { return Panel("MatchHistoryPanel"); }
CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::BanListPanel() { return Panel("BanListPanel"); }
CL_ArenaPvE_SubPanel* CL_ArenaPvP_RankingPage::GuildMemberPanel() { return Panel("GuildMemberPanel"); }

// Draws the player's guild in the ranking panel and in the member panel. LoadRanking calls it once
// the guild's board entry, the guild's record and the members' users have been asked for. A
// guildId of 0 or a null result is allowed: the old values are cleared first, so nothing of an
// earlier guild remains and the texts fall back to "--".
void CL_ArenaPvP_RankingPage::ShowGuild(int64_t guildId, const std::shared_ptr<PVP::PvpRankResult>& own) {
  Bind();
  _myGuildRank.reset();
  _guildMembers.clear();
  if (own && !own->Ranks.empty()) _myGuildRank = own->Ranks.front();
  if (own) _guildMembers = own->GuildData;
  // The list is a copy, so sorting it leaves the cached result untouched. Members with equal
  // scores keep the order the result gave them.
  std::stable_sort(_guildMembers.begin(), _guildMembers.end(),
                   [](const PVP::PvpPlayerData& a, const PVP::PvpPlayerData& b) { return a.Score > b.Score; });
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto guild = guildId != 0 && player && player->GuildCache() ? player->GuildCache()->Get(guildId, true) : nullptr;

  // The ranking panel's guild side: name, place and score; a guild with no entry yet reads "--".
  if (engine::Text* t = guildNameLabel.Get()) t->text(guild && !guild->Name.empty() ? guild->Name : std::string("--"));
  // An entry whose rank is 0 counts as unplaced and reads "--", although its score is still shown
  // by the next label.
  if (engine::Text* t = guildRankLabel.Get()) t->text(_myGuildRank && _myGuildRank->Rank > 0 ? std::to_string(_myGuildRank->Rank) : std::string("--"));
  // Scores are cut down to whole points, so 1520.7 shows as 1520; a score that is not finite shows
  // as 0, and a missing entry as "--".
  if (engine::Text* t = guildScoreLabel.Get())
    t->text(_myGuildRank ? ArenaRankingViews::PointsText(std::isfinite(_myGuildRank->Score) ? std::floor(_myGuildRank->Score) : 0.0)
                         : std::string("--"));
  // The icon stands on the right flag; the left flag wears the right one's colour. Without the
  // guild's record neither flag shows.
  const auto flags = [&guild](CUI_GuildIcon* icon, engine::Image* right, engine::Image* left) {
    for (engine::Image* flag : {right, left})
      if (flag) flag->gameObject()->SetActive(guild != nullptr);
    if (!guild) return;
    if (icon) icon->SetIcon(guild->Icon, right);
    // Runs after SetIcon, which is handed the right flag: reading the colour any earlier would
    // give the left flag the one from before that call.
    if (right && left) left->color(right->color());
  };
  flags(guildIcon.Get(), GuildFlagRight.Get(), GuildFlagLeft.Get());
  flags(guildMemberPanelIcon.Get(), guildMemberPanelFlagRight.Get(), guildMemberPanelFlagLeft.Get());

  // The member panel: one row per member with a season record, best first, the master marked.
  engine::Transform* panel = transform()->Find("GuildMemberPanel/Frame");
  // The ranking panel's labels and flags are done by now, so a layout without the member panel
  // loses only the rows below.
  if (!panel) return;
  ArenaRows::SetText(panel, "GuildName", guild ? guild->Name : std::string("--"));
  // Stays 0 when the guild or its master is not known, and the rows are then set up with 0 as the
  // master's id.
  int64_t masterId = 0;
  if (guild)
    if (const GuildMember* master = guild->GuildMaster()) masterId = master->Id;
  engine::Transform* rows = panel->Find("Rows");
  ArenaRows::Rows(rows, _guildMembers.size());
  // Bound by both counts, because the list may hold fewer children than there are members. Row i
  // shows member i of the sorted list, so the best score comes first.
  for (size_t i = 0; rows && i < _guildMembers.size() && i < static_cast<size_t>(rows->childCount()); ++i)
    if (auto* row = TemplateViews::On<CL_ArenaPvP_GuildMemberObject>(rows->GetChild(static_cast<int32_t>(i)), "."))
      row->Setup(_guildMembers[i], masterId);
  if (engine::GameObject* none = NoGuildMemberRanked.Get()) none->SetActive(_guildMembers.empty());
}

namespace {

// A server table of the season as the reward rows take it: a name and its items per tier.
std::vector<CWantedBossEventManager::CRewardTier> RankingRewardTiers(const std::vector<::WantedBoss::RewardTier>& table) {
  // Keeps the table's order, which ShowRewards relies on when it looks for the first tier that
  // fits. A tier without a name gets an empty one and still takes its place, so indexes stay in
  // step.
  std::vector<CWantedBossEventManager::CRewardTier> tiers;
  for (const auto& tier : table) {
    CWantedBossEventManager::CRewardTier out;
    out.TierName = tier.Tier.value_or("");
    for (const auto& item : tier.Reward.Items) out.Items.push_back(item);
    tiers.push_back(std::move(out));
  }
  return tiers;
}

// Fills one row per tier and returns the rows it filled, in the tiers' order. A child without the
// row component is left out, so an index in the result need not match the tier's index. A missing
// list gives an empty result.
std::vector<CL_ArenaPvP_RewardObject*> RankingRewardRows(engine::Transform* list,
                                                         const std::vector<CWantedBossEventManager::CRewardTier>& tiers) {
  std::vector<CL_ArenaPvP_RewardObject*> rows;
  if (!list) return rows;
  ArenaRows::Rows(list, tiers.size());
  for (size_t i = 0; i < tiers.size() && i < static_cast<size_t>(list->childCount()); ++i)
    if (auto* row = TemplateViews::On<CL_ArenaPvP_RewardObject>(list->GetChild(static_cast<int32_t>(i)), ".")) {
      row->Setup(tiers[i]);
      rows.push_back(row);
    }
  return rows;
}

}  // namespace

// Draws the rank preview and both reward tables, then marks the player's own tier. Refresh calls
// it last because it reads _myRank, which Refresh sets; called earlier it would mark the tier of
// the previous load. Without a season both tables are drawn empty.
void CL_ArenaPvP_RankingPage::ShowRewards() {
  engine::Transform* panel = transform()->Find("RewardPanel/Frame");
  if (!panel) return;
  // The preview is given the medal of _myRecord, not of _myRank, so it follows the player's medal
  // even while no defence is saved.
  if (engine::Transform* t = panel->Find("RankPreview"))
    if (auto* preview = TemplateViews::On<CL_ArenaPvP_RankPreview>(t, "."))
      preview->Setup(_myRecord ? &_myRecord->Medal : nullptr);
  const std::vector<::WantedBoss::RewardTier> none;
  const auto rows = RankingRewardRows(panel->Find("Rows"), RankingRewardTiers(_latestSeason ? _latestSeason->RewardTable.Individual : none));
  RankingRewardRows(panel->Find("GuildRows"), RankingRewardTiers(_latestSeason ? _latestSeason->RewardTable.Guild : none));
  // The player stands in the first players' tier, from the top, that reaches the player's medal or
  // rank, once the player has a rank and a defence; the guilds' table marks none.
  if (!_myRank) return;
  for (CL_ArenaPvP_RewardObject* row : rows) {
    // A medal tier is compared with the medal, any other tier with the rank number. A rank of 0 or
    // less means unplaced and fits no rank tier, while medal tiers can still match.
    const bool here = row->_isMedalType ? row->CheckRankPosition(_myRank->Medal)
                                        : _myRank->Rank > 0 && row->CheckRankPosition(_myRank->Rank);
    if (!here) continue;
    if (engine::GameObject* tag = row->currentTag.Get()) tag->SetActive(true);
    // Tiers can overlap: if the second and third rows both reach the player, only the second is
    // tagged. Without this stop every lower matching tier would be marked too.
    break;
  }
}

// Turns the ranking panel to the side currentMode names and changes nothing in the mode itself.
// LoadRanking calls it twice: at the start to go back to the solo side, and at the end, when the
// ranks that decide the result label are known.
void CL_ArenaPvP_RankingPage::SwitchRanking() {
  Bind();
  const bool solo = currentMode == ERankingMode::SoloMode;
  const auto caption = [](const char* key) { return CLocalizationManager::GetString(std::string("Lobby.ArenaPvE.") + key); };
  if (engine::Text* t = RankingPanelTitle.Get()) t->text(caption(solo ? "SoloRanking" : "GuildRanking"));
  if (engine::Text* t = SwitchBtnLabel.Get()) t->text(caption(solo ? "SwitchGuild" : "SwitchSolo"));
  // The label is written only when the shown side has an entry; otherwise it keeps the text it
  // had.
  if (engine::Text* t = RankResultLabel.Get(); t && (solo ? _myRank.has_value() : _myGuildRank.has_value()))
    t->text(caption("GuildResult"));
  if (CUI_Transition* t = PlayerWarp.Get()) t->Show(solo, true);
  if (CUI_Transition* t = PlayerResultWarp.Get()) t->Show(solo, true);
  if (CUI_Transition* t = GuildWarp.Get()) t->Show(!solo, true);
  if (CUI_Transition* t = GuildResultWarp.Get()) t->Show(!solo, true);
  // Both objects lie inside the guild side, so they can be set whichever side is showing. The id
  // is read afresh on each switch, and exactly one of the two is active.
  const bool inGuild = RankingGuildId() != 0;
  if (engine::GameObject* o = HaveGuildWarp.Get()) o->SetActive(inGuild);
  if (engine::GameObject* o = NoGuildWarp.Get()) o->SetActive(!inGuild);
}

// Shows one of the two reward tables and hides the other. The rows are not touched, as ShowRewards
// has filled both tables beforehand, so switching needs no new data.
void CL_ArenaPvP_RankingPage::SwitchRewardTable() {
  Bind();
  const bool solo = currentRewardMode == ERankingMode::SoloMode;
  // The button names the table it turns to.
  if (engine::Text* t = switchRewardTableText.Get()) t->text(RankingText(solo ? "GuildReward" : "IndividualReward"));
  if (engine::Text* t = rewardTitleLabel.Get()) t->text(RankingText(solo ? "SoloRewardTitle" : "GuildRewardTitle"));
  if (engine::GameObject* o = soloRewardWarp.Get()) o->SetActive(solo);
  if (engine::GameObject* o = guildRewardWarp.Get()) o->SetActive(!solo);
}

// Builds the page's score line. With a record of rank 3 and score 1234.9 among 250 players, the
// rank text receives 3, 250 and the formatted 1234. Without a record, or with a rank of 0 or less,
// the unranked text receives the score alone.
std::string CL_ArenaPvP_RankingPage::ScoreLine(const PVP::PvpPlayerData* record, int64_t players) {
  // A score still being settled is no score yet: "---"; no record at all: "--".
  std::string score = "--";
  // The score is cut down before formatting, so N0 has no fraction left to round up: 1234.9 must
  // not read as 1,235. A score that is not finite becomes 0.
  if (record)
    score = record->Status != PVP::PvpLeaderboardStatus::Ranked
                ? std::string("---")
                : CompositeFormat::Format("{0:N0}", std::isfinite(record->Score) ? std::floor(record->Score) : 0.0);
  if (record && record->Rank > 0)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.Arena.Rank"), record->Rank, players, score);
  return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.Arena.Unranked"), score);
}

// Prepares the sub pages one after another, each waited for before the next begins. A page the
// layout lacks is skipped.
engine::IEnumerator CL_ArenaPvP_RankingPage::SetUp() {
  Bind();
  if (CLobbyPageBase* teams = TeamFormationPage.Get()) co_yield teams->SetUp();
  if (CL_ArenaPvP_NextOpponent* next = NextOpponentPage.Get()) co_yield next->SetUp();
  if (CL_ArenaPvP_FieldFormation* field = FieldFormationPage.Get()) co_yield field->SetUp();
  if (CL_ArenaPvP_BattlePass* pass = BattlePassPage.Get()) co_yield pass->SetUp();
}

// Switches only the page's own frame, not its whole object. The sub pages are found under the same
// root, so hiding the root would take an open sub page with it.
void CL_ArenaPvP_RankingPage::ShowSelf(bool show, bool animated) {
  Bind();
  if (engine::Transform* frame = transform()->Find("Frame")) frame->gameObject()->SetActive(show);
  // Hiding is immediate whatever the caller asks: with show false, the second argument is false as
  // well.
  if (CUI_Transition* t = Transition.Get()) t->Show(show, show && animated);
}

// Shows the page's own frame only when the address names no sub page, and hides every sub page the
// address does not name. The named one is not shown here; Go does that by calling the sub page's
// own Go. With show false, all of them are hidden.
void CL_ArenaPvP_RankingPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  const std::string first = CUI_URL::UrlSeparateFirst(Url()).first;
  ShowSelf(show && first != CL_ArenaPvP_NextOpponent::URL && first != CL_ArenaPvP_FieldFormation::URL &&
           first != CL_ArenaPvP_TopLeaderBoard::URL && first != CL_ArenaPvP_BattlePass::URL &&
           first != CL_TeamFormationPage::URL);
  if (CLobbyPageBase* teams = TeamFormationPage.Get(); teams && (!show || first != CL_TeamFormationPage::URL))
    teams->Show(false, animated);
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

// Enters the page or one of its sub pages. The first part of the address picks the sub page, which
// gets the rest of it and the same parameters. When no sub page is named, the page loads its
// ranking afresh under a new generation number, which ends any load still running from an earlier
// entry.
void CL_ArenaPvP_RankingPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // Comes before everything else, as the lines below read PageCson() and Show reads Url().
  CLobbyPageBase::Go(parent, url, cson);
  const auto [firstPart, restPart] = CUI_URL::UrlSeparateFirst(url);
  const std::string first = firstPart;
  const std::string rest = restPart;
  Show(true, PageCson()->GetBoolean("Animated", false));
  if (CL_ArenaPage* hub = CL_ArenaPage::Instance()) hub->SetBlock(false);
  // The resources bar: the page itself shows the PvP tickets; the next opponent and the top board
  // start from an empty bar; the battle pass and the defence field keep the page's.
  CL_ResourcesBar* bar = nullptr;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) bar = top->ResourcesBar.Get();
  const bool keepsBar = first == CL_ArenaPvP_FieldFormation::URL || first == CL_ArenaPvP_BattlePass::URL ||
                        first == CL_TeamFormationPage::URL;
  const bool subPage = keepsBar || first == CL_ArenaPvP_NextOpponent::URL || first == CL_ArenaPvP_TopLeaderBoard::URL;
  // The bar may be missing, and the pages that keep it must not have it cleared. The count update
  // comes after the clearing and adding, so it works on the final set.
  if (bar && !keepsBar) {
    bar->ClearAllResources();
    if (!subPage) {
      bar->AddResources("_RB_PAID_PVP_TICKET");
      bar->AddResources("_RB_FREE_PVP_TICKET");
    }
    bar->UpdateResourcesBarCount();
  }
  // The block is off only while the defence field is open; every other address, the page itself
  // included, turns it on.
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
  if (first == CL_TeamFormationPage::URL) {
    if (CLobbyPageBase* teams = TeamFormationPage.Get()) teams->Go(CUI_URL::CombineUrl(parent, first), rest, PageCson());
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
    // Sub pages have returned above, so the flag waits until the page itself is entered. The
    // caches must be emptied before LoadRanking starts, which would otherwise reuse entries from
    // before the battle.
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


namespace {

// A sub page's parameters: animated, for the latest season.
std::shared_ptr<CSON> RankingSubPageParam() {
  // The season id is read at the moment of the press. When no season is known the parameter is
  // still set, to an empty text, so the key is there either way.
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("SeasonId", manager && manager->LatestSeasonId() ? *manager->LatestSeasonId() : std::string());
  return cson;
}

}  // namespace

void CL_ArenaPvP_RankingPage::OpenNextOpponent() { GoToSubPage(CL_ArenaPvP_NextOpponent::URL, RankingSubPageParam()); }

void CL_ArenaPvP_RankingPage::OpenFieldFormation() { GoToSubPage(CL_ArenaPvP_FieldFormation::URL, RankingSubPageParam()); }

void CL_ArenaPvP_RankingPage::OpenTopLeaderBoard() { GoToSubPage(CL_ArenaPvP_TopLeaderBoard::URL, RankingSubPageParam()); }

// Loads and shows the page in a fixed order: seasons, defence, the player's place and record,
// match histories, then guild, history panel and bans. After most waits it checks that the page
// still exists and that no newer load has begun, and it fetches the manager again instead of
// trusting a pointer from before the wait. Leaving early keeps loaded_ false and the frame hidden.
// Opening a sub page does not stop the load; only the final ShowSelf takes it into account.
engine::IEnumerator CL_ArenaPvP_RankingPage::LoadRanking(int64_t generation) {
  // Used in place of this after each wait, since the page can be destroyed while the coroutine is
  // suspended.
  engine::Ref<CL_ArenaPvP_RankingPage> self(this);
  loaded_ = false;
  // The page stays hidden until what it shows is in.
  ShowSelf(false);
  ShowTutorialBox();
  currentMode = ERankingMode::SoloMode;
  SwitchRanking();
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  // Lives as long as the coroutine's body, so each early co_return below also closes it through
  // the destructor.
  RankingLoadingBox box;
  co_yield manager->LoadAllSeasons();
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  // The season is null both when no latest id is known and when the cache has no entry for it. The
  // frame stays hidden in either case, with an error message as the only sign.
  self->_latestSeason = manager->LatestSeasonId() ? manager->SeasonCache.Get(*manager->LatestSeasonId(), true) : nullptr;
  if (!self->_latestSeason) {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode("ERROR_PVP_SEASON_NOT_FOUND");
    co_return;
  }
  // Must precede ApplyButtonStates, which reads the version flags this call can clear.
  self->CheckVersions(*self->_latestSeason);
  self->ApplyButtonStates();
  // The ranking panel keeps three result rows on each side, reused by every entry.
  for (const char* rows : {"Frame/Ranking/PlayerResultWarp/Rows", "Frame/Ranking/GuildResultWarp/Rows"})
    ArenaRows::Rows(self->transform()->Find(rows), 3);
  // The own defence: the defence cache's one request, reused while it is fresh.
  co_yield manager->LoadDefense();
  if (!self || self->generation_ != generation) co_return;
  const std::string seasonId = self->_latestSeason->SeasonId.value_or("");

  // The number of players from the own row of the board, then the own record, which that row's
  // fetch has cached already: each cache's requests, reused while fresh.
  const CPVPSeasonManager::LeaderboardKey key{seasonId, PVP::QueryType::Self, PVP::QueryRankType::Individual,
                                              RankingGuildId()};
  // The same key is used for the request and for reading the result below. A key that differs in
  // any part, the guild id included, would miss the loaded entry and leave the total at 0.
  auto board = manager->LeaderboardCache.Load(std::vector<CPVPSeasonManager::LeaderboardKey>{key}, false);
  co_yield board;
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  auto own = manager->LeaderboardCache.Get(key, true);
  self->_total = own ? own->Total : 0;
  co_yield manager->LoadMyCurrentRank();
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  // Cleared first, so a player without a rank this time does not keep the record of an earlier
  // load.
  self->_myRecord.reset();
  if (const auto& rank = manager->MyRank()) self->_myRecord = *rank;

  auto histories = manager->MatchHistoryCache.LoadAll();
  co_yield histories;
  if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
  self->_history.clear();
  // Keeps the matches of this season that are no longer being played. A match without a season id
  // is kept too. The history panel does not use this list; it filters the cache again by its own
  // rules, so the two counts can differ.
  for (const auto& match : manager->MatchHistoryCache.GetAll())
    if (match && (!match->SeasonId || *match->SeasonId == seasonId) && match->Status != PVP::MatchStatus::Playing)
      self->_history.push_back(match);
  // Newest first; matches of the same moment keep the order the histories gave them.
  std::stable_sort(self->_history.begin(), self->_history.end(), [](const auto& a, const auto& b) {
    // A match without a start time is compared as if it had the default Instant, so the comparison
    // always has two values to work with.
    return a->TimeStart.value_or(PVP::Instant{}) > b->TimeStart.value_or(PVP::Instant{});
  });
  // Needs the season, the total, the record and the history stored above, as well as the defence
  // loaded earlier. It runs while the frame is still hidden, before the guild's data is fetched.
  self->Refresh();

  // The own guild's entry with its members' records, the guild's name and icon, and the members'
  // names and faces: each cache's requests, reused while fresh.
  const int64_t guildId = RankingGuildId();
  // Stays null for a player in no guild, and also when the board has no entry; ShowGuild accepts
  // both.
  std::shared_ptr<PVP::PvpRankResult> ownGuild;
  if (guildId != 0) {
    const CPVPSeasonManager::LeaderboardKey guildKey{seasonId, PVP::QueryType::Self, PVP::QueryRankType::Guild, guildId};
    auto guildBoard = manager->LeaderboardCache.Load(std::vector<CPVPSeasonManager::LeaderboardKey>{guildKey}, false);
    co_yield guildBoard;
    if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
    ownGuild = manager->LeaderboardCache.Get(guildKey, true);
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    if (auto guilds = player ? player->GuildCache() : nullptr; guilds && !guilds->Get(guildId, false)) {
      // The parentheses make a list of one element, the guild's id. Braces would make a list of
      // two ids, 1 and the guild's.
      auto guildLoad = guilds->Load(std::vector<int64_t>(1, guildId), false);
      co_yield guildLoad;
      if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
    }
    std::vector<std::string> memberIds;
    // Members without a user id cannot be asked for and are left out of the request, but they stay
    // in the result and still get a row.
    if (ownGuild)
      for (const auto& member : ownGuild->GuildData)
        if (member.UserId && !member.UserId->empty()) memberIds.push_back(*member.UserId);
    player = CGlobalManager::PlayerInfo();
    if (auto users = player ? player->UserList() : nullptr; users && !memberIds.empty()) {
      // A failed request for the members is only logged; the page goes on loading and the rows are
      // drawn with what is there.
      std::function<void(const std::string&)> onError = [](const std::string& err) {
        CLog::Warn("The guild's members did not come: " + err, "Arena");
      };
      co_yield users->LoadUsers(std::move(memberIds), std::move(onError));
      if (!self || self->generation_ != generation || !(manager = CGlobalManager::PVPManager())) co_return;
    }
  }
  self->ShowGuild(guildId, ownGuild);
  co_yield self->SetupMatchHistoryPanel(self->_showAttackMatchHistory);
  if (!self || self->generation_ != generation) co_return;
  co_yield self->SetupBanList();
  if (!self || self->generation_ != generation) co_return;
  // The earlier call came before the ranks were known. This one can write the result label, as
  // Refresh and ShowGuild have set both sides' entries by now.
  self->SwitchRanking();
  self->SwitchRewardTable();
  box.Close();
  // Shown unless a sub page was opened meanwhile.
  const std::string first = CUI_URL::UrlSeparateFirst(self->Url()).first;
  // The address and the active state are read now, after all the waits, as the player may have
  // opened a sub page or left the page since. Showing the frame regardless would draw it over the
  // page now open.
  self->ShowSelf(first != CL_ArenaPvP_NextOpponent::URL && first != CL_ArenaPvP_FieldFormation::URL &&
                 first != CL_ArenaPvP_TopLeaderBoard::URL && first != CL_ArenaPvP_BattlePass::URL &&
                 first != CL_TeamFormationPage::URL &&
                 self->gameObject()->activeSelf(),
                 self->PageCson() && self->PageCson()->GetBoolean("Animated", false));
  self->ShowDefenseNotice();
  self->loaded_ = true;
}

// Compares the client's build and its asset patch number with the minimums in the season's
// parameters. A season without parameters, or without a key, gives a minimum of 0. Each check
// clears only its own flag, so VersionCheck can tell the two cases apart and offer the matching
// remedy.
void CL_ArenaPvP_RankingPage::CheckVersions(const PVP::PVPSeason& season) {
  const auto minimum = [&](const char* key) -> int64_t {
    return season.Param && season.Param->ContainsKey(key) ? season.Param->GetInt(key).value_or(0) : 0;
  };
  const int64_t minApp = minimum("minAppVersion");
  const int64_t minBundle = minimum("minBundleVersion");
  int64_t build = 0;
  if (CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr)
    if (publish->publishKit) {
      const std::string text = publish->publishKit->BuildVersion();
      const char* end = text.data() + text.size();
      // The whole text must be a number. "12a" first yields 12 but stops before the end, so it
      // counts as 0, and 0 is below any positive minimum. An empty text also leaves 0.
      if (std::from_chars(text.data(), end, build).ptr != end) build = 0;
    }
  const int64_t patch = CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", int32_t{0});
  if (build < minApp) {
    CLog::Error(CompositeFormat::Format("Invalid app version. Client: {0}, min: {1}", build, minApp), "Arena");
    _clientVersionCanPlay = false;
  }
  if (patch < minBundle) {
    CLog::Error(CompositeFormat::Format("Invalid patchVersionNumber. Client: {0}, min: {1}", patch, minBundle), "Arena");
    _bundleVersionCanPlay = false;
  }
}

// Tells the player why the client cannot play and returns false, or returns true without a
// message. The app version is checked first, so with both out of date only the app message
// appears. The result does not wait for the box to be answered, and it is false even when no
// message box can be shown.
bool CL_ArenaPvP_RankingPage::VersionCheck() {
  IMessageBoxes* boxes = CGlobalManager::IsInstanceExist() ? CGlobalManager::MessageBoxes() : nullptr;
  if (!_clientVersionCanPlay) {
    // The box is answered later, perhaps when the page is gone. The Ref lets the callback notice
    // that, as it needs a living page to run the download coroutine.
    engine::Ref<CL_ArenaPvP_RankingPage> self(this);
    if (boxes)
      boxes->TellLocalizationKey("Server.VersionExpire", [self] {
        CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
        if (CL_ArenaPvP_RankingPage* p = self.Get(); p && publish && publish->publishKit)
          p->StartCoroutine(publish->publishKit->DownloadNewVersion());
      });
    return false;
  }
  if (!_bundleVersionCanPlay) {
    if (boxes)
      boxes->TellLocalizationKey("Server.BundleVersionExpire", [] {
        if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::IsInstanceExist() ? CGlobalManager::Prepare() : nullptr)
          prepare->load(true, nullptr);
      });
    return false;
  }
  return true;
}

// Shows exactly one button of each pair, the working one or its disabled twin. Editing the defence
// needs only the versions, challenging also needs a playable season, and the top board and history
// need only a season that has started. So a started season that is not playable keeps its board
// and history open while challenges are closed. No season counts as not started.
void CL_ArenaPvP_RankingPage::ApplyButtonStates() {
  Bind();
  const auto shown = [](engine::Ref<IUI_Button>& ref, bool on) {
    if (IUI_Button* b = ref.Get()) b->gameObject()->SetActive(on);
  };
  const bool versions = _clientVersionCanPlay && _bundleVersionCanPlay;
  const bool playable = _latestSeason && _latestSeason->Playable();
  const bool notStarted = !_latestSeason || _latestSeason->NotStartYet();
  shown(SetDefenseBtn, versions);
  shown(SetDefenseBtnDisabled, !versions);
  shown(ChallengeBtn, versions && playable);
  shown(ChallengeBtnDisabled, !(versions && playable));
  shown(LeaderBoardBtn, !notStarted);
  shown(LeaderBoardBtnDisabled, notStarted);
  shown(DefenseHistoryButton, !notStarted);
  shown(DefenseHistoryButtonDisabled, notStarted);
}

// Fills the history panel with the player's attacks or defences. It keeps a counter of its own
// because the toggle buttons start it outside LoadRanking: pressing twice quickly starts two runs,
// and only the later one may draw after the wait. Titles, rows and the empty notice change
// together after that wait, so the old view stays whole until then.
engine::IEnumerator CL_ArenaPvP_RankingPage::SetupMatchHistoryPanel(bool showAttack) {
  engine::Ref<CL_ArenaPvP_RankingPage> self(this);
  const int64_t generation = ++historyGeneration_;
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const std::string me = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  std::vector<std::shared_ptr<PVP::Match>> matches;
  std::vector<std::string> others;
  if (manager)
    for (const auto& match : manager->MatchHistoryCache.GetAll()) {
      if (!match || match->Status != PVP::MatchStatus::Completed) continue;
      // The player's id must stand on the side being shown: as attacker in the attack view, as
      // defender in the other. A match without an id on that side is dropped.
      const auto& side = showAttack ? match->AttackUserId : match->DefenseUserId;
      if (!side || *side != me) continue;
      matches.push_back(match);
      const auto& other = showAttack ? match->DefenseUserId : match->AttackUserId;
      // The opponents are collected so that their users are loaded before the rows are set up. An
      // attack on an NPC has no player to load, so its defender is not requested; the match itself
      // is still listed.
      if (other && !(showAttack && match->DefenseIsNpc)) others.push_back(*other);
    }
  // Newest end first, a match without an end last; ties keep the histories' order.
  std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
    // Ends of 10:00, none and 12:00 come out as 12:00, 10:00, none. With both ends missing neither
    // match goes first, which the sort needs for a consistent order.
    if (a->TimeEnd.has_value() != b->TimeEnd.has_value()) return a->TimeEnd.has_value();
    return a->TimeEnd && *a->TimeEnd > *b->TimeEnd;
  });
  if (auto users = player ? player->UserList() : nullptr; users && !others.empty())
    co_yield users->LoadUsers(std::move(others), nullptr);
  if (!self || self->historyGeneration_ != generation) co_return;
  for (auto& ref : self->ActiveOnDefense)
    if (engine::GameObject* o = ref.Get()) o->SetActive(!showAttack);
  for (auto& ref : self->ActiveOnAttack)
    if (engine::GameObject* o = ref.Get()) o->SetActive(showAttack);
  engine::Transform* rows = self->transform()->Find("MatchHistoryPanel/Frame/Rows");
  ArenaRows::Rows(rows, matches.size());
  // The rows are set up from the sorted list by index. A missing list or too few children ends the
  // loop early without touching the rest.
  for (size_t i = 0; rows && i < matches.size() && i < static_cast<size_t>(rows->childCount()); ++i)
    if (auto* row = rows->GetChild(static_cast<int32_t>(i))->gameObject()->GetComponent<CL_ArenaPvP_MatchHistoryObject>())
      row->Setup(*matches[i]);
  if (engine::GameObject* none = self->NoMatchHistory.Get()) none->SetActive(matches.empty());
}

// Fills the attack and defence ban lists of the latest season. It never waits, so the local level
// and the captured references stay valid throughout; adding a wait would call for the checks
// LoadRanking makes.
engine::IEnumerator CL_ArenaPvP_RankingPage::SetupBanList() {
  if (!_latestSeason) co_return;
  const CUnitLevel level(1);
  const auto fill = [&](const char* listPath, const char* nonePath, const std::vector<std::string>& bans) {
    engine::Transform* list = transform()->Find(listPath);
    // The first child is the pattern for all others. A list without any child cannot grow and
    // stays empty, but the notice for an empty ban list is still set below.
    if (list && list->childCount() > 0) {
      // One picture per banned unit, side by side from the first.
      engine::Transform* first = list->GetChild(0);
      auto* rect = dynamic_cast<engine::RectTransform*>(first);
      // Ends because each copy is made as a child of the list and so raises its count; if a copy
      // cannot be made, the break prevents an endless loop.
      while (list->childCount() < static_cast<int32_t>(bans.size())) {
        const int32_t index = list->childCount();
        engine::GameObject* made = engine::Object::Instantiate(first->gameObject(), list);
        if (!made) break;
        if (auto* madeRect = dynamic_cast<engine::RectTransform*>(made->transform()); madeRect && rect) {
          engine::Vector2 at = rect->anchoredPosition();
          // Steps by one picture's width plus 16, counted from the first. With a width of 100, the
          // copy at index 3 stands 3 × 116 = 348 to the right of the first picture.
          at.x += (rect->sizeDelta().x + 16.0f) * static_cast<float>(index);
          madeRect->anchoredPosition(at);
        }
      }
      // Copies are never removed, only hidden, so a shorter ban list on a later entry switches off
      // the places beyond its end and a longer one uses them again.
      for (int32_t i = 0; i < list->childCount(); ++i) {
        engine::Transform* slot = list->GetChild(i);
        if (i >= static_cast<int32_t>(bans.size())) {
          slot->gameObject()->SetActive(false);
          continue;
        }
        auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(bans[static_cast<size_t>(i)], nullptr, &level, true);
        if (!data) continue;  // an id that names no unit leaves its picture as it was
        CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(slot, ".");
        if (!thumb) continue;
        // Bound only when the view has no icon yet, and before SetUnitData is called on it.
        if (!thumb->UnitIcon && slot->Find("Icon")) TemplateViews::Bind(thumb->UnitIcon, slot, "Icon");
        thumb->ShowHappiness(false);
        thumb->ShowBonus(false);
        thumb->ShowLevel(false);
        thumb->ShowStars(false);
        thumb->SetUnitData(std::move(data), nullptr, CUnitThumbView::EFrameSize::SMALL);
        slot->gameObject()->SetActive(true);
      }
    }
    if (engine::Transform* none = transform()->Find(nonePath)) none->gameObject()->SetActive(bans.empty());
  };
  fill("BanListPanel/Frame/AttackBans", "BanListPanel/Frame/NoAttackBan", _latestSeason->GetAttackBanList());
  fill("BanListPanel/Frame/DefenseBans", "BanListPanel/Frame/NoDefenseBan", _latestSeason->GetDefenseBanList());
  co_return;
}

std::vector<CUI_TutorialBox::TutorialPageData> CL_ArenaPvP_RankingPage::TutorialPages() { return arenatutorial::Pages("ArenaPvPTutorial"); }

void CL_ArenaPvP_RankingPage::ShowTutorialBox() {
  arenatutorial::ShowOnce(TutorialPages(), kTutorialGroup, kTutorialShownKey, "The arena tutorial could not be shown");
}

// Tells the player about defences fought while away, from the record the season manager holds.
// LoadRanking calls it after showing the frame, so the notice does not come before the page.
void CL_ArenaPvP_RankingPage::ShowDefenseNotice() {
  CPVPSeasonManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  if (!manager || !manager->UncheckedChange) return;
  // A copy, not a reference, because the reset below destroys the held value and the texts are
  // built from it afterwards.
  const PVP::UncheckedChange change = *manager->UncheckedChange;
  // Shown once: the record goes with the notice. A record of no match (the server sends one with
  // every defence history) has nothing to tell.
  manager->UncheckedChange.reset();
  if (change.MatchCount <= 0) return;
  // Limits the value before the cast to a whole number below, as a double outside the integer's
  // range has no defined result there. Flooring goes down for losses too: -3.5 is told as -4.
  const double score = std::isfinite(change.ScoreChange) ? std::floor(std::clamp(static_cast<double>(change.ScoreChange), -1e15, 1e15)) : 0.0;
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes())
    boxes->TellLocalizationKey("Lobby.ArenaPvP.DefenseNotificationFormat", nullptr,
                               {std::to_string(change.MatchCount), std::to_string(static_cast<int64_t>(score))});
}

// Turns pairs of a unit and its weapons into a defence. A unit with two weapons gets three cards:
// the SKILL card first, then one WEAPON card per weapon in the given order. The offset function is
// called twice per unit, first for X and then for Y, so a caller can pass random or fixed values.
PVP::PVPDefenseHouse CL_ArenaPvP_RankingPage::DefenseFromTeam(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& units, const std::function<int32_t()>& offset) {
  PVP::PVPDefenseHouse house;
  for (const auto& [invId, weapons] : units) {
    PVP::PVPDefenseHouse_Unit unit;
    unit.InvId = invId;
    unit.Cards.push_back({PVP::PVPDefenseHouse_UnitCardType::SKILL, std::string()});
    for (const std::string& weapon : weapons) unit.Cards.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, weapon});
    unit.XOffset = offset();
    unit.YOffset = offset();
    house.Units.push_back(std::move(unit));
  }
  return house;
}

// Saves the first team as the defence, with small random offsets from -10 to 10. Places that are
// empty or name a unit the inventory lacks are left out, so the units after them move up.
engine::IEnumerator CL_ArenaPvP_RankingPage::SetDefenseTemp() {
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto formation = player ? player->TeamFormation() : nullptr;
  auto team = formation && formation->GetTeamCount() > 0 ? formation->GetTeam(0) : nullptr;
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!team || !manager) co_return;
  const CPlayerInfo::CUnitInventory& inventory = CPlayerInfo::CurrentUnitInventory();
  std::vector<std::pair<std::string, std::vector<std::string>>> units;
  for (const auto& place : team->Units)
    if (place && !place->UnitInvId.empty())
      if (auto unit = inventory.GetUnitByInvId(place->UnitInvId)) units.emplace_back(unit->InvId(), unit->WeaponInvIds);
  co_yield manager->UpdateDefense(DefenseFromTeam(units, [] { return engine::Random::Range(-10, 10); }));
}

// Redraws the page from what LoadRanking stored and waits for nothing. It also sets _myRank, which
// SwitchRanking and ShowRewards read, and the tint of the tier rows. A missing season, record or
// defence is allowed: the texts then fall back to "--" or to empty places.
void CL_ArenaPvP_RankingPage::Refresh() {
  engine::Transform* root = transform();
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (_latestSeason) {
    ArenaRows::SetText(root, "Frame/Season", _latestSeason->Title().empty() ? _latestSeason->SeasonId.value_or("")
                                                                           : _latestSeason->Title());
    // The season's start and end in the device's local date and time.
    ArenaRows::SetText(root, "Frame/Dates",
                       CompositeFormat::Format("{0}~{1}", CL_ArenaPvP_BattlePass::PassTimeText(_latestSeason->TimeStart),
                                               CL_ArenaPvP_BattlePass::PassTimeText(_latestSeason->TimeEnd)));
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
    // The table is built anew from the game setting on each refresh. The index is tested before it
    // is used, as a medal the table does not hold gives a negative one.
    const auto ranks = CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting();
    const int32_t at = ranks.IndexOf(_myRecord->Medal.Medal, _myRecord->Medal.MedalLevel);
    if (at >= 0) requirement = CL_ArenaPvP_RankPreview::RequireText(ranks.m_MedalInfo[static_cast<size_t>(at)]);
  }
  ArenaRows::SetText(root, "Frame/MedalRequire", requirement);
  ArenaRows::SetText(root, "Frame/Score", ScoreLine(_myRecord ? &*_myRecord : nullptr, _total));
  // The ranking panel's own line: rank and score only with both a record and a saved defence.
  {
    const auto& held = manager ? manager->MyDefense() : nullptr;
    std::string rank = "--", score = "--";
    // Cleared before the test, so a player whose record or defence is gone also loses the mark in
    // the reward table. _myRecord stays set without a defence, and the score line above uses it
    // regardless.
    _myRank.reset();
    if (_myRecord && held) {
      _myRank = _myRecord;
      rank = std::to_string(_myRecord->Rank);
      score = _myRecord->Status != PVP::PvpLeaderboardStatus::Ranked
                  ? std::string("---")
                  : CompositeFormat::Format("{0:N0}", std::isfinite(_myRecord->Score) ? std::floor(_myRecord->Score) : 0.0);
    }
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    if (engine::Text* t = playerNameLabel.Get())
      t->text(player && player->AccountInfo() ? player->AccountInfo()->PlayerName() : std::string());
    if (engine::Text* t = playerRankLabel.Get()) t->text(rank);
    if (engine::Text* t = playerScoreLabel.Get()) t->text(score);
  }

  // The defence's places: each unit's name, the rest empty.
  std::vector<std::string> slots;
  const auto& defense = manager ? manager->MyDefense() : nullptr;
  const CPlayerInfo::CUnitInventory& units = CPlayerInfo::CurrentUnitInventory();
  // Always produces kDefenseSlots texts. With two known units the first two places carry names and
  // the rest the empty text; a unit the inventory does not hold also reads as empty, and units
  // beyond the last place are not listed.
  for (size_t i = 0; i < kDefenseSlots; ++i) {
    std::string text = RankingText("EmptySlot");
    if (defense && i < defense->DefenseHouse.Units.size())
      if (auto unit = units.GetUnitByInvId(defense->DefenseHouse.Units[i].InvId))
        text = CB_Database_UnitData::GetUnitName(unit->UnitId);
    slots.push_back(std::move(text));
  }
  ArenaRows::Fill(root->Find("Frame/Defense/Slots"), slots);
  // The defence's places as pictures: a unit the player holds in its thumbnail, a place without a
  // unit empty; a unit the inventory or the unit table lacks leaves its place as it was.
  for (size_t i = 0; i < UnitThumbViews.size(); ++i) {
    CUnitThumbView* thumb = UnitThumbViews[i].Get();
    // The three lists are filled together but may differ in length, so each index is tested on its
    // own list and a missing picture is simply null.
    engine::GameObject* empty = i < emptyThumbViews.size() ? emptyThumbViews[i].Get() : nullptr;
    engine::GameObject* support = i < supportIconThumbViews.size() ? supportIconThumbViews[i].Get() : nullptr;
    // The pictures need the player's record as well as the defence, while the names above need
    // only the defence. Without a record every picture is therefore empty even when names are
    // shown.
    const PVP::PVPDefenseHouse_Unit* placed =
        _myRecord && defense && i < defense->DefenseHouse.Units.size() ? &defense->DefenseHouse.Units[i] : nullptr;
    if (!placed) {
      if (empty) empty->SetActive(true);
      if (thumb) thumb->gameObject()->SetActive(false);
      if (support) support->SetActive(false);
      continue;
    }
    if (support) support->SetActive(false);
    auto unit = units.GetUnitByInvId(placed->InvId);
    if (!unit || !thumb) continue;
    const CUnitLevel level = unit->GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit->UnitId, &unit->AccessoryIds, &level, true);
    if (!data) continue;
    if (empty) empty->SetActive(false);
    thumb->ShowHappiness(false);
    thumb->ShowBonus(false);
    // The thumbnail is given a record made up from the unit's id, level and accessories, not the
    // inventory's own one.
    thumb->SetUnitData(std::move(data),
                       CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unit->UnitId, level, CPlayerInfo::EOwnership::STRANGER,
                                                                         &unit->AccessoryIds),
                       CUnitThumbView::EFrameSize::SMALL);
    thumb->gameObject()->SetActive(true);
  }

  // The medal tiers and what each needs; those below the player's medal from its first safe line
  // down are dimmed, as nothing is lost below a safe line.
  const auto table = CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting();
  std::vector<std::string> tiers;
  for (const auto& tier : table.m_MedalInfo)
    tiers.push_back(RankingMedalText(tier.m_MedalName, tier.m_MedalLevel) + ": " + CL_ArenaPvP_RankPreview::RequireText(tier));
  engine::Transform* tierRows = root->Find("Frame/Rewards/Rows");
  ArenaRows::Fill(tierRows, tiers);
  const int32_t medalIndex = _myRecord ? table.IndexOf(_myRecord->Medal.Medal, _myRecord->Medal.MedalLevel) : -1;
  // Asks for as many lower places as the table has tiers, so no tier below the medal can be cut
  // off, and for none above it. With 10 tiers and the medal at index 6, six tiers lie below, and
  // the places left over carry -1.
  const auto preview = CL_ArenaPvP_RankPreview::Layout(table, medalIndex, table.m_MedalInfo.size(), 0);
  // The colour is taken once, before any row is dimmed. Reading it again on a later refresh could
  // pick up a dimmed row, and halving that again would darken 0.8 to 0.4 and then 0.2.
  if (tierRows && tierRows->childCount() > 0 && !tierTextColour_)
    if (engine::Text* first = ArenaRows::TextOf(tierRows->GetChild(0))) tierTextColour_ = first->color();
  dimmedTiers_ = 0;
  for (size_t i = 0; tierRows && tierTextColour_ && i < table.m_MedalInfo.size() && i < static_cast<size_t>(tierRows->childCount()); ++i) {
    bool dimmed = false;
    // Finds row i among the lower places by its table index. A hidden place has tier -1 and so
    // never matches a row.
    for (const auto& slot : preview.previous) dimmed = dimmed || (slot.tier == static_cast<int32_t>(i) && slot.dimmed);
    engine::Color colour = *tierTextColour_;
    if (dimmed) {
      colour = engine::Color(colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f, colour.a);
      ++dimmedTiers_;
    }
    // Rows that are not dimmed are written too, which brings back the full colour of a row dimmed
    // by an earlier refresh when the player's medal has changed since.
    if (engine::Text* text = ArenaRows::TextOf(tierRows->GetChild(static_cast<int32_t>(i)))) text->color(colour);
  }

  // Placed after the block that sets _myRank, as the reward table's mark is chosen from it.
  ShowRewards();

  CLog::Info("Arena: ranking page: season " + (_latestSeason ? _latestSeason->SeasonId.value_or("?") : std::string("none")) +
                 ", score " + std::to_string(static_cast<int64_t>(_myRecord ? _myRecord->Score : 0.0)) + ", defence of " +
                 std::to_string(defense ? defense->DefenseHouse.Units.size() : 0) + " unit(s), " +
                 std::to_string(_history.size()) + " match(es) this season, " + std::to_string(dimmedTiers_) +
                 " tier(s) dimmed below a safe line",
             "Arena");
}

// Gives the result as the player saw it. An attack passes through unchanged; for a defence the
// attacker's Win becomes the player's Loss and the other way round, and any other value becomes
// None.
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

// Subtracts the two whole scores instead of rounding their difference, so the change agrees with
// the scores as displayed. From 10.9 to 12.1 the whole scores are 10 and 12, which gives 2,
// although the plain difference is 1.2.
int64_t CL_ArenaPvP_RankingPage::WholeScoreChange(double before, double after) {
  const auto whole = [](double v) -> int64_t {
    // A score that is not finite counts as 0, and the others are limited to ±1e15, so both the
    // cast and the subtraction stay within int64_t.
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::floor(std::clamp(v, -1e15, 1e15)));
  };
  return whole(after) - whole(before);
}

std::string CL_ArenaPvP_RankingPage::PointChangeText(int64_t change) {
  // A plus before zero and gains, a minus before losses.
  const std::string sign = change >= 0 ? "+" : "-";
  // The size is worked out in unsigned numbers, where 0 minus the cast value wraps round to the
  // plain amount: -25 gives 25. Negating the signed value instead would overflow for the smallest
  // int64_t.
  const uint64_t magnitude = change >= 0 ? static_cast<uint64_t>(change) : 0 - static_cast<uint64_t>(change);
  return CompositeFormat::Format(RankingText("PointChangeFormat"), sign + std::to_string(magnitude));
}

std::vector<std::string> CL_ArenaPvP_RankingPage::DefenseSlotTexts() const {
  return ArenaRows::Texts(transform()->Find("Frame/Defense/Slots"));
}

// Reads back what the history panel shows at the moment. Inactive rows are skipped, as the list
// can hold more rows than there are matches, and a missing list gives an empty result.
std::vector<std::string> CL_ArenaPvP_RankingPage::HistoryTexts() const {
  std::vector<std::string> out;
  engine::Transform* rows = transform()->Find("MatchHistoryPanel/Frame/Rows");
  for (int32_t i = 0; rows && i < rows->childCount(); ++i)
    if (engine::GameObject* row = rows->GetChild(i)->gameObject(); row->activeSelf())
      if (auto* shown = row->GetComponent<CL_ArenaPvP_MatchHistoryObject>()) out.push_back(shown->ShownText());
  return out;
}
