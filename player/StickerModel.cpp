/*
 * Turns the sticker catalogue into models and decides from the player's inventory which stickers
 * are usable. FromCatalogue sends each entry that has "UnlockWith" through RequiredItemIds and
 * wraps the ids it gets back in ownership requirements. IsUnlocked asks those requirements afresh
 * on each call, so models built once follow later inventory changes without being rebuilt.
 */
#include "player/StickerModel.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

bool SimpleItemExistUnlockRequirement::FullFilled() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // With no player or inventory yet, the requirement counts as unmet, so a sticker that needs an
  // item stays locked.
  if (!player || !player->Inventory()) return false;
  return player->Inventory()->ItemExist(ItemId, CPlayerInfo::CInventory::EItemType::item,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

bool StickerModel::IsUnlocked() const {
  if (!SimpleUnlockRequirements) return true;
  for (const auto& requirement : *SimpleUnlockRequirements)
    if (requirement && !requirement->FullFilled()) return false;
  return true;
}

std::vector<std::string> StickerModel::RequiredItemIds(CSON& entry) {
  std::vector<std::string> ids;
  if (!entry.ContainsKey("UnlockWith")) return ids;
  using Type = CSON::Element::EElementType;
  // Read only: a value of another shape is skipped, never converted in the shared design data.
  auto field = entry.Item("UnlockWith");  // present: the look-up adds nothing
  if (!field || field->ElementType() != Type::ARRAY) return ids;
  auto list = field->Array();
  if (!list) return ids;
  for (int32_t i = 0; i < list->Count(); ++i) {
    auto element = list->Item(i);
    // A failed shape test leaves null here, and the null carries on to the one check below that
    // skips the element.
    auto object = element && element->ElementType() == Type::OBJECT ? element->Object() : nullptr;
    auto item = object && object->ContainsKey("Item") ? object->GetObject("Item") : nullptr;
    if (!item || !item->ContainsKey("ItemId")) continue;
    if (std::string id = item->GetString("ItemId", ""); !id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

std::vector<StickerModel> StickerModel::FromCatalogue(const CSON& catalogue) {
  std::vector<StickerModel> models;
  for (const std::string& id : catalogue.Keys()) {
    auto entry = catalogue.GetObject(id);
    if (!entry) continue;
    StickerModel model;
    model.StickerId = id;
    model.ImageAssetId = entry->GetString("ImageAssetId", kDefaultImageAssetId);
    if (entry->ContainsKey("UnlockWith")) {
      model.SimpleUnlockRequirements.emplace();
      // The returned vector lives until the loop ends and belongs to nobody else, so its strings
      // can be moved out.
      for (std::string& item : RequiredItemIds(*entry))
        model.SimpleUnlockRequirements->push_back(std::make_shared<SimpleItemExistUnlockRequirement>(std::move(item)));
    }
    models.push_back(std::move(model));
  }
  return models;
}
