#pragma once
// A unit's limit-break level as a row of five gems, each worth two levels: levels 0 to 10 show in
// steps of half a gem.
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "ui/views/CLimitBreakView_Item.h"
#include "ui/widgets/CUI_ItemList.h"

class CLimitBreakView : public engine::Cloneable<CLimitBreakView, CUI_ItemList<CLimitBreakView_Item>> {
 public:
  static constexpr int32_t kGems = 5;

  static constexpr auto Fields() {
    using C = CLimitBreakView;
    return record::FieldList{CLIENT_FIELD(C, items), CLIENT_FIELD(C, PositioningMode), CLIENT_FIELD(C, RowDirection),
                      CLIENT_FIELD(C, RowItemCount), CLIENT_FIELD(C, ItemSize)};
  }

  void Set(int32_t level);
};
