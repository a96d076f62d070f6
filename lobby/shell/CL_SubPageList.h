#pragma once
// The row of sub-page buttons of a hub page (arena, social, team, shop, forge): filled from the
// page's items, cloning the first button as needed, and slid in and out one after another.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CL_SubPageList_SubPageButton.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_VerticalLayoutGroup.h"

class CL_SubPageList : public engine::MonoBehaviour {
 public:
  using PageItem = CL_SubPageList_SubPageButton::PageItem;
  static constexpr float kSlideSeconds = 0.4f;
  static constexpr float kSlideStagger = 0.1f;

  engine::Ref<engine::Transform> parentTransform;
  std::vector<engine::Ref<CL_SubPageList_SubPageButton>> ButtonList;
  engine::Ref<CUI_VerticalLayoutGroup> layoutGroup;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Transform> on;
  engine::Ref<engine::Transform> off;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_SubPageList, parentTransform), CLIENT_FIELD(CL_SubPageList, ButtonList),
                      CLIENT_FIELD(CL_SubPageList, layoutGroup),     CLIENT_FIELD(CL_SubPageList, Transition),
                      CLIENT_FIELD(CL_SubPageList, on),              CLIENT_FIELD(CL_SubPageList, off)};
  }

  // The spacing of the list for an item count; none leaves the spacing as it is.
  static std::optional<float> SpacingFor(size_t count);

  void Setup(const std::vector<PageItem>& items);
  void Show(bool show, bool animated);
};
