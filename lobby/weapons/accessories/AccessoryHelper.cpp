#include "lobby/weapons/accessories/AccessoryHelper.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "lobby/weapons/accessories/AccessoryDataCache.h"

void AccessoryHelper::InjectAccessoryDataToUnitParam(CSON& unitParam, const std::vector<std::string>& accessoryIds) {
  if (accessoryIds.empty()) return;
  ::AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  auto accessories = unitParam.GetArray("Accessories");
  int32_t before = accessories->Count();
  for (size_t i = 0; i < accessoryIds.size(); ++i) {
    const std::string& id = accessoryIds[i];
    auto data = cache ? cache->GetData(id) : nullptr;
    if (!data) {
      CLog::Warn("Accessory with id " + id + " not found, ignoring");
      continue;
    }
    if (data->Type == "Skin2D") {
      unitParam.SetString("Skin2DId", id);
    } else if (data->Type == "Skin3D") {
      unitParam.SetString("SkinId", id);
    } else if (data->Type == "Accessory3D") {
      auto entry = std::make_shared<CSON>();
      entry->SetString("Id", id);
      entry->SetAsset("Prefab", data->Asset);
      entry->SetString("Part", data->Part);
      accessories->Item(before + static_cast<int32_t>(i))->Object(entry);
    }
  }
  unitParam.SetArray("Accessories", accessories);
}
