#pragma once
// The PvP arena's own page, below its entry: the latest season with its dates, the player's medal,
// rank and score, the four places of the player's defence, the medal tiers with the score or the
// place each needs, and the player's attacks of the season. Its buttons open the next opponent
// ("NextOpponent"), the defence formation ("FieldFormation") and the top leaderboard
// ("TopLeaderBoard"), its sub pages.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/PVP.h"

class CL_ArenaPvE_SubPanel;
class CL_ArenaPvP_BattlePass;
class CL_ArenaPvP_FieldFormation;
class CL_ArenaPvP_NextOpponent;
class CL_ArenaPvP_TopLeaderBoard;
class IUI_Button;
namespace engine {
class Text;
}  // namespace engine

class CL_ArenaPvP_RankingPage : public CLobbyPageBase {
 public:
  static constexpr size_t kDefenseSlots = 4;

  engine::Ref<CL_ArenaPvP_NextOpponent> NextOpponentPage;
  engine::Ref<CL_ArenaPvP_FieldFormation> FieldFormationPage;
  engine::Ref<CL_ArenaPvP_TopLeaderBoard> LeaderBoardPage;
  engine::Ref<CL_ArenaPvP_BattlePass> BattlePassPage;
  engine::Ref<IUI_Button> BattlePassBtn;
  engine::Ref<IUI_Button> LeaderBoardBtn;
  engine::Ref<IUI_Button> ChallengeBtn;
  engine::Ref<IUI_Button> DefenseBtn;

  static CL_ArenaPvP_RankingPage* Instance() { return _instance.Get(); }

  engine::IEnumerator SetUp() override;
  // The blocking layer behind the sub pages: shown under the next opponent, the top board and
  // the page itself, hidden under the defence field.
  engine::Ref<engine::GameObject> Block;
  void ShowBlock(bool show);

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

  // What the page shows once its requests have answered.
  bool Loaded() const { return loaded_; }
  const std::shared_ptr<PVP::PVPSeason>& LatestSeason() const { return _latestSeason; }
  const std::optional<PVP::PvpPlayerData>& MyRecord() const { return _myRecord; }
  // The own rank line: the place among the players and the score in whole points ("---" while the
  // score is being settled, "--" without a record).
  static std::string ScoreLine(const PVP::PvpPlayerData* record, int64_t players);
  const std::vector<std::shared_ptr<PVP::Match>>& History() const { return _history; }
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
  void ShowSelf(bool show);
  engine::IEnumerator LoadRanking(int64_t generation);
  void Refresh();
  void ShowRewards();

  static engine::Ref<CL_ArenaPvP_RankingPage> _instance;
  bool bound_ = false;
  bool loaded_ = false;
  int64_t generation_ = 0;
  std::shared_ptr<PVP::PVPSeason> _latestSeason;
  std::optional<PVP::PvpPlayerData> _myRecord;
  int64_t _total = 0;
  std::vector<std::shared_ptr<PVP::Match>> _history;
  std::optional<engine::Color> tierTextColour_;
  size_t dimmedTiers_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};
