#include "engine/ui/Dropdown.h"

#include "engine/ui/Text.h"

namespace engine {

void Dropdown::options(std::vector<std::string> o) {
  options_ = std::move(o);
  Set(value_, false);
  RefreshCaption();
}
void Dropdown::AddOptions(const std::vector<std::string>& o) {
  options_.insert(options_.end(), o.begin(), o.end());
  RefreshCaption();
}
void Dropdown::ClearOptions() {
  options_.clear();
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
  if (v == value_) {
    RefreshCaption();
    return;
  }
  value_ = v;
  RefreshCaption();
  if (notify) onValueChanged.Invoke(value_);
}
void Dropdown::RefreshCaption() {
  if (Text* t = caption_.Get()) t->text(value_ < static_cast<int32_t>(options_.size()) ? options_[value_] : "");
}
void Dropdown::Show() {
  if (IsInteractable()) expanded_ = true;
}
void Dropdown::Choose(int32_t index) {
  if (!expanded_) return;
  expanded_ = false;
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
