/*
 * Keeps a selected index into a list of strings and mirrors the matching string into a caption.
 * Showing builds a child object per option, and each item's toggle handler leads to OnSelectItem,
 * which stores the index and closes the list. Value changes go through one clamping setter, except
 * clearing, which resets the index directly.
 */
#include "engine/ui/Dropdown.h"

#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle* DropdownItem::toggle() const { return toggle_.Get(); }
Text* DropdownItem::text() const { return text_.Get(); }

// The item sits under the list, itself a child of the dropdown, so the search up the parents finds
// the owner.
void DropdownItem::OnCancel(BaseEventData&) {
  if (Dropdown* d = gameObject()->GetComponentInParent<Dropdown>()) d->CloseList();
}

void Dropdown::options(std::vector<std::string> o) {
  options_ = std::move(o);
  // Clamps the kept index to the new options without raising onValueChanged: index 4 with three
  // new options becomes 2.
  Set(value_, false);
  RefreshCaption();
}
void Dropdown::AddOptions(const std::vector<std::string>& o) {
  options_.insert(options_.end(), o.begin(), o.end());
  RefreshCaption();
}
void Dropdown::ClearOptions() {
  options_.clear();
  // Reset directly, so listeners are not told.
  value_ = 0;
  RefreshCaption();
}
void Dropdown::captionText(Text* t) {
  caption_ = t;
  RefreshCaption();
}
void Dropdown::Set(int32_t v, bool notify) {
  int32_t last = options_.empty() ? 0 : static_cast<int32_t>(options_.size()) - 1;
  v = v < 0 ? 0 : (v > last ? last : v);
  // The caption is refreshed even for an unchanged index, because the text at that index may have
  // been replaced.
  if (v == value_) {
    RefreshCaption();
    return;
  }
  value_ = v;
  RefreshCaption();
  if (notify) onValueChanged.Invoke(value_);
}
void Dropdown::RefreshCaption() {
  // The bound check covers an empty option list, where value_ is 0 and there is no element 0.
  if (Text* t = caption_.Get()) t->text(value_ < static_cast<int32_t>(options_.size()) ? options_[value_] : "");
}

void Dropdown::Show() {
  if (!IsInteractable() || expanded_) return;
  expanded_ = true;
  GameObject* list = GameObject::CreateUI(kListName, transform());
  list_ = list;
  itemToggles_.clear();
  auto* self = this;
  Ref<Dropdown> ref(self);
  const float itemHeight = 40.0f;
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* go = GameObject::CreateUI("Item " + std::to_string(i) + ": " + options_[i], list->transform());
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
      rt->sizeDelta({160.0f, itemHeight});
      // Item 0 sits at -40, item 2 at -120.
      rt->anchoredPosition({0.0f, -itemHeight * static_cast<float>(i + 1)});
    }
    auto* item = go->AddComponent<DropdownItem>();
    auto* toggle = go->AddComponent<Toggle>();
    auto* label = go->AddComponent<Text>();
    label->text(options_[i]);
    // Set before the handler below is added, so marking the current item cannot count as a choice.
    toggle->SetIsOnWithoutNotify(static_cast<int32_t>(i) == value_);
    item->toggle_ = toggle;
    item->text_ = label;
    Ref<Toggle> t(toggle);
    toggle->onValueChanged.Add([ref, t](bool) {
      if (Dropdown* d = ref.Get()) d->OnSelectItem(t.Get());
    });
    itemToggles_.emplace_back(toggle);
  }
}

void Dropdown::OnSelectItem(Toggle* toggle) {
  if (!toggle) return;
  // A tap on the item that is on switches it off: it goes back on, and the choice stands.
  if (!toggle->isOn()) toggle->isOn(true);
  // If switching the toggle back on raised its event, the nested call has already cleared
  // itemToggles_ and this loop finds nothing.
  for (size_t i = 0; i < itemToggles_.size(); ++i) {
    if (itemToggles_[i].Get() != toggle) continue;
    Set(static_cast<int32_t>(i), true);
    break;
  }
  CloseList();
}

void Dropdown::CloseList() {
  expanded_ = false;
  itemToggles_.clear();
  if (GameObject* list = list_.Get()) {
    // Renamed at once, so a list opened again in this frame is the only one found; it goes at the
    // end of the frame, so the handlers of the event that closed it still run.
    list->name(std::string(kListName) + " (closed)");
    Object::Destroy(list);
  }
  list_ = nullptr;
}

void Dropdown::Choose(int32_t index) {
  if (!expanded_) return;
  if (index >= 0 && static_cast<size_t>(index) < itemToggles_.size())
    if (Toggle* t = itemToggles_[static_cast<size_t>(index)].Get()) {
      // Flipping in either direction fires the handler that ends in OnSelectItem.
      t->isOn(!t->isOn());
      return;
    }
  CloseList();
  // An index outside the items is clamped by Set: 9 among three options selects 2.
  Set(index, true);
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (expanded_)
    Hide();
  else
    Show();
}

}  // namespace engine
