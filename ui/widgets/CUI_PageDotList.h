#pragma once
// The row of page dots under a paged view: one empty dot per page and one filled dot that sits on
// the current page's dot.
#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CUI_PageDotList : public engine::Cloneable<CUI_PageDotList, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::GameObject> DotEmptyPrefab;
  engine::Ref<engine::GameObject> DotFilledPrefab;
  std::vector<engine::Ref<engine::GameObject>> DotEmptyList;
  engine::Ref<engine::GameObject> _DotFilled;
  int32_t currentPage = -1;

  static constexpr auto Fields() {
    using C = CUI_PageDotList;
    return record::FieldList{CLIENT_FIELD(C, DotEmptyPrefab), CLIENT_FIELD(C, DotFilledPrefab), CLIENT_FIELD(C, DotEmptyList),
                      CLIENT_FIELD(C, _DotFilled)};
  }

  // One dot per page; a negative count is refused (logged).
  void SetList(int32_t pageCount);
  // Moves the filled dot to the page, clamped to the dots there are; refused (logged) without dots.
  void SetPage(int32_t page);
  int32_t getCurrentPage() const { return currentPage; }
  // The filled dot, made from its template under the list on first use.
  engine::GameObject* DotFilled();
};
