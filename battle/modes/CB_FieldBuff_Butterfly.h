#pragma once
// The butterfly mode: once the battle reaches a given time tick, one rare enemy, the butterfly,
// appears at a random free place of the field, levelled after the player's team. The stage result
// reports the tick at which it was killed; the mode decides no win or loss.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"

class CB_FieldBuff_Butterfly : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Butterfly";
  static constexpr const char* ButterflyUnitId = "_EnUnit_Butterfly";
  // Places tried at one tick before the spawn waits for the next.
  static constexpr int32_t kPlaceTries = 30;

  struct CButterflyInfo {
    int32_t tick = -1;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CButterflyInfo, tick)}; }
  };
  struct CLevelInfo {
    CButterflyInfo Butterfly;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CLevelInfo, Butterfly)}; }
  };

  CLevelInfo LevelInfo;
  int32_t SpawnedId = -1;
  int32_t killedTick = -1;

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  engine::IEnumerator OnTick() override;
  void OnUnitDead(const UnitPtr& unit) override;
  void OnGetState() override;
  void OnResumeState() override;
  std::shared_ptr<CSON> EndGameBattleStatus() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // The butterfly's level for a team of these unit levels and the stage's team level.
  static int32_t ButterflyLevel(const std::vector<int32_t>& unitLevels, int32_t teamLevel);
  // Spawns the butterfly when its tick has come and a place is free; whether it did.
  bool TrySpawn();
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Butterfly, CB_FieldBuff_Butterfly::TYPE_NAME);
