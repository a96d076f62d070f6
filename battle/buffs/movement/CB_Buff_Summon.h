#pragma once
// Spawns new units on the field from a list of unit entries, each on a free grid point near a
// centre (the attaching action's aim, a field area, the caster or the summoner itself), with its
// levels, side, behaviour and extra child buffs, capped per unit id by the units of that id the
// summoner's side already had; then detaches. The new units' views stay hidden until the
// presentation shows them one after another.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/core/CB_Manager.h"
#include "player/EB_Team.h"
#include "engine/base/EnumNames.h"

class CBS_FieldAreaData;

class CB_Buff_Summon : public CB_Buff_General {
 public:
  enum class ERadiusType : int32_t { RADIUS = 0, NONE = 1 };
  enum class ELocationType : int32_t { ACTION_NODE = 0, SCENE_AREA = 1, BUFF_CASTER = 2, SELF = 3 };
  enum class ESpawnMode : int32_t { Random = 0, NearestToCenter = 1 };
  enum class EFacing : int32_t { SAME_AS_CASTER = 0, CENTER = 1, RANDOM = 2, SCENE_AREA = 3 };
  enum class ESpawnPos : int32_t { DEFAULT = 0, MUST_CHECK_BLOCK = 1 };
  enum class ELevelMode : int32_t { VALUE = 0, DELTA = 1 };

  static constexpr const char* SPAWNER = "Spawner";
  // The search radius of the whole-field retry.
  static constexpr float kWholeField = 999.0f;

  struct UnitData {
    std::string Id;
    int32_t Count = 1;
    int32_t Level = 1;
    int32_t SkillLevel = 1;
    int32_t Passive1Level = 1;
    int32_t Passive2Level = 1;
    int32_t BreakLevel = 0;
    int32_t ExtraStarLevel = 0;
    EFacing Facing = EFacing::SAME_AS_CASTER;
    ESpawnPos SpawnPos = ESpawnPos::DEFAULT;
    bool CheckSpawnBlockUnitOnly = false;
    ELevelMode LevelMode = ELevelMode::VALUE;
    bool KeepHp = false;
    bool KeepHpPercent = false;
    bool KeepSkillCharge = false;
    bool MustSpawn = false;
    IB_UnitView::EBehaviourType Behaviour = IB_UnitView::EBehaviourType::AI_BASIC;
    std::shared_ptr<CSON> Buff;
    EB_Team Team = EB_Team::NotSet;
    // The whole entry, handed to the new unit as its behaviour parameters.
    std::shared_ptr<CSON> entry;
  };

  std::string GetBuffClassName() const override { return "Summon"; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnAttach() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;

  // A picture of each unit this attach spawned, in spawn order, taken once its child buffs were
  // attached: the presentation shows the unit as it stood then.
  std::vector<UnitPtr> spawnedUnits;

 private:
  std::vector<UnitData> ReadUnits() const;
  // Spawns one unit of the entry at the first acceptable point; true when one was spawned, else
  // the spawned-so-far flag.
  bool SpawnUnit(const UnitData& data, float radius, CGridVector centre, const std::shared_ptr<CBS_FieldAreaData>& area,
                 bool rowBlocks, CGridUnit spawnRadius, std::vector<CGridVector>& points,
                 CB_Manager::SpawnUnitParameter& sud, bool spawned);
};

CLIENT_ENUM(CB_Buff_Summon::ERadiusType, RADIUS, NONE);
CLIENT_ENUM(CB_Buff_Summon::ELocationType, ACTION_NODE, SCENE_AREA, BUFF_CASTER, SELF);
CLIENT_ENUM(CB_Buff_Summon::ESpawnMode, Random, NearestToCenter);
CLIENT_ENUM(CB_Buff_Summon::EFacing, SAME_AS_CASTER, CENTER, RANDOM, SCENE_AREA);
CLIENT_ENUM(CB_Buff_Summon::ESpawnPos, DEFAULT, MUST_CHECK_BLOCK);
CLIENT_ENUM(CB_Buff_Summon::ELevelMode, VALUE, DELTA);

CLIENT_REGISTER_BUFF(CB_Buff_Summon, "Summon");
