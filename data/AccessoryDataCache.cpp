/*
 * Rebuilds the accessory catalogue from the game constants. LoadData hands the current settings to
 * Read, which empties both collections before filling them, so missing data leaves an empty
 * catalogue rather than an old one. The refill also drops records added through Put.
 */
#include "data/AccessoryDataCache.h"

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"

namespace {

// The texts of an array element, each element turned into text; empty when missing.
std::vector<std::string> Texts(const CSON& object, std::string_view key) {
  std::vector<std::string> out;
  if (!object.ContainsKey(key)) return out;
  auto list = object.GetArray(key);
  // Null elements are skipped, but an element without a text still adds an empty string.
  for (const auto& e : list->Elements())
    if (e) out.push_back(e->String().value_or(std::string()));
  return out;
}

bool IsObject(const CSON::ElementPtr& e) { return e && e->ElementType() == CSON::Element::EElementType::OBJECT; }

// The element under the key, or null.
CSON::ElementPtr Member(const CSON& object, std::string_view key) {
  for (const auto& e : object.Elements())
    if (e && e->Key() == key) return e;
  return nullptr;
}

}  // namespace

void AccessoryDataCache::Read(const CSON& gameConstant) {
  data_.clear();
  categories_.clear();
  CSON::ElementPtr holder = Member(gameConstant, "Accessory");
  if (!IsObject(holder)) return;
  std::shared_ptr<CSON> accessory = holder->Object();
  if (accessory->ContainsKey("Accessories")) {
    const std::shared_ptr<CSON> list = accessory->GetArray("Accessories");
    for (const auto& e : list->Elements()) {
      if (!IsObject(e)) continue;
      const std::shared_ptr<CSON> object = e->Object();
      if (!object) continue;
      const CSON& entry = *object;
      auto record = std::make_shared<AccessoryData>();
      record->Id = entry.GetString("Id", "");
      record->Asset = entry.GetString("Asset", "");
      record->Part = entry.GetString("Part", "");
      record->Type = entry.GetString("Type", "");
      record->Category = entry.GetString("Category", "");
      record->UnitBlacklist = Texts(entry, "UnitBlacklist");
      record->UnitWhitelist = Texts(entry, "UnitWhitelist");
      CSON::ElementPtr param = Member(entry, "Param");
      std::shared_ptr<CSON> given = IsObject(param) ? param->Object() : nullptr;
      // The record gets its own copy of the parameters, and an empty object when none are given,
      // so Param is never null on records read here.
      record->Param = given ? given->Clone() : std::make_shared<CSON>();
      // Only a real boolean hides an entry.
      CSON::ElementPtr hide = Member(*record->Param, "HideInBundle");
      // A hidden entry is skipped before the map is touched, so it does not remove an earlier
      // entry of the same id.
      if (hide && hide->ElementType() == CSON::Element::EElementType::BOOLEAN && hide->Boolean()) continue;
      // std::move is only a cast here; the id is read before the assignment empties the pointer.
      data_[record->Id] = std::move(record);
    }
  }
  categories_ = Texts(*accessory, "AccessoryCategories");
}

engine::IEnumerator AccessoryDataCache::LoadData() {
  ++loads_;
  std::shared_ptr<CGameSetting> settings = CGameSetting::Get();
  // Without settings an empty object is read, which clears the catalogue.
  if (settings && settings->GameConstant) Read(*settings->GameConstant);
  else Read(CSON());
  // Makes this function a coroutine; it has no suspension point of its own, so the refill is done
  // in one step.
  co_return;
}
