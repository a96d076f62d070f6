#pragma once
// A tally of reward items by id, and the drop table records of the design data. A drop table is
// read from a parameter object whose keys are the field names; an entry with a DropTableID stands
// for the whole table of that id (a row of the unit table whose parameter object is the table),
// and reading expands those references into one flat list.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "core/cson/CSON.h"
#include "engine/base/RecordFields.h"

class CB_RewardBox {
 public:
  struct RewardItem {
    std::string ItemId;
    int32_t Count = 0;
    bool FirstTimeReward = false;
    bool NewItem = false;
  };

  struct DropItem {
    std::string DropTableID;
    std::string Item;
    std::vector<std::string> AllItem;
    std::vector<std::string> OneItem;
    float Chance = 0.0f;
    std::string Level;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(DropItem, DropTableID), CLIENT_FIELD(DropItem, Item), CLIENT_FIELD(DropItem, AllItem),
                        CLIENT_FIELD(DropItem, OneItem),     CLIENT_FIELD(DropItem, Chance), CLIENT_FIELD(DropItem, Level)};
    }
  };

  class DropTable : public ICSONReadiable {
   public:
    std::vector<DropItem> Drops;

    // Expands the references: the table's own plain entries first, then the entries of each
    // referenced table in the order of the references. A reference to a missing row disappears;
    // one that leads back to a table being expanded is refused with a log line naming the table.
    void FromCSON(CSON& cson) override;
    void ToCSON(CSON&) override {}

    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(DropTable, Drops)}; }
  };

  // Item id to count, walked in the order the ids first came.
  InsertionOrderedMap<int32_t> RewardBox;

  void AddItemToRewardBox(const std::string& ItemId, int32_t count);
  std::vector<RewardItem> GetItemList() const;
  // The wave mode's hook for each unit that dies; rewards are not counted in the battle.
  template <class Unit>
  static void AddRewardItemsToRewardBox(const Unit&) {}
};
