#pragma once
// Empties a circle of the field around the attaching action's aim: every blocking unit that
// overlaps it is pushed to the nearest reachable free point outside, units the pushed ones now
// overlap are pushed on in turn, for a bounded number of rounds. On success the views slide to the
// new places and "Buff" goes to the owner; otherwise every moved unit goes back and "ElseBuff"
// goes to the owner. Done within the attach; the buff then detaches.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_ClearSpace : public CB_Buff_General {
 public:
  static constexpr const char* CLEAR_SPACE_IGNORE = "ClearSpaceIgnore";

  struct BuffInfo {
    float Radius = 0.0f;
    std::string RadiusGrade;
    int32_t RoundMax = 5;
    bool MoveSelf = true;
  };

  std::string GetBuffClassName() const override { return "ClearSpace"; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION && cloneMode != EUnitCloneMode::MOCK;
  }
  void OnAttach() override;

  BuffInfo buffInfo;
  // Whether the last clearing found room for everyone.
  bool cleared = false;

 private:
  // A circle: where it is and how large.
  struct Circle {
    CGridVector centre;
    float radius = 0.0f;
  };
  bool _MoveUnitOutOfRange(const UnitPtr& unit, std::vector<int32_t>* filter, bool mindUnitBlock, const Circle& zone,
                           const Circle& origin, const std::vector<UnitPtr>* obstacles, bool includeSelf);
  void _CacheUnitPos(const CB_UnitObject& unit);
  void _RestoreUnitPos();

  std::map<int32_t, CGridVector> _cachedUnitPos;
};

CLIENT_REGISTER_BUFF(CB_Buff_ClearSpace, "ClearSpace");
