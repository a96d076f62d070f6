#pragma once
// Voice lines of the acting unit at set times of an animation step, each with a chance, so a
// skill can have its line at the climax without it playing every time. A cue is decided once: it
// is marked played whether or not its draw let it play, and the marks are never cleared, so a later
// run of the same step object plays nothing.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitSoundboard;
class CB_UnitView;

struct CharCVPlayTiming {
  // Seconds after the step starts.
  float time = 0.0f;
  // A voice id of the unit's soundboard.
  std::string CVId;
  bool canForceStopCurrentPlayingCV = false;
  bool _isPlayed = false;

  void SetAlreadyPlayed() { _isPlayed = true; }
  bool GetAlreadyPlayed() const { return _isPlayed; }
  // The voice ids a cue may name.
  static const std::vector<std::string>& AllIds();

  static constexpr auto Fields() {
    using C = CharCVPlayTiming;
    return record::FieldList{CLIENT_FIELD(C, time), CLIENT_FIELD(C, CVId), CLIENT_FIELD(C, canForceStopCurrentPlayingCV)};
  }
};

class QvPlayCharCVOnTargetTiming : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> animationSequenceScript;
  std::vector<CharCVPlayTiming> list;
  float playChance = 0.33f;
  std::shared_ptr<CB_UnitSoundboard> soundBoard;
  engine::Ref<CB_UnitView> unitView;
  float timeStart = 0.0f;

  // Each enable hands the step one more run of the cues.
  void OnEnable() override;
  engine::IEnumerator ActionOnEventTrigger(const CB_DriverPtr& actionAniamtion);

  static constexpr auto Fields() {
    using C = QvPlayCharCVOnTargetTiming;
    return record::FieldList{CLIENT_FIELD(C, animationSequenceScript), CLIENT_FIELD(C, list), CLIENT_FIELD(C, playChance)};
  }

 private:
  static engine::IEnumerator Run(engine::Ref<QvPlayCharCVOnTargetTiming> self, CB_DriverPtr driver);
};
