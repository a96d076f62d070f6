#pragma once
// One item of the news panel's list: its optional header label, its text and whether it is the
// selected one; a press opens its page. Items stand one under the other from the list's top.
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CL_NewsPage_NewsModel.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CL_NewsPage_NewsItem : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> _background;
  engine::Ref<engine::GameObject> _header;
  engine::Ref<engine::Text> _headerText;
  engine::Ref<engine::Text> _contentText;
  engine::Ref<CUI_UGUIButton> _button;
  engine::Color _activeColor{1.0f, 0.85f, 0.55f, 1.0f};
  engine::Color _inactiveColor{1.0f, 1.0f, 1.0f, 1.0f};
  // The distance from one item's top to the next one's.
  float _step = 120.0f;

  static constexpr auto Fields() {
    using T = CL_NewsPage_NewsItem;
    return record::FieldList{CLIENT_FIELD(T, _background),  CLIENT_FIELD(T, _header),      CLIENT_FIELD(T, _headerText),
                             CLIENT_FIELD(T, _contentText), CLIENT_FIELD(T, _button),      CLIENT_FIELD(T, _activeColor),
                             CLIENT_FIELD(T, _inactiveColor), CLIENT_FIELD(T, _step)};
  }

  // Shows the item at its place in the list.
  void SetData(const CL_NewsPage_NewsModel& model, int32_t index);
  int32_t Index() const { return _id; }
  bool Active() const { return _active; }

 private:
  int32_t _id = 0;
  bool _active = false;
};
