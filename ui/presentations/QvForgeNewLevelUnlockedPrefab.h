#pragma once
// The forge's new-level announcement over the darkened frame: the old and the new forge level, a
// mark for one more forge slot when the level adds one, and a centred row of the weapon cards the
// new level makes forgeable; a tap on the darkened background closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"
#include "ui/views/CB_WeaponView.h"

class QvForgeNewLevelUnlockedPrefab : public engine::MonoBehaviour {
 public:
  struct Data {
    int32_t newestForgeLevel = 0;
    bool shouldIncreaseForgeSlotByOne = false;
    std::vector<std::string> weaponViewIDList;
    bool shouldShowTamsel = false;
  };

  engine::Event<> OnAllFinished;
  Data _DataCache;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<QvScreenDarkenOverlayUGUIPrefabAbstractUser> abstractBase;
  engine::Ref<engine::Animator> anticipationAnimator;
  engine::Ref<engine::Animator> mainAnimator;
  engine::Ref<engine::Text> fromLevelText;
  engine::Ref<engine::Text> toLevelText;
  engine::Ref<engine::Text> forgeSlotPlusText;
  engine::Ref<CB_WeaponView> weaponViewTemplate;
  engine::Ref<engine::Transform> weaponViewSpawnRoot;
  engine::Ref<engine::RectTransform> unlockNewCardRootTransform;
  std::vector<engine::Ref<engine::ParticleSystem>> allParticleSystems;
  engine::AssetRef<engine::AudioClip> sfxAudioClip;
  std::vector<engine::Ref<engine::Image>> femaleFrameImages;

  static constexpr auto Fields() {
    using Q = QvForgeNewLevelUnlockedPrefab;
    return record::FieldList{CLIENT_FIELD(Q, canvasGroup), CLIENT_FIELD(Q, abstractBase), CLIENT_FIELD(Q, anticipationAnimator),
                             CLIENT_FIELD(Q, mainAnimator), CLIENT_FIELD(Q, fromLevelText), CLIENT_FIELD(Q, toLevelText),
                             CLIENT_FIELD(Q, forgeSlotPlusText), CLIENT_FIELD(Q, weaponViewTemplate), CLIENT_FIELD(Q, weaponViewSpawnRoot),
                             CLIENT_FIELD(Q, unlockNewCardRootTransform), CLIENT_FIELD(Q, allParticleSystems),
                             CLIENT_FIELD(Q, sfxAudioClip), CLIENT_FIELD(Q, femaleFrameImages)};
  }

  // Plays the record (or queues it behind the play that runs).
  void PlayNow(const Data& data);

 private:
  engine::IEnumerator InitAndLoadDataAndOnPreFadein();
  engine::IEnumerator RealAnimation();
  void ShowParticles(bool show);

  int forwarder_ = 0;
};
