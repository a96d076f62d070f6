/*
 * Sends the requests that change the player's units and reads the unit section of replies into
 * Unit records. A request builds its form, adds log metadata where it changes something, and waits
 * for the post; the level and skill requests then report an analytics event if no error was set.
 * Incoming sections go through ReadSection and, after a pause, to the installed merge. The merge
 * and the unit id lookup are process-wide hooks that the reset registry clears, so they must be
 * installed again after a reset.
 */
#include "net/CGameServer_UnitInventory.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionCsonLenient.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CUnitInventory;
constexpr const char* kCategory = "CGameServer";

// The section is parsed once, into a data object, and read over it leniently: a member of the
// wrong kind reads as its default, an entry of the list that is no object is skipped.
using section_lenient::EType;
using section_lenient::Find;
using section_lenient::IsKind;
using section_lenient::NestedOf;
using section_lenient::NumberOf;
using section_lenient::TextOf;

// Null and non-text entries are dropped, not kept as blanks, so later ids move up: ["a", null,
// "b"] gives two entries. A missing or non-array element gives an empty list.
std::vector<std::string> TextsOf(const CSON::Element* e) {
  std::vector<std::string> out;
  const CSON* list = NestedOf(e, EType::ARRAY);
  if (!list) return out;
  out.reserve(list->Elements().size());
  for (const auto& v : list->Elements())
    if (v && v->ElementType() == EType::STRING && !v->StringIsNull()) out.emplace_back(v->RawString());
  return out;
}

// The number members of a unit; a member absent or of another kind keeps the unit's default.
struct NumberMember {
  const char* key;
  // A pointer to member lets one loop fill whichever field matches the key.
  int32_t Module::Unit::*field;
};
// A new number member of Unit needs a row here to be read from the section; without one its key
// matches nothing and is ignored.
constexpr NumberMember kNumberMembers[] = {
    {"totalExp", &Module::Unit::totalExp},
    {"skillLevel", &Module::Unit::skillLevel},
    {"passive1Level", &Module::Unit::passive1Level},
    {"passive2Level", &Module::Unit::passive2Level},
    {"defenseLevel", &Module::Unit::defenseLevel},
    {"breakLevel", &Module::Unit::breakLevel},
    {"stamina", &Module::Unit::stamina},
    {"staminaSetTime", &Module::Unit::staminaSetTime},
    {"extraStarLevel", &Module::Unit::extraStarLevel},
    {"favorability", &Module::Unit::favorability},
    {"explore", &Module::Unit::explore},
    {"exploreStamina", &Module::Unit::exploreStamina},
    {"exploreTimeEnd", &Module::Unit::exploreTimeEnd},
};

// A plain entry and a table row read alike. The members are taken in one walk over the entry
// (its keys are unique, a repeat in the text keeps the last).
Module::Unit ReadUnit(const CSON* o) {
  // Starting from a default Unit matters because the defaults are not all zero: an entry without
  // "skillLevel" keeps level 1, while one without "breakLevel" keeps 0.
  Module::Unit u;
  if (!o) return u;
  for (const auto& e : o->Elements()) {
    if (!e) continue;
    const std::string& key = e->Key();
    if (key == "invId") {
      u.invId = TextOf(e.get());
    } else if (key == "unitId") {
      u.unitId = TextOf(e.get());
    } else if (key == "weaponInvIds") {
      u.weaponInvIds = TextsOf(e.get());
    } else if (key == "accessoryIds") {
      u.accessoryIds = TextsOf(e.get());
    } else {
      for (const auto& m : kNumberMembers)
        if (key == m.key) {
          // When the element gives no number, the assignment is skipped and the default stays. The
          // search stops either way, since the key has already been matched.
          if (auto v = NumberOf(e.get())) u.*m.field = static_cast<int32_t>(*v);
          break;
        }
    }
  }
  return u;
}

void ReadUnits(const CSON* list, std::vector<Module::Unit>& out) { section_lenient::ReadObjects(list, out, ReadUnit); }

// Built on first use, so the registration below and SetMerge do not depend on the order in which
// source files are initialised.
Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CUnitInventory.Merge", [] { TheMerge() = nullptr; }};

Module::UnitIdLookup& TheUnitIdLookup() {
  static Module::UnitIdLookup lookup;
  return lookup;
}
const engine::ResetRegistry::Registration kResetUnitIdLookup{"CGameServer.CUnitInventory.UnitIdLookup",
                                                             [] { TheUnitIdLookup() = nullptr; }};

// An empty std::function throws when called, so the lookup is tested first; without one the event
// carries an empty unit id.
std::string UnitIdOf(const std::string& invId) {
  const Module::UnitIdLookup& lookup = TheUnitIdLookup();
  return lookup ? lookup(invId) : std::string();
}

// Without an analytics manager the event is silently dropped, so callers need no check of their
// own.
void SendEvent(const std::string& name, CAnalyticsManager::EventParams params) {
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnEvent(name, params);
}

}  // namespace

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }
void Module::SetUnitIdLookup(UnitIdLookup lookup) { TheUnitIdLookup() = std::move(lookup); }

