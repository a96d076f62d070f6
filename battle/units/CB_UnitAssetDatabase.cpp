/*
 * Loads the table of unit assets and serves one shared copy of it. FromDataAsset joins the decoded
 * parts into one list, Get and Load put the result into the Global slot, and GetUnitAsset searches
 * it by id. Reset empties the slot, so the next Get loads again.
 */
#include "battle/units/CB_UnitAssetDatabase.h"

#include "assets/CAssetLoader.h"
#include "data/ProtoRecordCodec.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

std::shared_ptr<CB_UnitAssetDatabase>& CB_UnitAssetDatabase::Global() {
  static std::shared_ptr<CB_UnitAssetDatabase> g;
  return g;
}

void CB_UnitAssetDatabase::Reset() { Global().reset(); }

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::Get() {
  // A load that gives null leaves the slot empty, and the next call tries once more.
  if (!Global()) Global() = CAssetLoader::GetAsset<CB_UnitAssetDatabase>(GLOBAL_ID);
  return Global();
}

std::shared_ptr<CB_UnitAsset> CB_UnitAssetDatabase::GetUnitAsset(std::string_view id) const {
  // The first entry with the id wins; an unknown id falls to the EMPTY_UNITASSET entry, and null
  // comes back only when that is absent too.
  for (const auto& a : UnitAssets)
    if (a.Id == id) return a.UnitAsset;
  for (const auto& a : UnitAssets)
    if (a.Id == EMPTY_UNITASSET) return a.UnitAsset;
  return nullptr;
}

engine::IEnumerator CB_UnitAssetDatabase::Load(bool reload) {
  if (reload) Global().reset();
  if (Global()) co_return;
  // Held by the coroutine across the wait, so obj can still be read once loading is done.
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<CB_UnitAssetDatabase>>();
  co_yield loader->GetAsset(GLOBAL_ID, true);
  Global() = loader->obj;
}

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::FromDataAsset(const engine::DataAsset& data) {
  auto db = std::make_shared<CB_UnitAssetDatabase>();
  for (const auto& part : data.parts) {
    if (!part) continue;
    Stored stored;
    // One corrupt part discards the whole database, including parts already joined.
    if (!protorecord::DecodeMessage(part->bytes, stored)) {
      engine::Debug::LogError("Unit asset database part " + part->name + " is corrupt");
      return nullptr;
    }
    for (auto& a : stored.UnitAssets) db->UnitAssets.push_back(std::move(a));
  }
  return db;
}

std::string CB_UnitAssetDatabase::Encode(const Stored& stored) { return protorecord::EncodeMessage(stored); }

namespace {
const engine::ResetRegistry::Registration kReset{"CB_UnitAssetDatabase", &CB_UnitAssetDatabase::Reset};
}  // namespace
