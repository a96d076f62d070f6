#pragma once
// The arena's two screens. The versus banner (CB_PvPStartScreen) names both players with their
// titles and medals as an attack begins; it runs its own timeline in real time, typing the names
// in at showNameTime and putting itself away at the end of its clip, where it calls its caller
// back once. The result screen (CB_PvPResultScreen) shows the match (win or lose, both teams with
// their fallen units, the end tick, the medal before) and then the rewards (medal and score,
// account and unit experience, favourability, items), each step of which its one button skips.
// Peers choose their own names: a name reaches a rich text only once its tags are defused.
//
// Both bind their parts by name under their own object (see the templates
// "_BattleSystemUI_PvPStart" and "_BattleSystemUI_PvPResult").
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/CB_TeamUnitData.h"
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"
#include "battle/result/CBR_RewardView.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CBR_FavorabilityController;
class CBR_PlayerExpView;
class CBR_PvpMedalView;
class CBR_UnitIconsView;
class CPlayerTitle;
class CUI_PvpMedal;
namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class CB_PvPStartScreen : public engine::MonoBehaviour {
 public:
  static constexpr const char* TEMPLATE_ID = "_BattleSystemUI_PvPStart";
  static constexpr const char* kAttacker = "Attacker";
  static constexpr const char* kDefender = "Defender";

  // The banner clip's length, when its names come in, and where the skip button jumps to.
  float clipLength = 4.0f;
  float showNameTime = 0.8f;
  float skipToTime = 1.0f;
  engine::AudioSource AudioSource;

  static constexpr auto Fields() {
    using S = CB_PvPStartScreen;
    return record::FieldList{CLIENT_FIELD(S, clipLength), CLIENT_FIELD(S, showNameTime), CLIENT_FIELD(S, skipToTime)};
  }

  // The medals come from the caller, who knows the season's records; none shows no medal.
  void ShowPvPScreen(const std::string& attackerId, const std::string& defenderId, bool defenderIsNpc,
                     const CB_FieldBuff_ArenaPVP::OpponentParam* opponentParam, std::function<void()> callback,
                     std::optional<PVP::PvpMedal> attackerMedal = std::nullopt,
                     std::optional<PVP::PvpMedal> defenderMedal = std::nullopt);
  // The banner's two timeline events.
  void _Animator_ShowName();
  void _Animator_Hide();
  // The skip button: the banner goes on from skipToTime.
  void Skip();

  const std::string& AttackerName() const { return _attackerName; }
  const std::string& DefenderName() const { return _defenderName; }
  float PlayTime() const { return _playTime; }

  // A name as it may stand in a rich text: blanks around it trimmed, every tag opener defused.
  static std::string SafeName(const std::string& name);

 protected:
  void Start() override;
  void Update() override;

 private:
  std::string _attackerName = kAttacker;
  std::string _defenderName = kDefender;
  std::function<void()> _callback;
  float _playTime = -1.0f;
  bool _wired = false;
};

class CB_PvPResultScreen_MemberObject : public engine::MonoBehaviour {
 public:
  // Shows the unit's thumbnail, darkened when it fell; an unknown unit leaves the slot empty.
  void Setup(const std::string& unitId, bool alive);
  void Hide();
  bool Shown() const;
  bool Fallen() const;
};

class CB_PvPResultScreen : public engine::MonoBehaviour {
 public:
  static constexpr const char* TEMPLATE_ID = "_BattleSystemUI_PvPResult";

  struct PvpResultData {
    struct UnitData {
      std::string unitId;
      bool isAlive = false;
    };
    std::string result;
    std::string attackerId;
    std::string defenderId;
    std::vector<UnitData> attackerTeamData;
    std::vector<UnitData> defenderTeamData;
    int32_t tick = 0;
    bool defenderIsNpc = false;
    std::optional<CB_FieldBuff_ArenaPVP::OpponentParam> opponentParam;
    std::optional<PVP::PvpMedal> medalBefore;
  };

