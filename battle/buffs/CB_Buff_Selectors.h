#pragma once
// The buffs that act on other units and other buffs when attached: the unit selector picks units
// by filters, sorts them and hands its tree to the first ones; buff removal detaches buffs chosen
// by id, tag or class and by caster; the duration change alters the counters of the owner's buffs
// with an id. One small family, declared together.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

enum class ESelectorPool : int32_t { ACTION_TARGET = 0, TARGETABLE = 1, ALL = 2 };
CLIENT_ENUM(ESelectorPool, ACTION_TARGET, TARGETABLE, ALL);
enum class ESelectorTeam : int32_t { ANY = 0, ALLY = 1, ENEMY = 2 };
CLIENT_ENUM(ESelectorTeam, ANY, ALLY, ENEMY);
enum class ERemoveMode : int32_t { SELF = 0, ALL_BUFF_CAST_BY_SELF = 1, BUFF_CAST_BY_CASTER = 2 };
CLIENT_ENUM(ERemoveMode, SELF, ALL_BUFF_CAST_BY_SELF, BUFF_CAST_BY_CASTER);
enum class ERemoveCondition : int32_t { ALL = 0, WITH_DURATION = 1 };
CLIENT_ENUM(ERemoveCondition, ALL, WITH_DURATION);
enum class ERemoveOrder : int32_t { RANDOM = 0, LASTEST = 1 };
CLIENT_ENUM(ERemoveOrder, RANDOM, LASTEST);

class CB_Buff_UnitSelector : public CB_Buff_General {
 public:
  static constexpr int32_t MAX_COUNT_UNLIMITED = -1;
  static constexpr const char* DISTANCE = "Distance";

  std::string GetBuffClassName() const override { return "UnitSelector"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  // The selected units in their sorted order.
  std::vector<UnitPtr> Select();
};

class CB_Buff_RemoveBuff : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "RemoveBuff"; }
  void OnAttach() override;
  std::shared_ptr<CIcon> GetIcon() override { return nullptr; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || (cloneMode == EUnitCloneMode::ANIMATION && IsBuffCategory());
  }
};

class CB_Buff_BuffDuration : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "BuffDuration"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }
};

CLIENT_REGISTER_BUFF(CB_Buff_UnitSelector, "UnitSelector");
CLIENT_REGISTER_BUFF(CB_Buff_RemoveBuff, "RemoveBuff");
CLIENT_REGISTER_BUFF(CB_Buff_BuffDuration, "BuffDuration");
