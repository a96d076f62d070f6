#pragma once
// The page of one wanted-boss event at Lobby/Arena/ArenaPvE/RankingPage?BossId=<id>: the boss's
// name, round and objective, the ticket the next challenge costs, the player's own solo score and
// rank, the solo ranking around the player (or the top, while the player has no score) and the
// solo reward tiers with the one the player reaches marked, the stage's extra targets with the
// stars earned; its practice opens the team formation
// below it (.../RankingPage/TeamFormation).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/popups/CUI_TutorialBox.h"

class CL_ArenaPvE_SubPanel;
class CUI_Transition;
class CL_ArenaPvE_TopLeaderBoard;
class CUI_GuildIcon;
class CUnitThumbView;
struct Guild;
class CL_WorldBoss3DRenderer;
class IUI_Button;
template <class T>
class CLoadHelper;
namespace engine {
class GameObject;
class Image;
class SpriteAsset;
class Transform;
}

class CL_ArenaPvE_RankingPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "RankingPage";
  static constexpr const char* ITEM_WANTED_BOSS_TICKET_PAID = "_Item_WantedBossTicketPaid";
  static constexpr const char* ITEM_WANTED_BOSS_TICKET_FREE = "_Item_WantedBossTicketFree";
  static constexpr const char* guildNullStr = "--";

  engine::Ref<CL_ArenaPvE_TopLeaderBoard> LeaderBoardPage;
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  // The boss in 3D beside the lobby ("WorldBoss3DRenderer" below the page).
  engine::Ref<CL_WorldBoss3DRenderer> WorldBoss3DRenderer;
  CL_WorldBoss3DRenderer* BossView();
  // Shows or hides the boss view (the animated flag changes nothing).
  void ShowWorldBoss3D(bool show, bool animated);
  // Gives the boss view the event's boss, environment and camera rig and shows it.
  void LoadWorldBoss3DRenderer(CWantedBossEventManager::CWantedBossEvent& event);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  engine::IEnumerator EnterPage(int32_t bossId);
  // A challenge of a running event opens the team formation, whose chosen team enters the boss's
  // stage for a ticket; any other shows that the boss is not running.
  void PlayChallenge(int32_t bossId);
  // A practice of a running event asks first, then opens the team formation in practice mode,
  // whose chosen team enters the boss's stage as a battle on the client alone (no ticket, no
  // stamina, no score); any other event shows that the boss is not running.
  void PlayPractice(int32_t bossId);
  // Enters the event's stage with the chosen team (on the global manager's object).
  static engine::IEnumerator EnterBattle(int32_t bossId, bool practice, int32_t teamIndex, std::string friendUserId,
                                         int32_t friendReplaceIndex, int32_t friendSupportClass);

  // The ticket the next challenge takes: free while today's count is below the free number.
  static const char* TicketItemId(std::optional<int32_t> todayCount, int32_t freePerDay);
  // The ticket's line beside the boss: its name with what the player has of it, the free
  // challenges left of the day's ("2/2") or the bought tickets held ("x3").
  static std::string TicketLine(const std::string& ticketName, std::optional<int32_t> todayCount, int32_t freePerDay,
                                int32_t paidHeld);
  // A reward tier's name read as the last rank it holds; 0 for a name that is no whole number
  // (a percentage tier), which no rank reaches.
  static int64_t TierRank(const std::string& tierName);
  // The first tier, in order, whose last rank reaches the rank; none when none does.
  static std::optional<size_t> MarkedTier(const std::vector<CWantedBossEventManager::CRewardTier>& tiers, int64_t rank);

  // The stage's extra targets on the page, each with the star the player earned for it (the flag
  // "<stage>_Star<n>" in the regular inventory); targets beyond the layout's rows are not shown.
  void ShowExtraTargets(CWantedBossEventManager::CWantedBossEvent& event);
  // The same rows in the extra-target panel ("ExtraTargetPanel"), which "Frame/ExtraInfo" opens.
  void ShowExtraTargetsIn(engine::Transform* list, CWantedBossEventManager::CWantedBossEvent& event);

  // The event's bonus units, one a slot of "Frame/BonusUnits" (Unit0 .. Unit5): the unit's circle
  // portrait, its buff's icon, and on a press a tooltip with the unit's name and the buff's text.
  // Bonus units beyond the slots are not shown (logged once); unused slots are hidden.
  void ShowBonusUnits(const CWantedBossEventManager::CWantedBossEvent& event);
  static constexpr size_t kBonusPositions = 6;
  // The bonus unit shown at each position.
  std::array<CWantedBossEventManager::CBonusChar, kBonusPositions> _BonusChars;

  // The guild member panel ("GuildMemberPanel"): the members' records, best score first, each with
  // the member's name and level from the user cache and "<score> pt", the guild master marked;
  // its note stands alone when no member has a score.
  void ShowGuildMembers(std::vector<CWantedBossEventManager::LeaderBoardRecord> members, int64_t guildMasterId,
                        const std::string& guildName);
  // The member panel's sub panel, bound to its close button and dark screen on first use.
  CL_ArenaPvE_SubPanel* GuildMemberPanel();
  // The sub panel of that name below the page ("GuildMemberPanel", "ExtraTargetPanel"), bound to
  // its close button ("Frame/Exit") and dark screen ("BlackScreen") on first use.
  CL_ArenaPvE_SubPanel* SubPanelAt(const std::string& name);

  // The pages of the setting "WantedBossTutorial" (its list "WantedBossTutorial" of records with
  // "TitleLzId", "ContentLzId", "SpriteId" and "FullPage", true unless given), localised.
  static std::vector<CUI_TutorialBox::TutorialPageData> TutorialPages();
  // On the player's first visit the tutorial is shown; once it is closed it is not shown again.
  void ShowTutorialBox();
  static constexpr const char* kTutorialGroup = "ArenaPvE";
  static constexpr const char* kTutorialShownKey = "TutorialShown";

  // Where the rows of the guilds around the player's guild start: one above it (from the first).
  static size_t GuildRowsStart(const std::vector<CWantedBossEventManager::LeaderBoardRecord>& records, int64_t guildId);

  enum class ERankingMode : int32_t { SoloMode = 0, GuildMode = 1 };
  ERankingMode currentMode = ERankingMode::SoloMode;
  // The solo and the guild parts of the page, each shown and hidden by its own transition.
  engine::Ref<CUI_Transition> PlayerWarp, PlayerResultWarp, GuildWarp, GuildResultWarp;
  // The player's own results, when the boards hold them.
  std::optional<CWantedBossEventManager::LeaderBoardRecord> selfIndividualRecord, selfGuildRecord;
  // Shows the solo or the guild part of the page.
  void ApplyMode();

  bool Loaded() const { return loaded_; }
  const std::string& TicketShown() const { return ticket_; }

  // The ticket of the next challenge on the active and on the greyed challenge button.
  engine::Ref<engine::Image> TicketIcon, TicketIconDisabled;
  // The player's own team of the best run: unit, empty mark and support mark per slot.
  std::vector<engine::Ref<CUnitThumbView>> UnitThumbViews;
  std::vector<engine::Ref<engine::GameObject>> emptyThumbViews, supportIconThumbViews;
  // The player's guild's flags and icon, in the guild view and on the member panel.
  engine::Ref<engine::Image> GuildFlagRight, GuildFlagLeft, guildMemberPanelFlagRight, guildMemberPanelFlagLeft;
  engine::Ref<CUI_GuildIcon> guildIcon, guildMemberPanelIcon;

 protected:
  void OnDestroy() override;

 private:
  void Bind();
  void ShowSelf(bool show);
  void BindSwitch();
  // Opens the team formation for a practice or a challenge of the boss.
  void OpenTeamFormation(int32_t bossId, bool practice);

  // Opens bonus unit i's tooltip at its slot.
  void ShowBonusTooltip(size_t i);

  bool bound_ = false;
  int32_t bossId_ = 0;
  // The boss id an address gave as text that is no number: the stage of the event it means.
  std::string bossStageId_;
  // One portrait and one buff-icon load a bonus position, released when the position is set anew.
  std::array<std::shared_ptr<CLoadHelper<engine::SpriteAsset>>, kBonusPositions> iconCircleLoaders, buffIconLoaders_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> bonusHandles_;
  // Opens the named panel on a press of the button; bound once per button.
  void BindPanelButton(const std::string& buttonPath, const std::string& panelName);
  std::vector<std::pair<std::string, std::pair<engine::Ref<IUI_Button>, int64_t>>> panelButtons_;
  bool bonusBound_ = false;
  engine::Ref<IUI_Button> leaderBoardBtn_;
  int64_t leaderBoardHandle_ = 0;
  engine::Ref<IUI_Button> switchBtn_;
  int64_t switchHandle_ = 0;
  bool challengeBound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> challengeHandles_;
  bool loaded_ = false;
  int64_t generation_ = 0;
  std::string ticket_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> iconLoader;
  void LoadTicketIcon();
  void ShowOwnGuild(const Guild& guild);
};
