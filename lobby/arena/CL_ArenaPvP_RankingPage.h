#pragma once
// The PvP arena's own page, below its entry: the latest season with its dates, the player's medal,
// rank and score, the four places of the player's defence and the medal tiers with the score or the
// place each needs. Its panels show the season's rewards (players' and guilds'), the player's
// defences and attacks, and the units the season bans. Its buttons open the next opponent
// ("NextOpponent"), the defence formation ("FieldFormation"), the top leaderboard
// ("TopLeaderBoard") and the battle pass ("BattlePass"), its sub pages; while the season has not
// started, or the client or its content is older than the season allows, greyed twins stand in
// for the buttons that cannot be used and say why.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"
#include "ui/popups/CUI_TutorialBox.h"

class CL_ArenaPvE_SubPanel;
class CUI_GuildIcon;
class CL_ArenaPvP_BattlePass;
class CL_ArenaPvP_FieldFormation;
class CL_ArenaPvP_NextOpponent;
class CL_ArenaPvP_TopLeaderBoard;
class IUI_Button;
class CUI_Transition;
class CUnitThumbView;
namespace engine {
class Image;
class Text;
}  // namespace engine

class CL_ArenaPvP_RankingPage : public CLobbyPageBase {
 public:
  static constexpr size_t kDefenseSlots = 4;
  static constexpr const char* kTutorialGroup = "ArenaPvP";
  static constexpr const char* kTutorialShownKey = "TutorialShown";

  enum class ERankingMode : int32_t { SoloMode = 0, GuildMode = 1 };
  // The ranking panel's side; back to the players' at every entry.
  ERankingMode currentMode = ERankingMode::SoloMode;
  // The own rank record, held only while the player also has a saved defence.
  std::optional<PVP::PvpPlayerData> _myRank;
  // The guild's rank item, which the switch reads.
  std::optional<PVP::RankItem> _myGuildRank;
  // The reward table shown; kept while the page lives.
  ERankingMode currentRewardMode = ERankingMode::SoloMode;
  // The history panel shows the attacks, else the defences; kept while the page lives.
  bool _showAttackMatchHistory = false;
  // Once the season asks for a newer client or newer content, for the page's life.
  bool _clientVersionCanPlay = true;
  bool _bundleVersionCanPlay = true;

  engine::Ref<CL_ArenaPvP_NextOpponent> NextOpponentPage;
  engine::Ref<CL_ArenaPvP_FieldFormation> FieldFormationPage;
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> LeaderBoardPage;
  engine::Ref<CL_ArenaPvP_BattlePass> BattlePassPage;
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  engine::Ref<IUI_Button> BattlePassBtn;
  engine::Ref<IUI_Button> LeaderBoardBtn;
  engine::Ref<IUI_Button> ChallengeBtn;
  engine::Ref<IUI_Button> SetDefenseBtn;
  // The greyed twins, each in its button's place.
  engine::Ref<IUI_Button> LeaderBoardBtnDisabled;
  engine::Ref<IUI_Button> ChallengeBtnDisabled;
  engine::Ref<IUI_Button> SetDefenseBtnDisabled;
  engine::Ref<IUI_Button> DefenseHistoryButton;
  engine::Ref<IUI_Button> DefenseHistoryButtonDisabled;
  engine::Ref<IUI_Button> BanListBtn;
  engine::Ref<IUI_Button> RuleBtn;
  engine::Ref<IUI_Button> switchRewardTableBtn;
  engine::Ref<IUI_Button> ToggleMatchTypeBtnAttack;
  engine::Ref<IUI_Button> ToggleMatchTypeBtnDefense;
  engine::Ref<engine::GameObject> soloRewardWarp;
  engine::Ref<engine::GameObject> guildRewardWarp;
  engine::Ref<engine::Text> switchRewardTableText;
  engine::Ref<engine::Text> rewardTitleLabel;
  engine::Ref<engine::GameObject> NoMatchHistory;
  // The defence's places: a thumbnail, an empty mark and a support mark each.
  std::vector<engine::Ref<CUnitThumbView>> UnitThumbViews;
  std::vector<engine::Ref<engine::GameObject>> emptyThumbViews, supportIconThumbViews;
  // The ranking panel.
  engine::Ref<IUI_Button> SwitchBtn;
  engine::Ref<engine::Text> RankingPanelTitle, SwitchBtnLabel, RankResultLabel;
  engine::Ref<engine::Text> playerNameLabel, playerRankLabel, playerScoreLabel;
  engine::Ref<engine::Text> guildNameLabel, guildRankLabel, guildScoreLabel;
  engine::Ref<CUI_Transition> PlayerWarp, PlayerResultWarp, GuildWarp, GuildResultWarp;
  engine::Ref<engine::GameObject> HaveGuildWarp, NoGuildWarp;
  // The own guild: its icon on the right flag, the left flag in the same colour.
  engine::Ref<CUI_GuildIcon> guildIcon;
  engine::Ref<engine::Image> GuildFlagRight, GuildFlagLeft;
  // The guild member panel, opened from the guild's side of the ranking panel.
  engine::Ref<IUI_Button> MemberScoreBtn;
  engine::Ref<CUI_GuildIcon> guildMemberPanelIcon;
  engine::Ref<engine::Image> guildMemberPanelFlagRight, guildMemberPanelFlagLeft;
  engine::Ref<engine::GameObject> NoGuildMemberRanked;
  std::vector<engine::Ref<engine::GameObject>> ActiveOnDefense;
  std::vector<engine::Ref<engine::GameObject>> ActiveOnAttack;

