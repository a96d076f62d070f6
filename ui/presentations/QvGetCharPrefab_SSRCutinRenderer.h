#pragma once
// The cut-in before a top-rarity unit's reveal: the unit's picture drifts across a tinted,
// sparkling background while its line shows, for the length of the cut-in's timeline.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/presentations/QvGetCharPrefab_SSRRendererPerCharDataSO.h"

class QvGetCharPrefab_SSRCutinRenderer
    : public engine::Cloneable<QvGetCharPrefab_SSRCutinRenderer, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::PlayableDirector> timelineRoot;
  engine::AssetRef<engine::AudioClip> ssrSFX;
  engine::Ref<engine::Image> charRenderer;
  engine::Ref<engine::Text> dialogText;
  engine::Ref<engine::Image> BGImage;
  std::vector<engine::Ref<engine::ParticleSystem>> allFullscreenPS;
  std::vector<engine::Ref<engine::ParticleSystem>> allBurstFullscreenPS;
  engine::Ref<engine::RectTransform> nonMasterDarkGroup;
  // Replays the cut-in without end, for tuning its look; never set in a build that ships.
  bool isDebugMode = false;

  static constexpr auto Fields() {
    using C = QvGetCharPrefab_SSRCutinRenderer;
    return record::FieldList{CLIENT_FIELD(C, timelineRoot),    CLIENT_FIELD(C, ssrSFX),
                      CLIENT_FIELD(C, charRenderer),
                      CLIENT_FIELD(C, dialogText),      CLIENT_FIELD(C, BGImage),
                      CLIENT_FIELD(C, allFullscreenPS), CLIENT_FIELD(C, allBurstFullscreenPS),
                      CLIENT_FIELD(C, nonMasterDarkGroup)};
  }

  // Plays the cut-in once; ends when its timeline has run. A unit without cut-in data is shown
  // with the default placement and colours.
  engine::IEnumerator PlayNow(std::string unitID, std::shared_ptr<CSpriteAsset> spriteAsset, std::string dialogString);

 protected:
  void Awake() override;
};
