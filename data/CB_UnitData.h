#pragma once
// The battle record of a unit: its design row, the levels its stats were computed for, the stats
// and flags at those levels and its parameters (skills, buffs, animation clips, accessories, text
// ids). Built from a unit table row (CB_Database_UnitData::GetUnitDataByLevel); lobby pages use
// the same record to preview a unit. It lives in memory only: a resumed battle builds it again
// from the design data.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/math/CGridUnit.h"
#include "data/CUnitLevel.h"
#include "data/CB_UnitAsset.h"
#include "core/cson/CSON.h"
#include "data/CDatabaseRow.h"
#include "engine/base/SlimList.h"

class CB_Database_UnitData;
namespace engine {
class ObjectTemplate;
}

class CB_UnitData : public IAssetDependencyList {
 public:
  std::shared_ptr<CB_Database_UnitData> dbData;
  CUnitLevel m_level;
  std::string m_id;
  int32_t m_rarity = 0;
  // The class names; the first is the unit's default class.
  std::vector<std::string> m_class;
  bool m_block = true;
  bool m_hole = false;
  bool m_spawnBlock = true;
  bool m_targetable = true;
  bool m_tickable = true;
  bool m_queueable = true;
  bool m_isUnit = true;
  // Collision radius, in grid units.
  float m_radius = 1.0f;
  int32_t m_baseDelay = 999;
  // In grid units.
  float m_moveDistance = 1.0f;
  int32_t m_hpMax = 1;
  int32_t m_physicalAttackPower = 0;  // "Str"
  int32_t m_magicalAttackPower = 0;   // "Int"
  int32_t m_physicalDefence = 0;      // "Def"
  int32_t m_magicalDefence = 0;       // "Res"
  // Resistances in 1/10000; the faint resistance in 1/10000 of the maximum hit points.
  int32_t m_fireResistance = 0;
  int32_t m_waterResistance = 0;
  int32_t m_toxicResistance = 0;
  int32_t m_electricResistance = 0;
  int32_t m_erosionResistance = 0;
  int32_t m_faintResistance = 0;
  // Never null for a reader: a record starts with an empty object, and whoever replaces it gives
  // another.
  std::shared_ptr<CSON> m_param = std::make_shared<CSON>();
  std::string m_prefabId;
  std::string m_unitAssetId;
  // The unit asset record of m_unitAssetId as last looked up; read it through UnitAsset().
  std::shared_ptr<CB_UnitAsset> unitAsset;

  // The parameters "SpawnRadius" and "SpawnBlockRadius" as grid units, m_radius by default.
  CGridUnit m_spawnRadius() const;
  CGridUnit m_spawnBlockRadius() const;
  // 12 minus the base delay.
  int32_t Speed() const { return 12 - m_baseDelay; }
  // Rarity minus 2, at least 0.
  int32_t DefualtStar() const { return m_rarity - 2 < 0 ? 0 : m_rarity - 2; }
  // The first class name; empty (and logged) for a unit without classes.
  std::string DefaultClass() const;
  bool ContainClass(const std::vector<std::string>& names) const;
  // Whether the unit holds any class of a table row's list (an action's classes).
  bool ContainClass(const engine::SlimList<CompactString>& names) const;
  bool ContainClass(const std::string& name) const;
  // Localised texts at ("Unit", parameter "UnitDescId" or the id, "Name" / "Title" / "Desc").
  std::string m_name() const;
  std::string m_title() const;
  std::string m_desc() const;
  // The model template of m_prefabId from what the asset loader holds, or null.
  std::shared_ptr<engine::ObjectTemplate> Prefab() const;
  // The unit asset record of m_unitAssetId, looked up once per id; null for an empty id.
  std::shared_ptr<CB_UnitAsset> UnitAsset();
  void ClearUnitAssetCache() {
    unitAsset.reset();
    unitAssetFor_.reset();
  }

  // Puts a stat the design data gives out of range back to its default, one log line per field
  // naming the unit: a radius or move distance that is negative or not a number, and negative
  // maximum hit points, attack or defence powers.
  void KeepStatsInRange();

  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

 private:
  // The id the cached record was looked up for.
  std::optional<std::string> unitAssetFor_;
};