  static CL_ArenaPvP_RankingPage* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override;
  // The blocking layer behind the sub pages: shown under the next opponent, the top board and
  // the page itself, hidden under the defence field.
  engine::Ref<engine::GameObject> Block;
  void ShowBlock(bool show);
  // The page's show and hide.
  engine::Ref<CUI_Transition> Transition;

  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The challenge button: the next opponent page of the latest season.
  void OpenNextOpponent();
  // The defence button: the defence formation.
  void OpenFieldFormation();
  // The leaderboard button: the season's top players.
  void OpenTopLeaderBoard();
  // The season's reward panel: the medal tiers around the player's and the reward tiers.
  CL_ArenaPvE_SubPanel* RewardPanel();
  CL_ArenaPvE_SubPanel* MatchHistoryPanel();
  CL_ArenaPvE_SubPanel* BanListPanel();
  CL_ArenaPvE_SubPanel* GuildMemberPanel();

  // True when the client and its content are new enough for the season; otherwise the box that
  // says so (its close leads to the update), and false.
  bool VersionCheck();
  // Reads the season's lowest client build and content patch; a refusal stays for the page's life.
  void CheckVersions(const PVP::PVPSeason& season);
  // The ranking panel's side of currentMode, with its captions.
  void SwitchRanking();
  // The reward table of currentRewardMode, with its title and the button naming the other one.
  void SwitchRewardTable();
  // The season's completed defences or attacks of the player, newest end first, once the other
  // parties are in the user list.
  engine::IEnumerator SetupMatchHistoryPanel(bool showAttack);
  // The units the season bans from attack teams and from defences.
  engine::IEnumerator SetupBanList();
  // Saves a defence made of the first team's units (a skill card and the unit's weapons each, a
  // small random offset); nothing without a first team.
  engine::IEnumerator SetDefenseTemp();
  static PVP::PVPDefenseHouse DefenseFromTeam(const std::vector<std::pair<std::string, std::vector<std::string>>>& units,
                                             const std::function<int32_t()>& offset);
  // The tutorial pages of the game constants, shown once a player.
  static std::vector<CUI_TutorialBox::TutorialPageData> TutorialPages();

  // What the page shows once its requests have answered.
  bool Loaded() const { return loaded_; }
  const std::shared_ptr<PVP::PVPSeason>& LatestSeason() const { return _latestSeason; }
  const std::optional<PVP::PvpPlayerData>& MyRecord() const { return _myRecord; }
  // The own rank line: the place among the players and the score in whole points ("---" while the
  // score is being settled, "--" without a record).
  static std::string ScoreLine(const PVP::PvpPlayerData* record, int64_t players);
  const std::vector<std::shared_ptr<PVP::Match>>& History() const { return _history; }
  // The own guild's members' season records as the member panel lists them, best first.
  const std::vector<PVP::PvpPlayerData>& GuildMembers() const { return _guildMembers; }
  // The texts of the shown rows, as the page wrote them.
  std::vector<std::string> DefenseSlotTexts() const;
  std::vector<std::string> HistoryTexts() const;

  // A match from the player's side: the result, its text key below "Lobby.ArenaPvP", and the
  // change of the player's whole score written as the history shows it.
  static PVP::MatchResult PlayerSideResult(PVP::MatchResult result, bool defended);
  static const char* HistoryResultKey(PVP::MatchResult result);
  static int64_t WholeScoreChange(double before, double after);
  static std::string PointChangeText(int64_t change);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void BindButton(engine::Ref<IUI_Button>& ref, const char* path, std::function<void(CL_ArenaPvP_RankingPage*)> action);
  CL_ArenaPvE_SubPanel* Panel(const char* name);
  void ShowTutorialBox();
  void ApplyButtonStates();
  void ShowDefenseNotice();
  // The page's own frame; it fades in by the page's transition when animated.
  void ShowSelf(bool show, bool animated = false);
  engine::IEnumerator LoadRanking(int64_t generation);
  void Refresh();
  void ShowRewards();
  // The guild's side of the ranking panel and the member panel, from the own guild's board entry
  // (none outside a guild or while it did not come).
  void ShowGuild(int64_t guildId, const std::shared_ptr<PVP::PvpRankResult>& own);

  static engine::Ref<CL_ArenaPvP_RankingPage> _instance;
  bool bound_ = false;
  bool loaded_ = false;
  int64_t generation_ = 0;
  std::shared_ptr<PVP::PVPSeason> _latestSeason;
  std::optional<PVP::PvpPlayerData> _myRecord;
  int64_t _total = 0;
  std::vector<std::shared_ptr<PVP::Match>> _history;
  std::vector<PVP::PvpPlayerData> _guildMembers;
  int64_t historyGeneration_ = 0;
  std::optional<engine::Color> tierTextColour_;
  size_t dimmedTiers_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
