#pragma once
// The battle's drop box: the items each living unit carries, registered under the unit's id when
// it is spawned, and everything dropped so far, in the order of the kills. Part of the saved
// battle: the member numbers are its stored layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"

class CB_Manager_DropBox {
 public:
  struct DropsItem {
    std::string itemId;
    int32_t quantity = 0;
    std::string type;  // the item's kind
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(DropsItem, itemId).Number(1), CLIENT_FIELD(DropsItem, quantity).Number(2),
                        CLIENT_FIELD(DropsItem, type).Number(3)};
    }
  };
  struct UnitDrops {
    std::vector<DropsItem> items;
    int32_t unitObjId = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(UnitDrops, items).Number(1), CLIENT_FIELD(UnitDrops, unitObjId).Number(2)};
    }
  };
  struct State {
    std::vector<UnitDrops> unitDrops;
    std::vector<DropsItem> Dropped;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, unitDrops).Number(1), CLIENT_FIELD(State, Dropped).Number(2)};
    }
  };

  // The drops still carried by living units, in registration order.
  std::vector<UnitDrops> unitDrops;
  std::vector<DropsItem> Dropped;
  // Raised by ResumeState with the number of items dropped so far, for the battle menu's counter
  // (the logic tells the HUD; it never reaches into it).
  engine::Event<int32_t> OnDroppedCountRestored;

  virtual ~CB_Manager_DropBox() = default;

  void AddDrop(UnitDrops d) { unitDrops.push_back(std::move(d)); }
  void AddDrops(const std::vector<UnitDrops>& list) { unitDrops.insert(unitDrops.end(), list.begin(), list.end()); }
  // The first registration of the unit, taken out: its items join Dropped and are returned. None
  // when the unit carries nothing registered.
  std::optional<std::vector<DropsItem>> Drops(int32_t unitObjId);
  const std::vector<DropsItem>& GetDroppedItems() const { return Dropped; }

  // Copies of the two lists, so that the box may change while the state is written out.
  virtual State GetCurrentState() const { return State{unitDrops, Dropped}; }
  virtual void ResumeState(State state);
};
