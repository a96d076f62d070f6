#pragma once
// Buffs that change the numbers of the actions their owner performs, chosen by the actions' tags
// or category: the reach (maximum and minimum action distance), the circle radius, and the SP cost
// and delay. A released channel is also matched by the tags of the actions that started it.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

// What the distance and radius modifiers share: the tag test with the channellers and the clamp.
class CB_Buff_ActionTagModifierBase : public CB_Buff_General {
 public:
  enum class EActionTagMode : int32_t { OR = 0, AND = 1 };
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  // Whether the action (and, through the node, the actions that started its channel) passes the
  // buff's tag condition.
  bool TagTest(const std::shared_ptr<CB_ActionData>& actionData, const NodePtr& actionNode) const;

 protected:
  // Adds the buff's "AlterValue" to the element's grid value and clamps it to ["Min", "Max"],
  // "Min" winning when the two cross.
  void AlterGridValue(CSON::Element& element) const;
};

class CB_Buff_ActionDistanceModifier_ActionTag : public CB_Buff_ActionTagModifierBase {
 public:
  using EActionTagMode = CB_Buff_ActionTagModifierBase::EActionTagMode;
  std::string GetBuffClassName() const override { return "ActionDistanceModifier_ActionTag"; }
  void OnGetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                                const NodePtr& actionNode, CSON::Element& element) override;
};

class CB_Buff_ActionRadiusModifier_ActionTag : public CB_Buff_ActionTagModifierBase {
 public:
  using EActionTagMode = CB_Buff_ActionTagModifierBase::EActionTagMode;
  std::string GetBuffClassName() const override { return "ActionRadiusModifier_ActionTag"; }
  void OnGetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                                const NodePtr& actionNode, CSON::Element& element) override;
};

class CB_Buff_SPModifier_ActionTag : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "SPModifier_ActionTag"; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnGetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                                const NodePtr& actionNode, CSON::Element& element) override;
};

CLIENT_ENUM(CB_Buff_ActionTagModifierBase::EActionTagMode, OR, AND);

CLIENT_REGISTER_BUFF(CB_Buff_ActionDistanceModifier_ActionTag, "ActionDistanceModifier_ActionTag");
CLIENT_REGISTER_BUFF(CB_Buff_ActionRadiusModifier_ActionTag, "ActionRadiusModifier_ActionTag");
CLIENT_REGISTER_BUFF(CB_Buff_SPModifier_ActionTag, "SPModifier_ActionTag");
