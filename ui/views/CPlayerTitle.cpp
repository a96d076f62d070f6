#include "ui/views/CPlayerTitle.h"

#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(CPlayerTitle);

namespace {
engine::Text* Label(const CPlayerTitle& title) {
  engine::Transform* named = title.transform()->Find("Name");
  return named ? named->gameObject()->GetComponent<engine::Text>() : title.GetComponent<engine::Text>();
}
}  // namespace

void CPlayerTitle::SetTitle(const std::string& titleId, const std::shared_ptr<CItemData>& itemData) {
  _titleId = titleId;
  std::string name = itemData ? itemData->m_name() : std::string();
  if (name.empty()) name = titleId;
  if (engine::Text* text = Label(*this)) {
    // A title name is the game's text, never markup.
    text->supportRichText(false);
    text->text(name);
  }
}

std::string CPlayerTitle::Shown() const {
  engine::Text* text = Label(*this);
  return text ? text->text() : std::string();
}
