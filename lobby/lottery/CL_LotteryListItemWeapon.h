#pragma once
// The carousel's card of a featured weapon: its description at the best quality, one light for
// its rarity and light trails that fade out and in one after another.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"
#include "lobby/lottery/LotteryListItem.h"

class CWeaponDescription;

class CL_LotteryListItemWeapon : public LotteryListItem {
 public:
  struct LotteryListItemWeaponData {
    std::string actionId;
  };

  engine::Ref<engine::GameObject> LightRoot, Star1_2Light, Star3Light, Star4Light, Star5Light;
  engine::Ref<CWeaponDescription> WeaponDescription;
  std::vector<engine::Ref<engine::Graphic>> LightTrails;
  float LightTrailsBlinkSpeed = 1.0f;

  std::string ItemType() const override { return "weapon"; }
  void Setup(LotteryListItemWeaponData data);
  const std::string& ActionId() const { return _actionId; }
  // Trail i's alpha at time t: fades out and in over 2 / speed seconds, neighbours half apart.
  static float TrailAlpha(float t, int32_t i, float speed);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Bind();
  void InnerSetup();
  LotteryListItemWeaponData _data;
  std::string _actionId;
  bool bound_ = false;
};
