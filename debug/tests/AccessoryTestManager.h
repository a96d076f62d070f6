#pragma once
// The accessory test scene's manager: spawns a batch of inventory units in a row, each once in
// its own look and once in every 3D skin that lists it, all wearing a chosen set of accessories
// (at most one per category); buttons page through the units and through the accessories by
// number. It reads the design tables and the accessory catalogue only: nothing is sent or stored.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class AccessoryDataCache;
struct AccessoryData;
class CB_UnitViewRef;

class AccessoryTestManager : public engine::MonoBehaviour {
 public:
  struct UnitSkinPair {
    std::string UnitId;
    std::optional<std::string> SkinId;
    bool operator==(const UnitSkinPair&) const = default;
  };
  static constexpr int32_t kSearchedCategories = 5;

  static AccessoryTestManager* Instance();

  std::vector<std::string> AccessoryIds;
  std::vector<std::string> SkinIds;
  std::vector<std::string> UnitIds;
  std::vector<engine::Ref<CB_UnitViewRef>> SpawnedUnits;
  std::vector<UnitSkinPair> UnitSkinPairs;
  int32_t CurrentStartIndex = 0;
  int32_t BatchCount = 20;
  int32_t CurrentAccessoryStartIndex = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AccessoryTestManager, AccessoryIds), CLIENT_FIELD(AccessoryTestManager, SkinIds),
                             CLIENT_FIELD(AccessoryTestManager, BatchCount)};
  }

  // The scene's buttons.
  void SpawnUnitWithAccessory();
  void SpawnAllUnitWithAccessory();
  void NextBatch();
  void PreviousBatch();
  void NextAccessory();
  void PreviousAccessory();

  engine::IEnumerator CoSpawnUnitWithAccessory(bool spawnAll, bool loopAllAccessory);
  engine::IEnumerator SpawnUnitWithAccessories(std::string unitId, std::vector<std::string> unitAccessoryIds, int32_t index);

  // The steps of a rebuild, apart so that each can be checked on its own.
  // The batch: ids sorted in ascending order, the first `start` skipped (none when negative), at
  // most `count` taken.
  static std::vector<std::string> BatchOf(std::vector<std::string> ids, int32_t start, int32_t count);
  // Each unit in its own look, then in each skin whose white list names it.
  static std::vector<UnitSkinPair> PairsOf(const std::vector<std::string>& unitIds,
                                           const std::vector<std::shared_ptr<AccessoryData>>& skins);
  // Per category (the first five), the smallest id of that category that holds the number
  // written with at least five digits.
  static std::vector<std::string> NumberedAccessories(const std::vector<std::shared_ptr<AccessoryData>>& catalogue,
                                                      const std::vector<std::string>& categories, int32_t number);
  // The candidates less those the unit may not wear (its black list, or a white list without it);
  // ids the catalogue does not know stay.
  static std::vector<std::string> WearableBy(const std::vector<std::string>& candidates,
                                             const AccessoryDataCache& catalogue, const std::string& unitId);
  // The catalogue's records in id order, so that every run walks them alike.
  static std::vector<std::shared_ptr<AccessoryData>> CatalogueInOrder(const AccessoryDataCache& catalogue);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator StartUp();
  void Rebuild(bool spawnAll, bool loopAllAccessory);
  // A rebuild stops the one still running, so two never interleave their steps.
  int32_t rebuildGeneration_ = 0;
};
