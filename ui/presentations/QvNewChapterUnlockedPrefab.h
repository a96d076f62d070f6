#pragma once
// The announcement of a newly opened chapter over the darkened frame: a lead-in and a sound, then
// the chapter's number and name with the party on the road, whose members follow the companions
// the player owns; a tap on the darkened background closes it.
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
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"

class QvNewChapterUnlockedPrefab : public engine::MonoBehaviour {
 public:
  struct Data {
    std::string locationIndexName;
    std::string locationFullName;
    bool shouldShowTamsel = false;
    bool shouldShowCorvale = false;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  engine::Ref<engine::Text> locationIndexText;
  engine::Ref<engine::Text> locationNameText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Image> carWithoutCorvaleImage;
  engine::Ref<engine::Image> carWithCorvaleImage;
  engine::Ref<engine::Image> maleSitImage;
  engine::Ref<engine::Image> maleRunImage;
  engine::Ref<engine::Image> tamselImage;

  static constexpr auto Fields() {
    using Q = QvNewChapterUnlockedPrefab;
    return record::FieldList{CLIENT_FIELD(Q, locationIndexText), CLIENT_FIELD(Q, locationNameText), CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, mainAnimator), CLIENT_FIELD(Q, anticipationAnimator), CLIENT_FIELD(Q, abstractBase), CLIENT_FIELD(Q, carWithoutCorvaleImage), CLIENT_FIELD(Q, carWithCorvaleImage), CLIENT_FIELD(Q, maleSitImage), CLIENT_FIELD(Q, maleRunImage), CLIENT_FIELD(Q, tamselImage), CLIENT_FIELD(Q, sfxAudioClip)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();

  int forwarder_ = 0;
};
