#pragma once
// The announcement of a newly opened exploration location over the darkened frame: a lead-in and
// a sound, then the location's full name; a tap on the darkened background closes it.
#include <memory>
#include <tuple>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvExpeditionNewLocationUnlockedPrefab : public engine::MonoBehaviour {
 public:
  struct Data {
    std::string locationFullName;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  engine::Ref<engine::Text> locationNameText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;

  static constexpr auto Fields() {
    using Q = QvExpeditionNewLocationUnlockedPrefab;
    return record::FieldList{CLIENT_FIELD(Q, locationNameText), CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, mainAnimator), CLIENT_FIELD(Q, anticipationAnimator), CLIENT_FIELD(Q, abstractBase), CLIENT_FIELD(Q, sfxAudioClip)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();

  int forwarder_ = 0;
};
