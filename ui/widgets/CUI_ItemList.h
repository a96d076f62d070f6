#pragma once
// A short item list that also places its shown items: one after the other by each item's own size,
// in a grid of fixed cells, or not at all; and sizes its scroll content to them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/object/RectTransform.h"
#include "ui/widgets/CUI_ItemListBasic.h"

struct CUI_ItemListEnums {
  enum class EPositioningMode : int32_t { ItemDefine = 0, ListDefine = 1, StaticItemPosition = 2 };
  enum class EDirection : int32_t { Horizontal = 0, Vertical = 1 };
};
CLIENT_ENUM(CUI_ItemListEnums::EPositioningMode, ItemDefine, ListDefine, StaticItemPosition);
CLIENT_ENUM(CUI_ItemListEnums::EDirection, Horizontal, Vertical);

template <class T>
class CUI_ItemList : public CUI_ItemListBasic<T> {
 public:
  using EPositioningMode = CUI_ItemListEnums::EPositioningMode;
  using EDirection = CUI_ItemListEnums::EDirection;

  engine::Vector2 ScrollRectSizeoffset;
  EPositioningMode PositioningMode = EPositioningMode::ItemDefine;
  EDirection RowDirection = EDirection::Horizontal;
  // Items per line of the grid; below 1, a single line.
  int32_t RowItemCount = -1;
  // The grid's cell step; a negative component steps left or down.
  engine::Vector2 ItemSize{100.0f, 100.0f};

  // The grid cell of list index i.
  static engine::Vector2 Cell(int32_t i, int32_t n, EDirection d) {
    if (n < 1) return d == EDirection::Horizontal ? engine::Vector2(static_cast<float>(i), 0.0f) : engine::Vector2(0.0f, static_cast<float>(i));
    return d == EDirection::Horizontal ? engine::Vector2(static_cast<float>(i % n), static_cast<float>(i / n))
                                       : engine::Vector2(static_cast<float>(i / n), static_cast<float>(i % n));
  }

  // Places the first ItemCount items from the first item's place and sizes the scroll content.
  void ResetPosition(bool animate) {
    if (PositioningMode == EPositioningMode::StaticItemPosition || this->items.empty() || !this->items.front()) return;
    const engine::Vector3 o = this->items.front()->transform()->localPosition();
    const int32_t count = std::min<int32_t>(this->ItemCount(), static_cast<int32_t>(this->items.size()));
    engine::ScrollRect* scroll = this->ScrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (PositioningMode == EPositioningMode::ListDefine) {
      for (int32_t i = 0; i < count; ++i) {
        const engine::Vector2 c = Cell(i, RowItemCount, RowDirection);
        if (T* item = this->items[static_cast<size_t>(i)].Get())
          item->SetPosition(o + engine::Vector3(ItemSize.x * c.x, ItemSize.y * c.y, 0.0f), animate);
      }
      if (content) {
        const float lines = static_cast<float>((count - 1) / std::max(RowItemCount, 1));
        engine::Vector2 sd = content->sizeDelta();
        if (RowDirection == EDirection::Vertical)
          sd.x = ScrollRectSizeoffset.x + std::fabs(ItemSize.x * lines);
        else
          sd.y = ScrollRectSizeoffset.y + std::fabs(ItemSize.y * lines);
        content->sizeDelta(sd);
      }
      return;
    }
    engine::Vector3 offset;
    for (int32_t i = 0; i < count; ++i) {
      T* item = this->items[static_cast<size_t>(i)].Get();
      if (!item) continue;
      item->SetPosition(o + offset, animate);
      offset = offset + item->Size();
    }
    if (content && scroll) {
      engine::Vector2 sd = content->sizeDelta();
      sd.x = scroll->horizontal() ? std::fabs(offset.x + ScrollRectSizeoffset.x) : std::fabs(sd.x);
      sd.y = scroll->vertical() ? std::fabs(offset.y + ScrollRectSizeoffset.y) : std::fabs(sd.y);
      content->sizeDelta(sd);
    }
  }
};
