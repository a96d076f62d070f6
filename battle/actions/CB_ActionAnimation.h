#pragma once
// The base component of action animations: plays one performed action from the snapshots taken
// before and after its effect, with the damage records of the performance by unit id.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/units/CB_Damage.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_ActionNode;
class CB_TurnData;

using CB_DamageInfoMap = std::unordered_map<int32_t, std::vector<CB_DamageInfo>>;

class CB_ActionAnimation : public engine::MonoBehaviour {
 public:
  virtual engine::IEnumerator DoAnimation(int32_t unitId, std::vector<int32_t> targetIds,
                                          std::shared_ptr<CB_DamageInfoMap> damageInfo,
                                          std::shared_ptr<CB_ActionNode> node,
                                          std::shared_ptr<CB_TurnData> before,
                                          std::shared_ptr<CB_TurnData> after) = 0;
};