  struct PvpRewardData {
    std::optional<PVP::PvpMedal> medalBefore;
    std::optional<PVP::PvpMedal> medalAfter;
    int32_t oldScore = 0;
    int32_t newScore = 0;
    int32_t attackWinStreak = 0;
    int32_t playerExpBefore = 0;
    int32_t playerExpAfter = 0;
    std::vector<CB_TeamUnitData> teamUnits;
    std::vector<int32_t> unitExpBefore;
    std::vector<int32_t> unitLevelBefore;
    std::vector<int32_t> unitFavExpBefore;
    std::vector<int32_t> unitFavLevelBefore;
    std::vector<CBR_RewardItem::RewardItemData> rewardList;
  };

  enum class State : int32_t {
    RewardPage = 0,
    MedalDone = 1,
    LevelUpDone = 2,
    UnitIconAnimationDone = 3,
    FavorabilityLevelUpDone = 4,
    AllRewardsShown = 5,
    CanQuit = 6,
  };

  float quitResultScreenDelay = 1.0f;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_PvPResultScreen, quitResultScreenDelay)}; }

  void ShowResult(const PvpResultData& data, std::function<void()> callback);
  void ShowReward(const PvpRewardData& data, std::function<void()> callback);
  // The two confirm buttons.
  void OnResultConfirm();
  void OnRewardConfirm();

  State CurrentState() const { return _currentState; }
  bool ResultScreenFinish() const { return _resultScreenFinish; }
  // Whether the reward page has been asked for.
  bool RewardStarted() const { return _rewardStarted; }
  const PvpRewardData& RewardData() const { return _pvpRewardData; }
  // The sound the result page played: "Victory", "Defeat" or none.
  const std::string& ResultSound() const { return _resultSound; }
  // The end tick as shown, at least four digits.
  static std::string TickText(int32_t tick);

  // Drops the team units without an id, with their entries of the per-unit lists.
  static void DropUnitsWithoutId(PvpRewardData& data);
  // The match as the arena mode ended it: won when the stronghold fell within the time, both
  // sides' units with their alive flags (none of the attacker's after a give-up), the end tick.
  static PvpResultData ResultOf(const CB_FieldBuff_ArenaPVP& arena);
  // The own player's id, "" before the account is known.
  static std::string OwnPlayerId();

  // The reward page's data from the arena mode's reward.
  static PvpRewardData RewardOf(const CB_FieldBuff_ArenaPVP::CPvpReward& reward);

  // Step tasks of the battle HUD. The versus banner under the parent, with both players' medals
  // once their season records are loaded (gone 5 s after it played). The result screen under the
  // parent showing the match's page, ending once it is up: the screen is handed out, and confirmed
  // is set when the page is confirmed (at once when there is no screen). The reward page on that
  // screen until it is confirmed. A missing template is logged and skipped.
  static engine::IEnumerator PlayStart(engine::Ref<engine::Transform> parent, std::string attackerId,
                                       std::string defenderId, bool defenderIsNpc,
                                       std::optional<CB_FieldBuff_ArenaPVP::OpponentParam> opponent);
  static engine::IEnumerator OpenResult(engine::Ref<engine::Transform> parent, PvpResultData data,
                                        std::shared_ptr<engine::Ref<CB_PvPResultScreen>> screen,
                                        std::shared_ptr<bool> confirmed);
  static engine::IEnumerator PlayReward(engine::Ref<CB_PvPResultScreen> screen, PvpRewardData reward);
  // A match given up in the lobby: the result page, then the reward page, each until it is
  // confirmed, then the screen goes. A missing template is logged and skipped.
  static engine::IEnumerator PlayResign(engine::Ref<engine::Transform> parent, PvpResultData result,
                                        PvpRewardData reward);

 protected:
  void Start() override;

 private:
  engine::IEnumerator RewardSetup();
  engine::IEnumerator RewardAnimation();
  CBR_PvpMedalView* MedalView() const;
  CBR_PlayerExpView* PlayerExpView() const;
  CBR_UnitIconsView* UnitIconsView() const;
  CBR_RewardView* RewardView() const;
  CBR_FavorabilityController* Favorability() const;
  void ShowTeam(const char* path, const std::vector<PvpResultData::UnitData>& team);

  std::function<void()> _resultCallback;
  std::function<void()> _rewardCallback;
  State _currentState = State::RewardPage;
  bool _skilUnitIconAnimation = false;
  bool _resultScreenFinish = false;
  bool _rewardStarted = false;
  bool _wired = false;
  std::string _resultSound;
  PvpResultData _pvpResultData;
  PvpRewardData _pvpRewardData;
};
