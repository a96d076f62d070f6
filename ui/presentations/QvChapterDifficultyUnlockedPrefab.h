/*
 * Declares a reusable component that keeps the record being played, the widgets it is shown in and
 * the id of its finish hand-over. A caller subscribes to the finish event and passes a record to
 * PlayNow; the two private coroutines then run through the sequencer, preparation before
 * animation.
 */
#pragma once
// The announcement of a harder chapter difficulty over the darkened frame: a lead-in and a sound,
// then the chapter's name, the difficulty's name, the difficulty's own images and a coloured
// smoke; a tap on the darkened background closes it.
#include <cstdint>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvChapterDifficultyUnlockedPrefab : public engine::MonoBehaviour {
 public:
  // The input of one play; a default record announces Hard with an empty chapter text.
  struct Data {
    enum class Difficulty : int32_t { Hard = 0, Nightmare = 1 };
    std::string ChapterSlotText;
    Difficulty difficulty = Difficulty::Hard;
  };

  engine::Event<> OnAllFinished;
  // Replaced when the preparation step starts, not when PlayNow is called, so during a play it
  // holds that play's record.
  Data _DataCache;
  // A play enables the images of one of these two lists and disables the other; empty references
  // are skipped.
  std::vector<engine::Ref<engine::Image>> HardOnlyImages;
  std::vector<engine::Ref<engine::Image>> NightMareOnlyImages;
  engine::Ref<engine::Text> chapterSlotText;
  engine::Ref<engine::Text> difficuliltyText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::ParticleSystem> smokePS;
  engine::Color hardSmokeImageColor = engine::Color::white();
  // The particles take the range from the colour ending in 2 (lower end) to this one (upper end);
  // the Nightmare pair works the same way.
  engine::Color hardSmokePSColor = engine::Color::white();
  engine::Color hardSmokePSColor2 = engine::Color::white();
  engine::Color nightmareSmokeImageColor = engine::Color::white();
  engine::Color nightmareSmokePSColor = engine::Color::white();
  engine::Color nightmareSmokePSColor2 = engine::Color::white();
  engine::Ref<engine::Image> SmokeImage;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;

  // Names the widget references, colours and sound as record fields. The event, the cached record
  // and the forwarder id are run-time state and stay out. The list is kept by hand, so a new
  // template field has to be added here as well.
  static constexpr auto Fields() {
    using Q = QvChapterDifficultyUnlockedPrefab;
    return record::FieldList{CLIENT_FIELD(Q, HardOnlyImages), CLIENT_FIELD(Q, NightMareOnlyImages), CLIENT_FIELD(Q, chapterSlotText), CLIENT_FIELD(Q, difficuliltyText), CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, abstractBase), CLIENT_FIELD(Q, animator), CLIENT_FIELD(Q, smokePS), CLIENT_FIELD(Q, hardSmokeImageColor), CLIENT_FIELD(Q, hardSmokePSColor), CLIENT_FIELD(Q, hardSmokePSColor2), CLIENT_FIELD(Q, nightmareSmokeImageColor), CLIENT_FIELD(Q, nightmareSmokePSColor), CLIENT_FIELD(Q, nightmareSmokePSColor2), CLIENT_FIELD(Q, SmokeImage), CLIENT_FIELD(Q, anticipationAnimator), CLIENT_FIELD(Q, sfxAudioClip)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  void ShowSmoke(bool show);

  // Passed by reference to both the start and the closing step, so the finish event is subscribed
  // once; it has to keep its value between plays.
  int forwarder_ = 0;
};

// Repeats the enumerators by hand; keep it in step with the enum.
CLIENT_ENUM(QvChapterDifficultyUnlockedPrefab::Data::Difficulty, Hard, Nightmare);
