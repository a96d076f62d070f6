/*
 * Fills one row of the news list from its model and places it by its index; references left unset
 * are skipped.
 */
#include "lobby/pages/CL_NewsPage_NewsItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"

CLIENT_REGISTER_COMPONENT(CL_NewsPage_NewsItem);

void CL_NewsPage_NewsItem::SetData(const CL_NewsPage_NewsModel& model, int32_t index) {
  _id = index;
  _active = model.Selected;
  const bool hasHeader = !model.HeaderText.empty();
  if (_header) _header->SetActive(hasHeader);
  if (_headerText) _headerText->text(model.HeaderText);
  if (_contentText) _contentText->text(model.ContentText);
  if (_background) _background->color(_active ? _activeColor : _inactiveColor);
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    const engine::Vector2 at = rect->anchoredPosition();
    // Only y is set, downwards from the top: with the default step of 120, index 2 lands at y =
    // -240.
    rect->anchoredPosition({at.x, -_step * static_cast<float>(index)});
  }
}
