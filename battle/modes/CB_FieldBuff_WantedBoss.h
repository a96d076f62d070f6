#pragma once
// The wanted-boss mode: the player scores the damage dealt to the boss. The score buff on the boss
// reports points per hit; the mode adds them up (in 64 bits), feeds the score panel, reports the
// total with the stage result under "WantedBoss", keeps a battle recorder, and in a practice
// battle shows the score in a box when the battle is won. The stage's targets end the battle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"

class CB_BattleRecorder;
class CUI_Transition;
namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class CB_FieldBuff_WantedBoss : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "WantedBoss";
  static constexpr const char* EVENT_WANTED_BOSS_SCORE = "EVENT_WANTED_BOSS_SCORE";
  static constexpr const char* EVENT_WANTED_BOSS_SCORE_UI = "EVENT_WANTED_BOSS_SCORE_UI";
  static constexpr const char* SCORE = "_Score";

  struct CWantedBossInfo {
    std::vector<std::string> FieldBuffView;
    static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(CWantedBossInfo, FieldBuffView)}; }
  };

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  void OnGetState() override;
  void OnResumeState() override;
  std::shared_ptr<CSON> EndGameBattleStatus() override;

  // The practice result: a box with the score, until the player closes it.
  engine::IEnumerator ShowTrialResult();
  static std::string PracticeResultText(int64_t score);

  int64_t Score() const { return score_; }

  CWantedBossInfo LevelInfo;
  std::shared_ptr<CB_BattleRecorder> BattleRecorder;
  bool trialResultShown = false;

 private:
  engine::IEnumerator HandleEvent(std::string eventName, std::shared_ptr<CSON> param);
  void SendScoreUI();
  int64_t score_ = 0;
};

// The digit panel of the score: the number rolls toward a new score, and the positions that
// changed flash. Its layout figures are kept here; the template places the parts.
class CB_FieldBuffView_WantedBoss_NumberPanel : public engine::MonoBehaviour {
 public:
  // The score as the panel writes it, with thousands separators.
  static std::string ScoreText(int64_t score);
  // How many characters of a new score changed, from the difference's own text.
  static int32_t ChangedLength(int64_t from, int64_t to);
  // The background's width for a text of that many characters.
  static float BackgroundWidth(int32_t textLength);
  // One frame of the roll toward the score; the value then shown.
  static double Roll(double shown, double target, float deltaTime);

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Text> UITextView;
  engine::Ref<engine::RectTransform> backgroundRect;
  double _score = 0;
  double _scoreBuffer = 0;
  // The figures of the last change.
  int32_t lastTextLength = 1;
  int32_t lastChangedLength = 0;

  static constexpr auto Fields() {
    using P = CB_FieldBuffView_WantedBoss_NumberPanel;
    return std::tuple{CLIENT_FIELD(P, Transition), CLIENT_FIELD(P, UITextView), CLIENT_FIELD(P, backgroundRect)};
  }

  void Show(bool show, bool animate);
  void SetNumber(int64_t score);

 protected:
  void Update() override;
};

class CB_FieldBuffView_WantedBoss : public CB_FieldBuffView {
 public:
  engine::Ref<CB_FieldBuffView_WantedBoss_NumberPanel> NumberPanel;
  int64_t score = 0;

  static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(CB_FieldBuffView_WantedBoss, NumberPanel)}; }

  void Show(bool show, bool animate);
  // Shown while the battle plays (turns, card choice, no unit's turn); hidden otherwise, and
  // during the formation.
  void OnUIState(int32_t state, bool animate);
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator WaitScoreUpdate(int64_t newScore);

 protected:
  void Awake() override;
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_WantedBoss, CB_FieldBuff_WantedBoss::TYPE_NAME);
