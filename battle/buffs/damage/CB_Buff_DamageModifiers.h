#pragma once
// The lasting buffs that change damage and healing while it passes through the damage pipeline,
// or answer a hit with child buffs. Each acts in one damage hook of its owner, which is either the
// damager or the target, and counts its uses through Triggered. Their live values are kept in
// their parameters, so saving a battle saves them.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/units/CB_Damage.h"
#include "core/math/CMath.h"

// Scales the owner's outgoing damage by 1 + Percent/100; one use per own action that changed any.
class CB_Buff_AttackChange : public CB_Buff_General {
 public:
  enum class EEffectSource : int32_t { CARD = 0, BUFF = 1, ANY = 2 };

  std::string GetBuffClassName() const override { return "AttackChange"; }
  void OnAttach() override;
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;
  // Filter A: the empty text matches every damage type from real to erosion; the element names
  // match their own type; anything else, "Real" and "Heal" included, matches nothing.
  static bool TypeMatches(std::string_view filter, EB_DamageType type);
};

// Scales the owner's outgoing card heals by 1 + Percent/100.
class CB_Buff_HealChange : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "HealChange"; }
  void OnAttach() override;
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override;
};

// Blocks incoming damage of a type completely; answers each blocked hit with child buffs on the
// attacker.
class CB_Buff_Protect : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Protect"; }
  void OnAttach() override;
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;
  // Filter P: the empty text matches real to erosion; "Phy" and "Mag" their type; else nothing.
  static bool TypeMatches(std::string_view filter, EB_DamageType type);
};

// Scales incoming damage by 1 + Percent/100, rounded up.
class CB_Buff_DamageReduction : public CB_Buff_General {
 public:
  // The source filter of the incoming-damage buffs.
  enum class EDamageSource : int32_t { ALL = 0, CARD = 1, BUFF = 2 };

  std::string GetBuffClassName() const override { return "DamageReduction"; }
  void OnAttach() override;
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;
  // Filter R: the empty text matches real to erosion; the element names and "Heal" their type.
  static bool TypeMatches(std::string_view filter, EB_DamageType type);
  static bool SourceMatches(EDamageSource filter, EB_EffectSource source);
};

// Lets at most a total amount of incoming damage through; answers the hit that exhausts it with
// child buffs on the attacker.
class CB_Buff_DamageLimit : public CB_Buff_General {
 public:
  using EDamageSource = CB_Buff_DamageReduction::EDamageSource;

  std::string GetBuffClassName() const override { return "DamageLimit"; }
  void OnAttach() override;
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;

 private:
  bool Passes(const CB_DamageInfo& info);
};

// After a hit by the owner, attaches child buffs to the damaged unit with an amount derived from
// the damage dealt.
class CB_Buff_DamageBonus : public CB_Buff_General {
 public:
  enum class EEffectSource : int32_t { CARD = 0, BUFF = 1, ANY = 2 };
  enum class EDamageType : int32_t { Phy = 0, Mag = 1, Fir = 2, Wat = 3, Ele = 4, Tox = 5, Real = 6, Heal = 7, AnyDmg = 8 };

  std::string GetBuffClassName() const override { return "DamageBonus"; }
  void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    if (cloneMode == EUnitCloneMode::MOCK) return false;
    return cloneMode == EUnitCloneMode::NORMAL || IsBuffCategory();
  }
  static bool TypeMatches(EDamageType filter, EB_DamageType type);
};

CLIENT_ENUM(CB_Buff_AttackChange::EEffectSource, CARD, BUFF, ANY);
CLIENT_ENUM(CB_Buff_DamageReduction::EDamageSource, ALL, CARD, BUFF);
CLIENT_ENUM(CB_Buff_DamageBonus::EEffectSource, CARD, BUFF, ANY);
CLIENT_ENUM(CB_Buff_DamageBonus::EDamageType, Phy, Mag, Fir, Wat, Ele, Tox, Real, Heal, AnyDmg);

CLIENT_REGISTER_BUFF(CB_Buff_AttackChange, "AttackChange");
CLIENT_REGISTER_BUFF(CB_Buff_HealChange, "HealChange");
CLIENT_REGISTER_BUFF(CB_Buff_Protect, "Protect");
CLIENT_REGISTER_BUFF(CB_Buff_DamageReduction, "DamageReduction");
CLIENT_REGISTER_BUFF(CB_Buff_DamageLimit, "DamageLimit");
CLIENT_REGISTER_BUFF(CB_Buff_DamageBonus, "DamageBonus");
