#pragma once
// One star of the new-unit result panel: unlit until its turn comes, then lit with a pop and a
// glow (and its sound when asked).
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"

class Qv_UI_RarityStarAnimPrefab : public engine::Cloneable<Qv_UI_RarityStarAnimPrefab, engine::MonoBehaviour> {
 public:
  engine::Ref<QvUGUI_RectItemVfxPrefab> rectItemmVFXPrefab;
  engine::Ref<engine::Image> starImage;
  engine::Ref<engine::Image> darkenStarImage;
  engine::AssetRef<engine::AudioClip> starShowSFX;

  static constexpr auto Fields() {
    using S = Qv_UI_RarityStarAnimPrefab;
    return record::FieldList{CLIENT_FIELD(S, rectItemmVFXPrefab), CLIENT_FIELD(S, starImage), CLIENT_FIELD(S, darkenStarImage),
                             CLIENT_FIELD(S, starShowSFX)};
  }

  // Lights the star `delay` seconds from now.
  void Play(float delay, bool shouldPlaySFX);
  bool IsLit() const { return starImage && starImage->gameObject()->activeSelf(); }

 protected:
  void Awake() override;

 private:
  engine::IEnumerator LightAfter(float delay, bool shouldPlaySFX);
};
