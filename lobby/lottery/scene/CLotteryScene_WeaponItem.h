#pragma once
// One weapon card of a weapon draw's results: it pops in with a shake and a white flash, then
// gains the effects of its rarity (rings, stars, scan lines, a flare) and a turning flare behind
// it. A press on a shown card opens the weapon's detail as a read-only window over the results.
#include <cstdint>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/EventInterfaces.h"

class CB_WeaponView;
class CL_WeaponInventoryPage;

class CLotteryScene_WeaponItem : public engine::Cloneable<CLotteryScene_WeaponItem, engine::MonoBehaviour>,
                                 public engine::IPointerDownHandler {
 public:
  // The card view copied for the card, and the effect objects copied for its rarity; all are
  // inactive objects of the scene that the cards share.
  engine::Ref<engine::GameObject> WeaponViewPrefab;
  engine::Ref<engine::Transform> WeaponViewTrs;
  engine::Ref<engine::GameObject> WeaponAddVFXGO, WeaponAddRainbowScanlineVFXGO, weaponAddParticleStarVFXGO,
      weaponAddParticleManyStarVFXGO, weaponAddParticleFlareVFXGO, weaponAddRotateFlareVFXGO;
  // The page that shows the weapon's detail window; the scene hands it over.
  engine::Ref<CL_WeaponInventoryPage> WeaponInventoryPage;

  static constexpr auto Fields() {
    using W = CLotteryScene_WeaponItem;
    return record::FieldList{CLIENT_FIELD(W, WeaponViewPrefab),
                             CLIENT_FIELD(W, WeaponViewTrs),
                             CLIENT_FIELD(W, WeaponAddVFXGO),
                             CLIENT_FIELD(W, WeaponAddRainbowScanlineVFXGO),
                             CLIENT_FIELD(W, weaponAddParticleStarVFXGO),
                             CLIENT_FIELD(W, weaponAddParticleManyStarVFXGO),
                             CLIENT_FIELD(W, weaponAddParticleFlareVFXGO),
                             CLIENT_FIELD(W, weaponAddRotateFlareVFXGO),
                             CLIENT_FIELD(W, _WeaponView)};
  }

  // The card view, made under WeaponViewTrs on first use (null when the card has no template).
  CB_WeaponView* WeaponView();
  int32_t Rarity() const { return _rarityCache; }
  const std::string& ActionId() const { return _actionId; }

  // Shows the weapon of the action row at the best quality; a row the tables lack shows the id.
  void SetUnit(const std::string& actionId);
  void PlayStartAnim();
  void PlayFinalAnim();
  void OnPointerDown(engine::PointerEventData& eventData) override;

  // The effect objects the last final animation made, for tests and logs.
  int32_t EffectsMade() const { return effects_; }

 private:
  engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& tpl, engine::Transform* parent, engine::Vector3 scale);
  void RevealEffect(const engine::Ref<engine::GameObject>& tpl, engine::Transform* parent, bool important);
  void ShakeRotation(float duration, float strength);
  static engine::IEnumerator ShakeCardRotation(engine::Ref<engine::Transform> target, float duration, float strength,
                                               int32_t vibrato);

  engine::Ref<CB_WeaponView> _WeaponView;
  std::string _actionId;
  int32_t _rarityCache = 0;
  int32_t effects_ = 0;
};
