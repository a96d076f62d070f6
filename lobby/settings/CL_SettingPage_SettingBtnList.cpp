/*
 * Lays out rows of buttons by growing a pool of items from the first one, stacking them downwards
 * and binding one entry to each. Both public set-ups run the same routine on their own items,
 * parent and gap, and share one icon cache made on first need. Items are not removed, so a list
 * that shrinks and grows again reuses them.
 */
#include "lobby/settings/CL_SettingPage_SettingBtnList.h"

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"

CLIENT_REGISTER_COMPONENT(CL_SettingPage_SettingBtnList);

void CL_SettingPage_SettingBtnList::Draw(std::vector<engine::Ref<CL_SettingPage_SettingBtnListItem>>& items,
                                         engine::Transform* content, const std::vector<SettingBtn>& entries,
                                         float spacing) {
  // Item 0 is the pattern for the copies and the origin of the stack, so without it nothing can be
  // drawn.
  if (items.empty() || !items.front()) return;
  while (items.size() < entries.size()) {
    engine::Transform* parent = content ? content : items.front()->transform()->parent();
    engine::GameObject* made = engine::Object::Instantiate(items.front()->gameObject(), parent);
    auto* item = made ? made->GetComponent<CL_SettingPage_SettingBtnListItem>() : nullptr;
    // A failed copy does not lengthen the pool, so going on would loop forever; entries beyond the
    // pool stay undrawn.
    if (!item) break;
    items.emplace_back(item);
  }
  // Each item stands one item's height and the gap below the one before.
  if (auto* first = dynamic_cast<engine::RectTransform*>(items.front()->transform())) {
    const engine::Vector2 origin = first->anchoredPosition();
    // With a height of 100 and a gap of 20 the step is 120, so item 2 stands 240 below item 0.
    const float step = first->sizeDelta().y + spacing;
    for (size_t i = 1; i < items.size(); ++i)
      if (CL_SettingPage_SettingBtnListItem* item = items[i].Get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(item->transform()))
          rect->anchoredPosition({origin.x, origin.y - step * static_cast<float>(i)});
  }
  for (size_t i = entries.size(); i < items.size(); ++i)
    if (CL_SettingPage_SettingBtnListItem* item = items[i].Get()) item->gameObject()->SetActive(false);
  for (size_t i = 0; i < entries.size() && i < items.size(); ++i)
    if (CL_SettingPage_SettingBtnListItem* item = items[i].Get()) {
      // An entry without an icon keeps the template's picture.
      std::shared_ptr<const engine::Sprite> icon;
      if (!entries[i].iconID.empty()) {
        if (!icons_) icons_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
        icon = icons_->GetSprite(entries[i].iconID);
      }
      item->SetUp(entries[i], icon);
      item->gameObject()->SetActive(true);
    }
}

void CL_SettingPage_SettingBtnList::MainSetup(const std::vector<SettingBtn>& entries) {
  Draw(MainButtonList, MainContent.Get(), entries, MainSpacing);
}

void CL_SettingPage_SettingBtnList::Setup(const std::vector<SettingBtn>& entries) {
  Draw(SubButtonList, SubContent.Get(), entries, SubSpacing);
}
