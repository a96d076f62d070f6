#pragma once
// The buffs through which design data steers the end of a battle and reports to the battle modes:
// WinGame and LoseGame end the battle (the first to attach decides); UnitBattleRecord and
// WantedBoss_DamageScore watch the hits their unit takes and send one custom event per hit that
// deals damage, to the battle recorder and to the wanted-boss mode. Neither is copied into
// previews or animation snapshots, so simulated hits are never recorded or scored.
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/RecordFields.h"

class CB_Buff_WinGame : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "WinGame"; }
  void OnAttach() override;
};

class CB_Buff_LoseGame : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "LoseGame"; }
  void OnAttach() override;
};

class CB_Buff_UnitBattleRecord : public CB_Buff_General {
 public:
  static constexpr const char* EVENT = "UnitBattleRecord";
  std::string GetBuffClassName() const override { return "UnitBattleRecord"; }
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }

  // The "Id" of every buff of the unit that has one, in the unit's buff order.
  static std::vector<std::string> BuffIds(const CB_UnitObject& unit);
};

class CB_Buff_WantedBoss_DamageScore : public CB_Buff_General {
 public:
  static constexpr const char* EVENT = "EVENT_WANTED_BOSS_SCORE";
  struct ScoreParam {
    std::string unitId;
    int32_t unitLevel = 0;
    std::vector<std::string> unitBuffs;
    std::optional<std::string> damagerUnitId;
    int32_t damagerUnitLevel = 0;
    std::vector<std::string> damagerUnitBuffs;
    std::string damageSource;
    static constexpr auto Fields() {
      using S = ScoreParam;
      return record::FieldList{CLIENT_FIELD(S, unitId),        CLIENT_FIELD(S, unitLevel),        CLIENT_FIELD(S, unitBuffs),
                        CLIENT_FIELD(S, damagerUnitId), CLIENT_FIELD(S, damagerUnitLevel), CLIENT_FIELD(S, damagerUnitBuffs),
                        CLIENT_FIELD(S, damageSource)};
    }
  };
  std::string GetBuffClassName() const override { return "WantedBoss_DamageScore"; }
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }
};

CLIENT_REGISTER_BUFF(CB_Buff_WinGame, "WinGame");
CLIENT_REGISTER_BUFF(CB_Buff_LoseGame, "LoseGame");
CLIENT_REGISTER_BUFF(CB_Buff_UnitBattleRecord, "UnitBattleRecord");
CLIENT_REGISTER_BUFF(CB_Buff_WantedBoss_DamageScore, "WantedBoss_DamageScore");
