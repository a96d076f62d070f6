/*
 * Keeps one shared database of unit asset records and finds records in it by id. Get and the
 * coroutine Load both fill the slot behind Global(), while two flags steer Get between
 * CAssetLoader and a quiet direct read. Decoding opens each part's checked frame before reading
 * the message inside, the reverse of Encode.
 */
#include "data/CB_UnitAssetDatabase.h"

#include "assets/CAssetLoader.h"
#include "data/ProtoRecordCodec.h"
#include "core/base/CLog.h"
#include "engine/base/CheckedFrame.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

std::shared_ptr<CB_UnitAssetDatabase>& CB_UnitAssetDatabase::Global() {
  // A function-local static is built on first use, so it is ready even for callers that run during
  // static initialisation.
  static std::shared_ptr<CB_UnitAssetDatabase> g;
  return g;
}

bool& CB_UnitAssetDatabase::Failed() {
  static bool failed = false;
  return failed;
}

namespace {
// Whether a failed look has been logged since the last success or Reset.
bool& UnitAssetDatabaseReported() {
  static bool reported = false;
  return reported;
}
// The database of the asset's parts, or null with the reason in *failure (when given).
std::shared_ptr<CB_UnitAssetDatabase> DecodeUnitAssetDatabase(const engine::DataAsset& data, std::string* failure) {
  // One bad part discards the whole database, so callers never get a partial one. Null parts are
  // skipped, and an asset without parts gives an empty database, not null.
  auto db = std::make_shared<CB_UnitAssetDatabase>();
  for (const auto& part : data.parts) {
    if (!part) continue;
    CB_UnitAssetDatabase::Stored stored;
    std::string_view body;
    std::string error;
    if (!engine::CheckedFrame::Open(part->bytes, CB_UnitAssetDatabase::kMagic, CB_UnitAssetDatabase::kVersion, body, error)) {
      if (failure) *failure = "Unit asset database part " + part->name + " is corrupt: " + error;
      return nullptr;
    }
    if (!protorecord::DecodeMessage(body, stored)) {
      if (failure) *failure = "Unit asset database part " + part->name + " is corrupt: bad message";
      return nullptr;
    }
    // Parts are joined in order and lookups take the first match, so for a duplicate id the
    // earlier part wins.
    for (auto& a : stored.UnitAssets) db->UnitAssets.push_back(std::move(a));
  }
  return db;
}
}  // namespace

// Clears both flags with the slot, so that the next Get goes through CAssetLoader again. Holders
// of the old pointer keep their database.
void CB_UnitAssetDatabase::Reset() {
  Global().reset();
  Failed() = false;
  UnitAssetDatabaseReported() = false;
}

bool CB_UnitAssetDatabase::LoadFailed() { return Failed(); }

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::Get() {
  if (Global()) return Global();
  // If the first call finds nothing, the reported flag is set and the second call takes the quiet
  // branch; a success there clears both flags.
  if (!Failed() && !UnitAssetDatabaseReported()) {
    Global() = CAssetLoader::GetAsset<CB_UnitAssetDatabase>(GLOBAL_ID);
    UnitAssetDatabaseReported() = !Global();
  } else {
    // Once a failure has been reported, every call still looks again, quietly: a database that
    // arrives later (a bundle finished, a file mended) is taken at the next call.
    if (auto data = engine::Resources::LoadData(GLOBAL_ID, kMaxResourceSize)) Global() = DecodeUnitAssetDatabase(*data, nullptr);
  }
  if (Global()) Failed() = UnitAssetDatabaseReported() = false;
  return Global();
}

std::shared_ptr<CB_UnitAsset> CB_UnitAssetDatabase::GetUnitAsset(std::string_view id) const {
  // The fallback has its own pass, so EMPTY_UNITASSET is used only when no entry has the id,
  // wherever it stands in the list. Without either, the result is null.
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
  // The slot is emptied before the load is awaited, so a Get in between finds no database and
  // looks for itself.
  if (reload) Global().reset();
  if (Global()) co_return;
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<CB_UnitAssetDatabase>>();
  co_yield loader->GetAsset(GLOBAL_ID, true);
  Global() = loader->obj;
  Failed() = !Global();
  if (Failed()) CLog::Error("Failed to load the unit asset database " + std::string(GLOBAL_ID));
}

std::shared_ptr<CB_UnitAssetDatabase> CB_UnitAssetDatabase::FromDataAsset(const engine::DataAsset& data) {
  std::string error;
  auto db = DecodeUnitAssetDatabase(data, &error);
  // Null means that decoding failed and error holds the reason; the quiet path in Get bypasses
  // this log.
  if (!db) engine::Debug::LogError(error);
  return db;
}

std::string CB_UnitAssetDatabase::Encode(const Stored& stored) {
  return engine::CheckedFrame::Seal(kMagic, kVersion, protorecord::EncodeMessage(stored));
}

namespace {
const engine::ResetRegistry::Registration kReset_CB_UnitAssetDatabase{"CB_UnitAssetDatabase", &CB_UnitAssetDatabase::Reset};
}  // namespace
