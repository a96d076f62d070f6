#pragma once
// The rarity ribbon of the new-unit presentation: the ribbon of the unit's rarity with its lit and
// empty stars and the "new" notice pops out, the ribbon's clip stamps it (the clip calls the stamp
// operation of its rarity) and it fades out again. Between plays everything is hidden.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class QvGetCharPrefab_RarityRibbonPlayer
    : public engine::Cloneable<QvGetCharPrefab_RarityRibbonPlayer, engine::MonoBehaviour> {
 public:
  static constexpr const char* kPopOutState = "CharLotteryCharRarityPopOut";
  static constexpr const char* kFadeOutState = "CharLotteryCharRarityFadeOut";
  struct StarDisplay {
    engine::Ref<engine::GameObject> Light;
    engine::Ref<engine::GameObject> Star;
    engine::Ref<engine::GameObject> StarEmpty;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(StarDisplay, Light), CLIENT_FIELD(StarDisplay, Star),
                               CLIENT_FIELD(StarDisplay, StarEmpty)};
    }
  };

  engine::Ref<engine::GameObject> R3_Ribbon;
  engine::Ref<engine::GameObject> R4_Ribbon;
  engine::Ref<engine::GameObject> R5_Ribbon;
  std::vector<StarDisplay> StarDisplays;
  engine::Ref<engine::GameObject> newUnitNoticeGO;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> onStampVFX;

  static constexpr auto Fields() {
    using R = QvGetCharPrefab_RarityRibbonPlayer;
    return record::FieldList{CLIENT_FIELD(R, R3_Ribbon),    CLIENT_FIELD(R, R4_Ribbon),       CLIENT_FIELD(R, R5_Ribbon),
                             CLIENT_FIELD(R, StarDisplays), CLIENT_FIELD(R, newUnitNoticeGO), CLIENT_FIELD(R, animator),
                             CLIENT_FIELD(R, onStampVFX)};
  }
  int32_t rarity = 0;
  int32_t starCount = 0;
  std::function<void()> callOnStamp;

  // Shows the ribbon of the rarity and pops it out; ends 0.5, 1 or 1.5 s later (rarity 3, 4, 5).
  engine::IEnumerator PlayAnim(int32_t rarity, int32_t starCount, bool isNewUnit, std::function<void()> callOnStamp);
  engine::IEnumerator PlayFadeoutAnim();
  void ResetAnim();
  // Called by the ribbon clips at the stamp; each acts only for its own rarity.
  void PlayOnStampVFXR3() { Stamp(3, 1.0f); }
  void PlayOnStampVFXR4() { Stamp(4, 1.25f); }
  void PlayOnStampVFXR5() { Stamp(5, 1.5f); }

 protected:
  void Awake() override { disableEverything(); }

 private:
  void disableEverything();
  void Stamp(int32_t forRarity, float scale);
};
