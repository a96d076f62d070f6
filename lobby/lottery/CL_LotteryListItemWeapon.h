#pragma once
// The carousel's card of a featured weapon: its description at the best quality, one light for
// its rarity and light trails that fade out and in one after another.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/Transform.h"
#include "lobby/lottery/LotteryWeaponStage.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"
#include "lobby/lottery/LotteryListItem.h"

class CWeaponDescription;

class CL_LotteryListItemWeapon : public LotteryListItem {
 public:
  struct LotteryListItemWeaponData {
    std::string actionId;
  };

  engine::Ref<engine::Transform> Weapon3D;
  float RotateSpeed = 1.0f;
  float Scale = 0.5f;
  engine::Ref<engine::GameObject> LightRoot, Star1_2Light, Star3Light, Star4Light, Star5Light;
  engine::Ref<CWeaponDescription> WeaponDescription;
  std::vector<engine::Ref<engine::Graphic>> LightTrails;
  float LightTrailsBlinkSpeed = 1.0f;

  std::string ItemType() const override { return "weapon"; }
  void Setup(LotteryListItemWeaponData data);
  const std::string& ActionId() const { return _actionId; }
  // The turning model's stand, once a model is in place.
  engine::GameObject* weaponRoot() const { return showcase_ && showcaseOwner_ == this ? showcase_->weaponRoot.Get() : nullptr; }
  // Shows or hides the model and its lights.
  void Show3D(bool show);
  // Trail i's alpha at time t: fades out and in over 2 / speed seconds, neighbours half apart.
  static float TrailAlpha(float t, int32_t i, float speed);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Bind();
  void InnerSetup();
  LotteryListItemWeaponData _data;
  std::string _actionId;
  // The model's state is the card's own: a copy made from a template gets a fresh one.
  LotteryWeaponStage::Showcase& Stage();
  std::shared_ptr<LotteryWeaponStage::Showcase> showcase_;
  const void* showcaseOwner_ = nullptr;
  engine::Coroutine _spawnWeaponCoroutine;
  bool bound_ = false;
};
