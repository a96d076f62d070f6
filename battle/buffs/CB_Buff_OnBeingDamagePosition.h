#pragma once
// Fires when its owner is about to be damaged from a matching side, source, direction and
// distance: one trigger, then the "Buff" tree goes to the damager; a failed test hands the
// "ElseBuff" tree to the damager instead.
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "core/math/CGridVector.h"

class CB_Buff_OnBeingDamagePosition : public CB_Buff_General {
 public:
  enum class EEffectSource : int32_t { CARD = 0, BUFF = 1, ANY = 2 };
  enum class ESourceTeam : int32_t { ENEMY = 0, ALLY = 1, ALL = 2 };
  enum class EPositionSource : int32_t { ACTION_NODE = 0, DAMAGER = 1 };
  struct CRange {
    float From = 0.0f;
    float To = 0.0f;
    bool Holds(float v) const { return From <= v && v <= To; }
  };
  struct BuffInfo {
    EEffectSource DamageSource = EEffectSource::CARD;
    ESourceTeam TeamSource = ESourceTeam::ENEMY;
    EPositionSource PositionSource = EPositionSource::ACTION_NODE;
    int32_t MinDamage = 1;
    std::optional<std::vector<CRange>> Degree;
    std::optional<std::vector<CRange>> Distance;
    std::optional<std::vector<CRange>> NetDistance;
  };
  BuffInfo buffInfo;

  std::string GetBuffClassName() const override { return "OnBeingDamagePosition"; }
  void OnSetup() override;
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }

  // The bearing of a point from the owner, in degrees from its facing, in (-180, 180].
  static float Bearing(const CB_UnitObject& owner, CGridVector point);

 private:
  bool Passes(const CB_UnitObject& owner, const UnitPtr& damager, const CB_DamageInfo& info);
  std::optional<std::vector<CRange>> Ranges(std::string_view key) const;
};

CLIENT_ENUM(CB_Buff_OnBeingDamagePosition::EEffectSource, CARD, BUFF, ANY);
CLIENT_ENUM(CB_Buff_OnBeingDamagePosition::ESourceTeam, ENEMY, ALLY, ALL);
CLIENT_ENUM(CB_Buff_OnBeingDamagePosition::EPositionSource, ACTION_NODE, DAMAGER);

CLIENT_REGISTER_BUFF(CB_Buff_OnBeingDamagePosition, "OnBeingDamagePosition");
