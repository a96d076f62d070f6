#pragma once
// A one-shot sender: when attached it raises a named custom battle event with a parameter object,
// aimed at the whole battle or at a group of units, and removes itself at once.
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"

class CB_Buff_CustomEvent : public CB_Buff {
 public:
  enum class EEventTarget : int32_t {
    WORLD = 0, SELF = 1, CASTER = 2, ENEMY = 3, ALLY = 4, SUMMONS_OF_SELF = 5, SUMMONS_OF_ALLY = 6
  };
  struct BuffInfo {
    EEventTarget EventTarget = EEventTarget::WORLD;
    std::optional<std::string> Event;
    std::shared_ptr<CSON> Param;
  };

  std::string GetBuffClassName() const override { return "CustomEvent"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode != EUnitCloneMode::ANIMATION; }

  // The units that receive an event aimed at a group, in world order.
  static std::vector<UnitPtr> Receivers(EEventTarget target, const CB_UnitObject& owner);

 private:
  BuffInfo ReadInfo() const;
};

CLIENT_ENUM(CB_Buff_CustomEvent::EEventTarget, WORLD, SELF, CASTER, ENEMY, ALLY, SUMMONS_OF_SELF, SUMMONS_OF_ALLY);

CLIENT_REGISTER_BUFF(CB_Buff_CustomEvent, "CustomEvent");
