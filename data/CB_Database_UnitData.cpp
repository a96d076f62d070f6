#include "data/CB_Database_UnitData.h"

#include <algorithm>

#include "battle/units/CB_UnitAssetDatabase.h"
#include "core/CSON.h"

namespace {
constexpr float kBreakBonus[] = {1.0f, 1.03f, 1.05f, 1.06f, 1.07f, 1.075f, 1.08f, 1.085f, 1.09f, 1.095f, 1.1f};
constexpr float kRarityBonus000[] = {0.65f, 0.73f, 0.81f, 0.89f, 1.17f, 1.30f};
constexpr float kRarityBonus100[] = {0.65f, 0.73f, 0.81f, 0.89f, 0.97f, 1.05f};
constexpr float kExtraStarLevelBonus[] = {1.0f, 1.06f, 1.11f, 1.15f, 1.18f};
}  // namespace

std::string CB_Database_UnitData::m_prefabId() const {
  if (m_prefabSkinId) return *m_prefabSkinId;
  return m_prefabNId.empty() ? m_prefabHxId : m_prefabNId;
}

std::string CB_Database_UnitData::m_unitAssetId() const {
  if (m_unitAssetSkinId) return *m_unitAssetSkinId;
  return m_unitAssetNId.empty() ? m_unitAssetHxId : m_unitAssetNId;
}

std::shared_ptr<CB_UnitAsset> CB_Database_UnitData::UnitAsset() {
  std::string id = m_unitAssetId();
  if (id.empty()) return nullptr;
  if (!_unitAsset) {
    auto db = CB_UnitAssetDatabase::Get();
    if (db) _unitAsset = db->GetUnitAsset(id);
  }
  return _unitAsset;
}

bool CB_Database_UnitData::ContainClass(const std::string& className) const {
  return std::find(m_class.begin(), m_class.end(), className) != m_class.end();
}

bool CB_Database_UnitData::ContainClass(const std::vector<std::string>& classNames) const {
  for (const auto& c : classNames)
    if (ContainClass(c)) return true;
  return false;
}

float CB_Database_UnitData::GetRarityBonus(int32_t unitLevel, int32_t rarity) {
  if (rarity < 3 || rarity > 5) return 1.0f;
  float a = kRarityBonus000[rarity], b = kRarityBonus100[rarity];
  float t = static_cast<float>(unitLevel) / 100.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return a + t * (b - a);
}

float CB_Database_UnitData::GetBreakLevelBonus(int32_t breakLevel) {
  return breakLevel < 0 || breakLevel > 10 ? 0.0f : kBreakBonus[breakLevel];
}

float CB_Database_UnitData::GetExtraStarBonus(int32_t extraStarLevel) {
  return extraStarLevel < 0 || extraStarLevel > 4 ? 0.0f : kExtraStarLevelBonus[extraStarLevel];
}

void CB_Database_UnitData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  auto asset = UnitAsset();
  const std::string prefab = m_prefabId();
  const std::string generated = m_param()->GetString("GeneratePrefabId", "");
  const auto& weapons = m_bakedData.m_preloadWeapon;
  const auto& buffs = m_bakedData.m_preloadBuff;
  switch (mode) {
    case EDependencyMode::PREVIEW:
      if (asset) ids.insert({asset->CircleThumbId, asset->QuadThumbId});
      break;
    case EDependencyMode::INSTANCE:
      if (asset) ids.insert({asset->CircleThumbId, asset->SoundBoardId});
      ids.insert(prefab);
      ids.insert(weapons.begin(), weapons.end());
      break;
    case EDependencyMode::BATTLE:
      if (asset) ids.insert({asset->LargeThumbId, asset->QueueIconId, asset->CircleThumbId, asset->SoundBoardId});
      ids.insert({prefab, generated});
      ids.insert(weapons.begin(), weapons.end());
      ids.insert(buffs.begin(), buffs.end());
      if (asset) ids.insert(asset->FullImageAssetId);
      break;
    case EDependencyMode::FULL:
      if (asset)
        ids.insert({asset->QuadThumbId, asset->FullImageAssetId, asset->TallThumbId, asset->ShortThumbId, asset->SoundBoardId,
                    asset->LargeThumbId, asset->QueueIconId, asset->CircleThumbId});
      ids.insert({generated, prefab});
      ids.insert(weapons.begin(), weapons.end());
      ids.insert(buffs.begin(), buffs.end());
      break;
  }
}

std::optional<std::vector<CDatabaseRow>> CB_Database_UnitData::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = m_bakedData.m_SubDatabaseIds;
  rows.push_back({EDatabaseType::ACTION_ANIMATION, m_param()->GetString("SpawnEffect", "vfx_spawnEffect_default")});
  rows.push_back({EDatabaseType::ACTION_ANIMATION, m_param()->GetString("DeadEffect", "vfx_deadEffect_Default")});
  return rows;
}
