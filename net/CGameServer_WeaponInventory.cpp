#include "net/CGameServer_WeaponInventory.h"

#include <charconv>
#include <chrono>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "player/CPlayerInfo.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CWeaponInventory;
using PlayerWeapons = CPlayerInfo::CWeaponInventory;
constexpr const char* kCategory = "CGameServer";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Module::Weapon ReadWeapon(const nlohmann::json& o) {
  Module::Weapon w;
  if (auto it = o.find("invId"); it != o.end() && it->is_string()) w.invId = it->get<std::string>();
  if (auto it = o.find("actionId"); it != o.end() && it->is_string()) w.actionId = it->get<std::string>();
  if (auto it = o.find("quality"); it != o.end() && it->is_number_integer()) w.quality = static_cast<int32_t>(it->get<int64_t>());
  return w;
}

std::vector<Module::Weapon> ReadWeapons(const nlohmann::json& o, const char* key) {
  std::vector<Module::Weapon> out;
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return out;
  for (const auto& e : *it)
    if (e.is_object()) out.push_back(ReadWeapon(e));
  return out;
}

PlayerWeapons* TheWeapons() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->WeaponInventory().get() : nullptr;
}

}  // namespace

void Module::Weapon::SetSaveData(PlayerWeapons::SavedWeapon& saved) const {
  saved.Quality = quality;
  saved.InvId = invId;
  saved.ActionId = actionId;
}

CGameServer::CWeaponInventory::CWeaponInventory(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

CGameServer::CWeaponInventory::~CWeaponInventory() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() {
  auto r = std::make_shared<CAPI_Fetch>();
  r->GameServer = GameServer;
  return r;
}

std::shared_ptr<Module::CAPI_Disintegrate> Module::API_Disintegrate() {
  auto r = std::make_shared<CAPI_Disintegrate>();
  r->GameServer = GameServer;
  return r;
}

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserWeaponInventory/API_fetch", {}, false));
}

std::string Module::CAPI_Disintegrate::WeaponInvIdsField(const std::vector<std::string>& weaponInvIds) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& id : weaponInvIds) {
    int32_t v = 0;
    const char* end = id.data() + id.size();
    auto [p, ec] = std::from_chars(id.data(), end, v);
    if (ec != std::errc() || p != end) v = 0;
    ids.push_back(v);
  }
  return ids.dump();
}

engine::IEnumerator Module::CAPI_Disintegrate::Request(std::vector<std::string> weaponInvIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"weaponInvIds", WeaponInvIdsField(weaponInvIds)}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserWeaponInventory/API_disintegrate", std::move(form), false));
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  nlohmann::json o = nlohmann::json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The _weapon section is not a JSON object", kCategory);
    return false;
  }
  if (auto it = o.find("additionalSlot"); it != o.end() && it->is_number_integer())
    out.additionalSlot = static_cast<int32_t>(it->get<int64_t>());
  out.weapons = ReadWeapons(o, "weapons");
  out.weaponsRemove = ReadWeapons(o, "weaponsRemove");
  if (auto it = o.find("clear"); it != o.end() && it->is_boolean()) out.clear = it->get<bool>();
  if (o.contains("weaponsTbl")) {
    auto rows = CSON::New();
    CJson::JsonTableToCSON(o, *rows, {"weaponsTbl"});
    for (const auto& element : rows->GetArray("weaponsTbl")->Elements()) {
      if (!element || element->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      auto row = nlohmann::json::parse(element->Object()->ToJson().dump(), nullptr, false);
      if (row.is_object()) out.weapons.push_back(ReadWeapon(row));
    }
  }
  return true;
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  co_yield nullptr;
  if (!read) co_return;

  PlayerWeapons* weapons = TheWeapons();
  if (!weapons) co_return;
  co_yield weapons->Load();
  weapons = TheWeapons();
  if (!weapons) co_return;
  auto record = weapons->GetRawData();
  if (!record) co_return;

  int64_t reading = NowMs();
  auto budget = [&](size_t i) {
    if (i % 5 != 0) return false;
    const int64_t now = NowMs();
    if (now - reading <= kFrameBudgetMs) return false;
    reading = now;
    return true;
  };
  if (ms.clear) {
    weapons->ClearCache();
    record->Weapons.clear();
  }
  for (size_t i = 0; i < ms.weapons.size(); ++i) {
    if (budget(i)) {
      co_yield nullptr;
      if (TheWeapons() != weapons || weapons->GetRawData() != record) co_return;
    }
    const Weapon& w = ms.weapons[i];
    PlayerWeapons::SavedWeapon* saved = nullptr;
    if (!ms.clear)
      for (auto& s : record->Weapons)
        if (s.InvId == w.invId) {
          saved = &s;
          break;
        }
    if (!saved) {
      record->Weapons.emplace_back();
      saved = &record->Weapons.back();
    }
    w.SetSaveData(*saved);
    weapons->CacheWeapon(*saved);
  }
  for (size_t i = 0; i < ms.weaponsRemove.size(); ++i) {
    if (budget(i)) {
      co_yield nullptr;
      if (TheWeapons() != weapons || weapons->GetRawData() != record) co_return;
    }
    const std::string& id = ms.weaponsRemove[i].invId;
    weapons->RemoveCache(id);
    // The saved list loses it too, or the weapon would come back at the next start.
    std::erase_if(record->Weapons, [&](const auto& s) { return s.InvId == id; });
  }
  if (ms.additionalSlot >= 0) weapons->AdditionalSlot = ms.additionalSlot;
  weapons->SetDirty();
  co_yield CB_Coroutine::StartNewCoroutine(weapons->Save());
}
