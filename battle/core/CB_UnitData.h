/*
 * Holds a unit's figures as plain values and computes none of them itself; whoever fills the
 * record must keep the stats in step with the levels.
 */
#pragma once
// The battle record of a unit: its row, its levels and the stats at those levels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CUnitLevel.h"
#include "battle/units/CB_UnitAsset.h"
#include "core/cson/CSON.h"

class CB_Database_UnitData;

class CB_UnitData {
 public:
  // A forward declaration is enough here, since a shared_ptr can hold an incomplete type.
  std::shared_ptr<CB_Database_UnitData> dbData;
  CUnitLevel m_level;
  std::string m_id;
  int32_t m_rarity = 0;
  float m_radius = 0.0f;
  bool m_block = false;
  bool m_hole = false;
  bool m_spawnBlock = false;
  int32_t m_baseDelay = 0;
  int32_t m_hpMax = 0;
  int32_t m_physicalAttackPower = 0;
  int32_t m_magicalAttackPower = 0;
  int32_t m_physicalDefence = 0;
  int32_t m_magicalDefence = 0;
  int32_t m_fireResistance = 0;
  int32_t m_waterResistance = 0;
  int32_t m_toxicResistance = 0;
  int32_t m_electricResistance = 0;
  int32_t m_erosionResistance = 0;
  int32_t m_faintResistance = 0;
  float m_moveDistance = 0.0f;
  std::shared_ptr<CSON> m_param;
  std::string m_prefabId;
  std::string m_unitAssetId;
  bool m_targetable = false;
  bool m_queueable = false;
  bool m_tickable = false;
  // The world's filters require this flag, except the tickable one, which looks at m_tickable
  // instead.
  bool m_isUnit = false;
  std::shared_ptr<CB_UnitAsset> unitAsset;
  std::vector<std::string> m_class;

  // Drops only this record's reference; the asset lives on while another holder keeps it.
  void ClearUnitAssetCache() { unitAsset.reset(); }
};