CGameServer::CUnitInventory::CUnitInventory(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

// The server is looked up again through the handle because it may no longer exist by the time the
// module is destroyed.
CGameServer::CUnitInventory::~CUnitInventory() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_LevelUp> Module::API_LevelUp() { return MakeServerRequest<CAPI_LevelUp>(GameServer); }
std::shared_ptr<Module::CAPI_SkillUp> Module::API_SkillUp() { return MakeServerRequest<CAPI_SkillUp>(GameServer); }
std::shared_ptr<Module::CAPI_StaminaRefill> Module::API_StaminaRefill() { return MakeServerRequest<CAPI_StaminaRefill>(GameServer); }
std::shared_ptr<Module::CAPI_SetAccessories> Module::API_SetAccessories() {
  return MakeServerRequest<CAPI_SetAccessories>(GameServer);
}
std::shared_ptr<Module::CAPI_SetWeaponInvIds> Module::API_SetWeaponInvIds() {
  return MakeServerRequest<CAPI_SetWeaponInvIds>(GameServer);
}

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_fetch", {}, false));
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended; the unit's inventory id is needed again once the reply is in.
engine::IEnumerator Module::CAPI_LevelUp::Request(std::string unitInvId,
                                                  std::vector<ItemUsage> usage) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The usage list is sent as JSON text inside a single form field. Two entries for the same item
  // stay separate, as nothing here adds up their quantities.
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const auto& u : usage) items.push_back({{"ItemId", u.ItemId}, {"Quantity", u.Quantity}});
  Form form{{"unitInvId", unitInvId}, {"itemUsage", items.dump()}};
  // The metadata has to be added before the form is moved into the post, after which the form must
  // not be read.
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_levelUp", std::move(form), false));
  // The error state says something about this request only after the post has finished, so the
  // check follows the yield. A failed request sends no event.
  if (!isError()) SendEvent("UnitExpUp", {{"unit_id", UnitIdOf(unitInvId)}});
}

// The returned text is both the form value sent to the server and the type reported to analytics,
// so changing a string here changes both.
const char* Module::CAPI_SkillUp::UpgradeTypeText(EUpgradeType type) {
  switch (type) {
    case EUpgradeType::ACTIVE: return "active";
    case EUpgradeType::PASSIVE_1: return "passive1";
    case EUpgradeType::PASSIVE_2: return "passive2";
    case EUpgradeType::STAR: return "star";
    case EUpgradeType::DEFENSE: return "defense";
    case EUpgradeType::BREAK: return "break";
  }
  // Reached only by a value outside the enumerators, for example one cast from an integer such as
  // 9; it is then sent as "active".
  return "active";
}

engine::IEnumerator Module::CAPI_SkillUp::Request(std::string unitInvId, EUpgradeType type) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Held as a string in the coroutine's own frame because it is used twice, in the form and in the
  // event after the reply.
  const std::string typeText = UpgradeTypeText(type);
  Form form{{"unitInvId", unitInvId}, {"upgradeType", typeText}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_skillUp", std::move(form), false));
  if (!isError()) SendEvent("SkillUp", {{"skill_up_type", typeText}, {"unit_id", UnitIdOf(unitInvId)}});
}

engine::IEnumerator Module::CAPI_StaminaRefill::Request(StaminaRefillParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  nlohmann::ordered_json units = nlohmann::ordered_json::array();
  // One request covers several units, with a separate refill amount for each; an empty list is
  // still posted, as "[]".
  for (const auto& u : param.Units) units.push_back({{"unitInvId", u.unitInvId}, {"refill", u.refill}});
  Form form{{"refill", units.dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_staminaRefill", std::move(form), false));
}

engine::IEnumerator Module::CAPI_SetAccessories::Request(AccessoryParams params) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Each entry carries the unit's whole id list, and an empty one is sent as an empty array, not
  // left out.
  for (const auto& p : params.Params) list.push_back({{"unitInvId", p.unitInvId}, {"accessoryIds", p.accessoryIds}});
  Form form{{"params", list.dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_SetAccessories", std::move(form), false));
}

engine::IEnumerator Module::CAPI_SetWeaponInvIds::Request(std::vector<WeaponInvParam> params) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& p : params) {
    nlohmann::ordered_json entry;
    // An absent id is written as JSON null, which stays distinct from an empty text. Both branches
    // are wrapped in the JSON type because the conditional operator needs a common type.
    entry["unitInvId"] = p.unitInvId ? nlohmann::ordered_json(*p.unitInvId) : nlohmann::ordered_json(nullptr);
    entry["weaponInvIds"] = p.weaponInvIds;
    list.push_back(std::move(entry));
  }
  Form form{{"params", list.dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserUnitInventory/API_setWeaponInvIds", std::move(form), false));
}

// Plain entries and table rows end up in the same list, so the merge need not know which form was
// used. On failure the function returns before writing anything to the output.
bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // Not one JSON object, or nested too deep for the data object.
  CSON::CSONPtr parsed = section_lenient::Parse(json);
  if (!parsed) {
    CLog::Error("The _unit section is not a JSON object", kCategory);
    return false;
  }
  // The elements found below are raw pointers into the parsed object, so its owning pointer must
  // stay alive until the reading is done.
  const CSON& o = *parsed;
  ReadUnits(NestedOf(Find(o, "units"), EType::ARRAY), out.units);
  // Only a real boolean is taken; with a missing member or one of another kind the flag keeps its
  // earlier value, false in a fresh ModifiedSave.
  if (const CSON::Element* clear = Find(o, "clear"); IsKind(clear, EType::BOOLEAN)) out.clear = clear->Boolean();
  // The table's rows follow the plain entries.
  if (CSON::CSONPtr rows = section_lenient::TableRows(Find(o, "unitsTbl"))) ReadUnits(rows.get(), out.units);
  return true;
}

// Reading comes first, then the pause, then the merge, which spreads the work of a large section.
// The parsed units live in the coroutine's frame across the pause and are moved into the merge, so
// they must not be used after that call.
engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;

  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
