#include "net/CGameServer_WeaponInventory.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionCsonLenient.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CWeaponInventory;
constexpr const char* kCategory = "CGameServer";

// The section is parsed once, into a data object, and read over it leniently: a member of the
// wrong kind reads as its default, an entry of a list that is no object is skipped. A quality
// or slot count must be an integer: a fraction reads as absent.
using section_lenient::EType;
using section_lenient::Find;
using section_lenient::IsKind;
using section_lenient::NestedOf;
using section_lenient::NumberOf;
using section_lenient::TextOf;

// A plain entry and a table row read alike, in one walk over the entry's members.
Module::Weapon ReadWeapon(const CSON* o) {
  Module::Weapon w;
  if (!o) return w;
  for (const auto& e : o->Elements()) {
    if (!e) continue;
    const std::string& key = e->Key();
    if (key == "invId") {
      w.invId = TextOf(e.get());
    } else if (key == "actionId") {
      w.actionId = TextOf(e.get());
    } else if (key == "quality") {
      if (auto v = NumberOf(e.get(), true)) w.quality = static_cast<int32_t>(*v);
    }
  }
  return w;
}

void ReadWeapons(const CSON* list, std::vector<Module::Weapon>& out) { section_lenient::ReadObjects(list, out, ReadWeapon); }

Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CWeaponInventory.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CWeaponInventory::CWeaponInventory(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

CGameServer::CWeaponInventory::~CWeaponInventory() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }

std::shared_ptr<Module::CAPI_Disintegrate> Module::API_Disintegrate() { return MakeServerRequest<CAPI_Disintegrate>(GameServer); }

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
  // Not one JSON object, or nested too deep for the data object.
  CSON::CSONPtr parsed = section_lenient::Parse(json);
  if (!parsed) {
    CLog::Error("The _weapon section is not a JSON object", kCategory);
    return false;
  }
  const CSON& o = *parsed;
  if (auto slot = NumberOf(Find(o, "additionalSlot"), true)) out.additionalSlot = static_cast<int32_t>(*slot);
  ReadWeapons(NestedOf(Find(o, "weapons"), EType::ARRAY), out.weapons);
  ReadWeapons(NestedOf(Find(o, "weaponsRemove"), EType::ARRAY), out.weaponsRemove);
  if (const CSON::Element* clear = Find(o, "clear"); IsKind(clear, EType::BOOLEAN)) out.clear = clear->Boolean();
  // The table's rows follow the plain entries.
  if (CSON::CSONPtr rows = section_lenient::TableRows(Find(o, "weaponsTbl"))) ReadWeapons(rows.get(), out.weapons);
  return true;
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;

  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
