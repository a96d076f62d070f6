#include "data/CB_UnitAssetDatabase.h"

#include "assets/CAssetLoader.h"
#include "data/ProtoRecordCodec.h"
#include "core/base/CLog.h"
#include "engine/base/CheckedFrame.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

std::shared_ptr<CB_UnitAssetDatabase>& CB_UnitAssetDatabase::Global() {
  static std::shared_ptr<CB_UnitAssetDatabase> g;
  return g;
}

bool& CB_UnitAssetDatabase::Failed() {
  static bool failed = false;
  return failed;
}

void CB_UnitAssetDatabase::Reset() {
  Global().reset();
  Failed() = false;
}

bool CB_UnitAssetDatabase::LoadFailed() { return Failed(); }

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::Get() {
  // After a failed load, every call would try (and log) again: the failure is reported once.
  if (!Global() && !Failed()) Global() = CAssetLoader::GetAsset<CB_UnitAssetDatabase>(GLOBAL_ID);
  return Global();
}

std::shared_ptr<CB_UnitAsset> CB_UnitAssetDatabase::GetUnitAsset(std::string_view id) const {
  for (const auto& a : UnitAssets)
    if (a.Id == id) return a.UnitAsset;
  for (const auto& a : UnitAssets)
    if (a.Id == EMPTY_UNITASSET) return a.UnitAsset;
  return nullptr;
}

bool CB_UnitAssetDatabase::ContainId(std::string_view id) const {
  for (const auto& a : UnitAssets)
    if (a.Id == id) return true;
  return false;
}

engine::IEnumerator CB_UnitAssetDatabase::Load(bool reload) {
  if (reload) Global().reset();
  if (Global()) co_return;
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<CB_UnitAssetDatabase>>();
  co_yield loader->GetAsset(GLOBAL_ID, true);
  Global() = loader->obj;
  Failed() = !Global();
  if (Failed()) CLog::Error("Failed to load the unit asset database " + std::string(GLOBAL_ID));
}

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::FromDataAsset(const engine::DataAsset& data) {
  auto db = std::make_shared<CB_UnitAssetDatabase>();
  for (const auto& part : data.parts) {
    if (!part) continue;
    Stored stored;
    std::string_view body;
    std::string error;
    if (!engine::CheckedFrame::Open(part->bytes, kMagic, kVersion, body, error)) {
      engine::Debug::LogError("Unit asset database part " + part->name + " is corrupt: " + error);
      return nullptr;
    }
    if (!protorecord::DecodeMessage(body, stored)) {
      engine::Debug::LogError("Unit asset database part " + part->name + " is corrupt: bad message");
      return nullptr;
    }
    for (auto& a : stored.UnitAssets) db->UnitAssets.push_back(std::move(a));
  }
  return db;
}

std::string CB_UnitAssetDatabase::Encode(const Stored& stored) {
  return engine::CheckedFrame::Seal(kMagic, kVersion, protorecord::EncodeMessage(stored));
}

namespace {
const engine::ResetRegistry::Registration kReset_CB_UnitAssetDatabase{"CB_UnitAssetDatabase", &CB_UnitAssetDatabase::Reset};
}  // namespace
