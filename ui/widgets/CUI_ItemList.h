#pragma once
// A list of item views cloned from its first item that also places its shown items: in
// positioning mode 1 it lays them out in rows (or columns) by each item's size, a given number per
// row; in mode 2 it leaves their positions to the page.
#include <cstdint>

#include "engine/base/Math.h"
#include "ui/widgets/CUI_ItemListBasic.h"

template <class T>
class CUI_ItemList : public CUI_ItemListBasic<T> {
 public:
  enum class EPositioning : int32_t { Layout = 1, Manual = 2 };

  EPositioning positioning = EPositioning::Layout;
  // Items per row (per column when vertical); 0 or less puts every item in one row.
  int32_t itemsPerRow = 0;
  // Rows run from the top down and items from left to right; vertical swaps the two.
  bool vertical = false;

  // Places the shown items one after the other, optionally gliding there.
  void ResetPosition(bool animated) {
    if (positioning != EPositioning::Layout) return;
    int32_t index = 0;
    engine::Vector3 cursor;
    float rowExtent = 0.0f;
    for (auto& ref : this->items) {
      T* item = ref.Get();
      if (!item || !item->Active()) continue;
      if (itemsPerRow > 0 && index > 0 && index % itemsPerRow == 0) {
        // Next row (or column): back to its start, one row's extent further on.
        if (vertical) {
          cursor = {cursor.x + rowExtent, 0.0f, 0.0f};
        } else {
          cursor = {0.0f, cursor.y - rowExtent, 0.0f};
        }
        rowExtent = 0.0f;
      }
      item->SetPosition(cursor, animated);
      const engine::Vector3 size = item->Size();
      if (vertical) {
        cursor.y -= size.y;
        rowExtent = rowExtent > size.x ? rowExtent : size.x;
      } else {
        cursor.x += size.x;
        rowExtent = rowExtent > size.y ? rowExtent : size.y;
      }
      ++index;
    }
  }
};
