#pragma once
// The pages of a paged view as a row of dot buttons with a marker on the current page. Dots are
// cloned from the first as the page count grows, laid out left, right or centred, and a tapped
// dot reports its page.
#include <cstdint>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CUI_PageIndicator : public engine::MonoBehaviour {
 public:
  enum class Align : int32_t { Right = 0, Left = 1, Middle = 2 };

  engine::Ref<engine::Transform> Dot;
  std::vector<engine::Ref<CUI_UGUIButton>> PageIndex;
  engine::Event<int32_t> OnPressed;
  float Width = 0.0f;
  Align _Align = Align::Right;
  bool Animated = false;
  bool ShowDotAtTop = false;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_PageIndicator, Dot), CLIENT_FIELD(CUI_PageIndicator, PageIndex),
                             CLIENT_FIELD(CUI_PageIndicator, Width), CLIENT_FIELD(CUI_PageIndicator, Animated),
                             CLIENT_FIELD(CUI_PageIndicator, ShowDotAtTop), CLIENT_FIELD(CUI_PageIndicator, _Align)};
  }

  int32_t PageCount() const { return _PageCount; }
  // -1 when there are no pages.
  int32_t Current() const { return _Current; }
  void Set(int32_t current, int32_t count);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Listen(CUI_UGUIButton* button, int32_t index);

  int32_t _PageCount = 1;
  int32_t _Current = 0;
};
CLIENT_ENUM(CUI_PageIndicator::Align, Right, Left, Middle);
