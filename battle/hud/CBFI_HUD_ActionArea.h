#pragma once
// The rings round a unit that mark how far the cards it holds reach: an ally pair (cards aimed at
// friends or the ground) and an enemy pair (cards aimed at foes), each an outer and an inner ring.
// With both kinds in hand the two pairs take turns, fading in and out.
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/geo/CGeo2D_Cricle.h"

class CB_ActionContainer;
class CB_TurnData;
class CB_UnitObject;

class CBFI_HUD_ActionArea : public engine::MonoBehaviour {
 public:
  using ContainerPtr = std::shared_ptr<CB_ActionContainer>;
  // World units; an untouched range reaches nothing and starts nowhere.
  struct CircleInfo {
    float MaxRadius = 0.0f;
    float MinRadius = std::numeric_limits<float>::max();
    void Reset() { *this = CircleInfo(); }
    bool Empty() const { return MaxRadius == 0.0f && MinRadius == std::numeric_limits<float>::max(); }
  };

  engine::Ref<CGeo2D_Cricle> AllyRangeCircleMax, AllyRangeCircleMin, EnemyRangeCircleMax, EnemyRangeCircleMin;

  // The reach of the given cards, or, without any, of the unit's team hand that it can pay for
  // (leaving out the filter's cards) with its charged skill.
  void ShowArea(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit,
                const std::vector<ContainerPtr>& actionContainers, const std::vector<ContainerPtr>& filter);
  void HideArea();

  bool Shown() const { return show; }
  bool LoopAllyEnemy() const { return loopAllyEnemy; }
  const CircleInfo& EnemyRange() const { return _enemyRange; }
  const CircleInfo& AllyRange() const { return _allyRange; }

  static constexpr auto Fields() {
    using A = CBFI_HUD_ActionArea;
    return record::FieldList{CLIENT_FIELD(A, AllyRangeCircleMax), CLIENT_FIELD(A, AllyRangeCircleMin),
                      CLIENT_FIELD(A, EnemyRangeCircleMax), CLIENT_FIELD(A, EnemyRangeCircleMin)};
  }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  CircleInfo _enemyRange, _allyRange;
  bool show = false;
  bool loopAllyEnemy = false;
};
