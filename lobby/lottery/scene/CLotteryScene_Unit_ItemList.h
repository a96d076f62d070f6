#pragma once
// The unit results of a draw: one item per unit drawn, in draw order, in a grid of at most
// maxRow rows whose columns move closer together the more of them there are. A new unit shows
// its new mark; a unit already owned shows the break level it reached.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
class RectTransform;
}  // namespace engine

class CLotteryScene_Unit_ItemListItem : public engine::MonoBehaviour {
 public:
  struct CUI_ItemListItemData {
    std::string unitId;
    bool isNew = false;
    int32_t fromBreakLevel = 1;
    int32_t toBreakLevel = 0;
    int32_t maxBreakItem = 0;
    std::function<void(const std::string&)> unitThumbBtn_OnPressed;
  };

  void SetUp(CUI_ItemListItemData data);
  // Grows the item in after the delay, in seconds of game time.
  void PlayAnimation(float delay);
  const CUI_ItemListItemData& Data() const { return _data; }
  // The break level the item shows ("" for a new unit or before its level shows).
  std::string ShownBreakLevel() const;

  engine::Ref<engine::Text> Name;
  engine::Ref<engine::GameObject> NewObject;
  engine::Ref<engine::Text> BreakLevel;

 private:
  void BindViews();
  engine::IEnumerator Anim(float delay);
  CUI_ItemListItemData _data;
};

class CLotteryScene_Unit_ItemList : public engine::MonoBehaviour {
 public:
  struct Layout {
    int32_t columns = 0;
    engine::Vector2 size;
    engine::Vector2 spacing;
  };
  // The columns, the list's size and the spacing between columns for n items.
  static Layout ComputeLayout(int32_t n, engine::Vector2 cell, int32_t maxRow, int32_t columnCountWithZeroSpacing,
                              float columnSpacingPerDistanceFromZero);

  float cellWidth = 180.0f;
  float cellHeight = 200.0f;
  int32_t maxRow = 2;
  int32_t columnCountWithZeroSpacing = 5;
  float columnSpacingPerDistanceFromZero = 15.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLotteryScene_Unit_ItemList, cellWidth), CLIENT_FIELD(CLotteryScene_Unit_ItemList, cellHeight),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, maxRow),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, columnCountWithZeroSpacing),
                             CLIENT_FIELD(CLotteryScene_Unit_ItemList, columnSpacingPerDistanceFromZero)};
  }

  // Makes the list hold exactly one hidden item per entry, the first item serving as template.
  void SetItems(std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries);
  // Sizes the list and places its items in the grid.
  void RecalculateLayout();
  const std::vector<engine::Ref<CLotteryScene_Unit_ItemListItem>>& Items() const { return items_; }
  int32_t ItemCount() const { return count_; }


 private:
  void Collect();
  std::vector<engine::Ref<CLotteryScene_Unit_ItemListItem>> items_;
  int32_t count_ = 0;
};
