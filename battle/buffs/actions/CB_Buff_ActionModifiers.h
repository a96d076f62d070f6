#pragma once
// Buffs that reshape each hit action of their owner just before it works out whom it hits: they
// move the action position, the unit's end position or change the circle radius, and they answer
// true so the action re-reads its area. "ActionNodeRemove" passes its children on without the
// position and card of the action that attached it.
#include <cstdint>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_ActionModifier_ActionPositionLength : public CB_Buff_General {
 public:
  enum class EModifyMode : int32_t { FIXED = 0, MAX_LENGTH = 1, PERCENT = 2, FIXED_DELTA = 3 };
  std::string GetBuffClassName() const override { return "ActionModifier_ActionPositionLength"; }
  bool OnBeforeGetTarget(const NodePtr& node) override;
};

class CB_Buff_ActionModifier_ActionRadius : public CB_Buff_General {
 public:
  enum class EModifyMode : int32_t { SET = 0, ADD = 1 };
  std::string GetBuffClassName() const override { return "ActionModifier_ActionRadius"; }
  bool OnBeforeGetTarget(const NodePtr& node) override;
};

class CB_Buff_ActionModifier_FarestPosition : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ActionModifier_FarestPosition"; }
  bool OnBeforeGetTarget(const NodePtr& node) override;
};

class CB_Buff_ActionModifier_Offset : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ActionModifier_Offset"; }
  bool OnBeforeGetTarget(const NodePtr& node) override;
};

class CB_Buff_ActionModifier_PositionModifier : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ActionModifier_RandomPosition"; }
  bool OnBeforeGetTarget(const NodePtr& node) override;
};

class CB_Buff_ActionNodeRemove : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ActionNodeRemove"; }
  void OnAttach() override;
};

CLIENT_ENUM(CB_Buff_ActionModifier_ActionPositionLength::EModifyMode, FIXED, MAX_LENGTH, PERCENT, FIXED_DELTA);
CLIENT_ENUM(CB_Buff_ActionModifier_ActionRadius::EModifyMode, SET, ADD);

CLIENT_REGISTER_BUFF(CB_Buff_ActionModifier_ActionPositionLength, "ActionModifier_ActionPositionLength");
CLIENT_REGISTER_BUFF(CB_Buff_ActionModifier_ActionRadius, "ActionModifier_ActionRadius");
CLIENT_REGISTER_BUFF(CB_Buff_ActionModifier_FarestPosition, "ActionModifier_FarestPosition");
CLIENT_REGISTER_BUFF(CB_Buff_ActionModifier_Offset, "ActionModifier_Offset");
CLIENT_REGISTER_BUFF(CB_Buff_ActionModifier_PositionModifier, "ActionModifier_RandomPosition");
CLIENT_REGISTER_BUFF(CB_Buff_ActionNodeRemove, "ActionNodeRemove");
