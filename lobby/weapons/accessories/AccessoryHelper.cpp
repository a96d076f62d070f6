/*
 * Turns accessory ids into unit parameters, and turns a change of wear into full replacement lists
 * for the game server. Both the parameter writer and the list builder look ids up in the global
 * accessory cache and still run without one. The coroutine builds its lists from the units passed
 * in, sends them in one request and waits, and it writes nothing to those units itself.
 */
#include "lobby/weapons/accessories/AccessoryHelper.h"

#include <algorithm>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "data/AccessoryDataCache.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "ui/popups/CUI_Utility.h"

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
    // Each skin type has a single key, so a later skin of the same type in the list replaces an
    // earlier one.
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

std::vector<std::string> AccessoryHelper::ListWearing(const std::vector<std::string>& current, const AccessoryData& accessory) {
  ::AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  std::vector<std::string> out;
  std::optional<size_t> place;
  for (const auto& id : current) {
    auto data = cache ? cache->GetData(id) : nullptr;
    // The id comparison also works without a cache or a record, so the accessory cannot end up in
    // the list twice.
    if (id == accessory.Id || (data && data->Category == accessory.Category)) {
      // The position counts kept ids only. With cape, halo, ring worn and a feather of the halo's
      // category, the cape is kept, place becomes 1, the ring is kept, and the result is cape,
      // feather, ring.
      place = out.size();
      continue;
    }
    out.push_back(id);
  }
  out.insert(place ? out.begin() + static_cast<std::ptrdiff_t>(*place) : out.end(), accessory.Id);
  return out;
}

engine::IEnumerator AccessoryHelper::CoSetAccessory(std::shared_ptr<AccessoryData> accessoryData, std::shared_ptr<Unit> invUnit,
                                                    std::shared_ptr<Unit> invUnitToRemove, std::function<void()> cb) {
  if (!accessoryData) co_return;
  const std::string& id = accessoryData->Id;
  auto wears = [&](const Unit& unit) {
    return std::find(unit.AccessoryIds.begin(), unit.AccessoryIds.end(), id) != unit.AccessoryIds.end();
  };
  // This also leaves invUnitToRemove as it is, and cb does not run.
  if (invUnit && wears(*invUnit)) co_return;
  CGameServer::CUnitInventory::CAPI_SetAccessories::AccessoryParams params;
  if (invUnit) params.Params.push_back({invUnit->InvId(), ListWearing(invUnit->AccessoryIds, *accessoryData)});
  if (invUnitToRemove) {
    // Only this exact id is dropped; others of its category stay. An empty result is still sent,
    // as the unit's new list.
    std::vector<std::string> left;
    for (const auto& worn : invUnitToRemove->AccessoryIds)
      if (worn != id) left.push_back(worn);
    params.Params.push_back({invUnitToRemove->InvId(), std::move(left)});
  }
  if (params.Params.empty()) co_return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  auto request = server->UnitInventory()->API_SetAccessories();
  co_yield request->Request(std::move(params));
  // The pointer is fetched again because the UI may have gone while the request was pending.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError()) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  if (cb) cb();
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_TopPlayerInfo* info = top->PlayerInfo.Get()) info->Refresh();
}
