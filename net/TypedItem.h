#pragma once
// Item references of the store, battle-pass and referral replies: an item id with its kind
// (written and read as the kind's name, "item", "unit", "weapon" or "flag"), and the same with
// a count.
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "net/HeldItem.h"

struct TypedItem {
  std::string ItemId;
  HeldItem::EItemType Type = HeldItem::EItemType::item;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TypedItem, ItemId).Key("itemId"), CLIENT_FIELD(TypedItem, Type).Key("type")};
  }
};

struct CountableItem : TypedItem {
  int32_t Quantity = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CountableItem, ItemId).Key("itemId"), CLIENT_FIELD(CountableItem, Type).Key("type"),
                      CLIENT_FIELD(CountableItem, Quantity).Key("quantity")};
  }
};
