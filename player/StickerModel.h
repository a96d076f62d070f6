#pragma once
// The chat's sticker catalogue, from the game constants' "Sticker" object: one entry per sticker
// id with the sprite its panel shows ("ImageAssetId", "_Sticker_reference" when absent) and the
// items a player must own to use it ("UnlockWith": objects whose "Item" names an "ItemId"). The
// local chat endpoint reads the same entries through RequiredItemIds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSON;

class SimpleUnlockRequirement {
 public:
  virtual ~SimpleUnlockRequirement() = default;
  virtual bool FullFilled() const = 0;
};

// Fulfilled while the player's inventory holds the item as a regular item.
class SimpleItemExistUnlockRequirement : public SimpleUnlockRequirement {
 public:
  explicit SimpleItemExistUnlockRequirement(std::string itemId) : ItemId(std::move(itemId)) {}
  bool FullFilled() const override;
  std::string ItemId;
};

class StickerModel {
 public:
  static constexpr const char* kDefaultImageAssetId = "_Sticker_reference";

  std::string StickerId;
  std::string ImageAssetId = kDefaultImageAssetId;
  // None when the entry names no requirement; an empty list unlocks too.
  std::optional<std::vector<std::shared_ptr<SimpleUnlockRequirement>>> SimpleUnlockRequirements;

  bool IsUnlocked() const;

  // One model per catalogue key, in key order.
  static std::vector<StickerModel> FromCatalogue(const CSON& catalogue);
  // The item ids an entry's "UnlockWith" requires (none when it has none); elements that name no
  // item are left out.
  static std::vector<std::string> RequiredItemIds(CSON& entry);
};
