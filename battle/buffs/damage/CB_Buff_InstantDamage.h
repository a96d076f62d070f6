#pragma once
// The one-shot buffs through which an effect hurts or heals a unit, sets its hit points, kills it
// or makes it faint. Each does its whole work in its attach hook and detaches itself there, so it
// is never seen on a unit afterwards and never saved; what the player sees is queued as a step.
//
// A buff whose caster is no longer a unit of the world has nobody to compute the amount from: it
// does nothing but detach. A damage whose buff was removed by its own stacking rule does not land.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

// Deals the caster's damage for the action effect record "Effect".
class CB_Buff_Damage : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Damage"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

// Heals by the caster's amount for the effect record, whatever its damage type.
class CB_Buff_Heal : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Heal"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

// Deals a fixed amount plus a percentage of the owner's maximum or current hit points.
class CB_Buff_DamagePercent : public CB_Buff_General {
 public:
  enum class EPercentMode : int32_t { MAX = 0, CURRENT = 1 };

  std::string GetBuffClassName() const override { return "DamagePercent"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  // "Phy" .. "Ero" select their type; every other text gives real damage.
  static EB_DamageType DamageTypeOf(std::string_view name);
};

// Heals a percentage of the owner's maximum hit points (after buffs, or its raw maximum).
class CB_Buff_HealPercent : public CB_Buff_General {
 public:
  enum class EHpMode : int32_t { HP_MAX = 0, RAW_HP_MAX = 1 };

  std::string GetBuffClassName() const override { return "HealPercent"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

// Damages or heals the owner to a percentage of its maximum hit points.
class CB_Buff_DamageToPercent : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "DamageToPercent"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

// Sets the owner's hit points directly, outside the damage pipeline (0 does not run the death).
class CB_Buff_SetHp : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "SetHp"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }
};

// Kills the owner, except in a simulated battle or a preview world.
class CB_Buff_Kill : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Kill"; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode != EUnitCloneMode::ANIMATION; }
};

// Makes the owner faint.
class CB_Buff_MakeFaint : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "MakeFaint"; }
  void OnAttach() override;
};

CLIENT_ENUM(CB_Buff_DamagePercent::EPercentMode, MAX, CURRENT);
CLIENT_ENUM(CB_Buff_HealPercent::EHpMode, HP_MAX, RAW_HP_MAX);

CLIENT_REGISTER_BUFF(CB_Buff_Damage, "Damage");
CLIENT_REGISTER_BUFF(CB_Buff_Heal, "Heal");
CLIENT_REGISTER_BUFF(CB_Buff_DamagePercent, "DamagePercent");
CLIENT_REGISTER_BUFF(CB_Buff_HealPercent, "HealPercent");
CLIENT_REGISTER_BUFF(CB_Buff_DamageToPercent, "DamageToPercent");
CLIENT_REGISTER_BUFF(CB_Buff_SetHp, "SetHp");
CLIENT_REGISTER_BUFF(CB_Buff_Kill, "Kill");
CLIENT_REGISTER_BUFF(CB_Buff_MakeFaint, "MakeFaint");
