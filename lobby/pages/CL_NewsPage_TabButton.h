#pragma once
// One tab button of the news panel: the tab's title, its bubble while the tab changed since the
// player last looked, and its active or inactive face; a press selects its tab.
#include <string>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIButton.h"

class CL_NewsPage_TabButton : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> _bubble;
  engine::Ref<engine::Image> _background;
  engine::Ref<engine::Text> _text;
  engine::Ref<CUI_UGUIButton> _button;
  engine::Color _activeTextColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Color _inactiveTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color _activeBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color _inactiveBackgroundColor{0.3f, 0.3f, 0.4f, 1.0f};

  static constexpr auto Fields() {
    using T = CL_NewsPage_TabButton;
    return record::FieldList{CLIENT_FIELD(T, _bubble),          CLIENT_FIELD(T, _background),
                             CLIENT_FIELD(T, _text),            CLIENT_FIELD(T, _button),
                             CLIENT_FIELD(T, _activeTextColor), CLIENT_FIELD(T, _inactiveTextColor),
                             CLIENT_FIELD(T, _activeBackgroundColor), CLIENT_FIELD(T, _inactiveBackgroundColor)};
  }

  // Shows a tab: its title (none hides the button), its bubble and whether it is the one on display.
  void Setup(const std::string& id, const std::string& title, bool showBubble, bool active);
  const std::string& Id() const { return _id; }
  bool ShowBubble() const { return _bubble && _bubble->activeSelf(); }
  std::string Title() const { return _text ? _text->text() : std::string(); }

 private:
  std::string _id;
};
