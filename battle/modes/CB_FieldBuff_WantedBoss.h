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
class CUI_UGUITextView;
namespace engine {
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class CB_FieldBuff_WantedBoss : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "WantedBoss";
  static constexpr const char* EVENT_WANTED_BOSS_SCORE = "EVENT_WANTED_BOSS_SCORE";
  static constexpr const char* EVENT_WANTED_BOSS_SCORE_UI = "EVENT_WANTED_BOSS_SCORE_UI";
  static constexpr const char* SCORE = "_Score";

  struct CWantedBossInfo {
    std::vector<std::string> FieldBuffView;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CWantedBossInfo, FieldBuffView)}; }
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

// The flash behind or in front of one digit of the score panel: its images swell, jump to a random
// offset and fade in and out again, on unscaled time.
class DamagePanel_Light : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::Image>> lights;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(DamagePanel_Light, lights)}; }

  // The leading position's flash uses its first image only, at a larger scale.
  void PlayAnimation(float fadeMax, float fadeInDuration, float fadeOutDuration, float startDelay, float endDelay,
                     bool isFirstNumber, bool isBackground);
};

// The digit panel of the score: the number rolls toward a new score in a sprite text, the
// positions that changed flash, and the characters swell and jump one after another from the
// leading one. Its layout figures are kept here; the template places the parts.
class CB_FieldBuffView_WantedBoss_NumberPanel : public engine::MonoBehaviour {
 public:
  // Character positions the panel lays out lights for (position 0 is the last character).
  static constexpr int32_t kPositions = 20;
  // One changed position's flash.
  struct LightCue {
    int32_t position = 0;
    bool leading = false;
    float startDelay = 0, endDelay = 0, fadeOut = 0;
    float frontPeak = 0, backPeak = 0.5f;
  };
  // The flashes of a change: the last `changedLength` positions of a text of `textLength`
  // characters, from the leading changed one on; delays never run backwards past the change.
  static std::vector<LightCue> LightCues(int32_t textLength, int32_t changedLength);
  // One character's part of the wave: n counts from the leading character (0).
  struct CharacterCue {
    float firstScale = 0, eachScale = 0;
    float eachDelay = 0, jumpDelay = 0, backDelay = 0;
  };
  CharacterCue CharacterCueOf(int32_t n) const;

  // The score as the panel writes it, with thousands separators.
  static std::string ScoreText(int64_t score);
  // How many characters of a new score changed, from the difference's own text.
  static int32_t ChangedLength(int64_t from, int64_t to);
  // The background's width for a text of that many characters.
  static float BackgroundWidth(int32_t textLength);
  // One frame of the roll toward the score; the value then shown.
  static double Roll(double shown, double target, float deltaTime);

  engine::Ref<CUI_Transition> Transition;
  // Its glyph list runs from the last character (position 0) to the first.
  engine::Ref<CUI_UGUITextView> UITextView;
  engine::Ref<engine::RectTransform> backgroundRect;
  engine::Ref<engine::Transform> frontLightTrs;
  engine::Ref<engine::Transform> backLightTrs;
  // One light per character position; the template gives the first, the panel clones the rest.
  std::vector<engine::Ref<DamagePanel_Light>> frontLightList;
  std::vector<engine::Ref<DamagePanel_Light>> backLightList;
  float digitJumpPower = 10.0f;
  float digitScale = 2.0f;
  float digitEachScale = 1.5f;
  float firstDigitScaleAdd = 0.5f;
  double _score = 0;
  double _scoreBuffer = 0;
  // The figures of the last change.
  int32_t lastTextLength = 1;
  int32_t lastChangedLength = 0;

  static constexpr auto Fields() {
    using P = CB_FieldBuffView_WantedBoss_NumberPanel;
    return record::FieldList{CLIENT_FIELD(P, Transition),    CLIENT_FIELD(P, UITextView),     CLIENT_FIELD(P, backgroundRect),
                      CLIENT_FIELD(P, frontLightTrs), CLIENT_FIELD(P, backLightTrs),   CLIENT_FIELD(P, frontLightList),
                      CLIENT_FIELD(P, backLightList), CLIENT_FIELD(P, digitJumpPower), CLIENT_FIELD(P, digitScale),
                      CLIENT_FIELD(P, digitEachScale), CLIENT_FIELD(P, firstDigitScaleAdd)};
  }

  void Show(bool show, bool animate);
  void SetNumber(int64_t score);
  // Flashes the lights of the changed positions and runs the characters' wave.
  void TextAnimation(int32_t textLength, int32_t changedLength);

 protected:
  void Awake() override;
  void Update() override;
};

class CB_FieldBuffView_WantedBoss : public CB_FieldBuffView {
 public:
  engine::Ref<CB_FieldBuffView_WantedBoss_NumberPanel> NumberPanel;
  int64_t score = 0;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_FieldBuffView_WantedBoss, NumberPanel)}; }

  void Show(bool show, bool animate);
  // Shown while the battle plays (turns, card choice, no unit's turn); hidden otherwise, and
  // during the formation.
  void OnUIState(int32_t state, bool animate);
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator WaitScoreUpdate(int64_t newScore);

 protected:
  void Awake() override;
  // Joins the battle UI (under its root, hearing its states) once it is in the scene.
  void Start() override;
  void OnDestroy() override;

 private:
  int32_t listener_ = -1;
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_WantedBoss, CB_FieldBuff_WantedBoss::TYPE_NAME);
