#pragma once
// A choice among text options: a click opens or closes the list, choosing an option sets the
// value, closes the list and shows the option's text in the caption.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  const std::vector<std::string>& options() const { return options_; }
  void options(std::vector<std::string> o);
  void AddOptions(const std::vector<std::string>& o);
  void ClearOptions();
  int32_t value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void value(int32_t v) { Set(v, true); }
  void SetValueWithoutNotify(int32_t v) { Set(v, false); }
  Text* captionText() const { return caption_.Get(); }
  void captionText(Text* t);
  bool IsExpanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }
  // Chooses an option of the open list.
  void Choose(int32_t index);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData&) override { Show(); }

  Event<int32_t> onValueChanged;

 private:
  void Set(int32_t v, bool notify);
  void RefreshCaption();
  std::vector<std::string> options_;
  int32_t value_ = 0;
  bool expanded_ = false;
  Ref<Text> caption_;
};

}  // namespace engine
