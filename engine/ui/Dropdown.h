#pragma once
// A choice among text options: a click opens or closes the list, choosing an option sets the
// value, closes the list and shows the option's text in the caption. While open, the list is a
// child object named "Dropdown List" holding one item per option, each with a toggle (on for the
// current value) and its option's text; choosing is switching an item's toggle.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Toggle;

// One entry of an open list; a cancel on it closes the list.
class DropdownItem : public MonoBehaviour, public ICancelHandler {
 public:
  Toggle* toggle() const;
  Text* text() const;
  void OnCancel(BaseEventData& eventData) override;

 private:
  friend class Dropdown;
  Ref<Toggle> toggle_;
  Ref<Text> text_;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  static constexpr const char* kListName = "Dropdown List";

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
  // Builds and shows the list (when interactable and not shown yet).
  virtual void Show();
  virtual void Hide() { CloseList(); }
  // Chooses an option of the open list as a tap on its item would.
  void Choose(int32_t index);
  // The open list, or null.
  GameObject* list() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData&) override { Show(); }
  void OnCancel(BaseEventData&) override { Hide(); }

  Event<int32_t> onValueChanged;

 protected:
  void OnDestroy() override { CloseList(); }

 private:
  friend class DropdownItem;
  void Set(int32_t v, bool notify);
  void RefreshCaption();
  // The list's own close, also after a choice; it does not go through Hide.
  void CloseList();
  void OnSelectItem(Toggle* toggle);
  std::vector<std::string> options_;
  int32_t value_ = 0;
  bool expanded_ = false;
  Ref<Text> caption_;
  Ref<GameObject> list_;
  std::vector<Ref<Toggle>> itemToggles_;
};

}  // namespace engine
