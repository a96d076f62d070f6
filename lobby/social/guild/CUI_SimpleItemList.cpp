#include "lobby/social/guild/CUI_SimpleItemList.h"

#include <string>

#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "ui/views/CItemView.h"

CLIENT_REGISTER_COMPONENT(CUI_SimpleItemList);

void CUI_SimpleItemList::SetData(const std::vector<CL_GuildPage_GuildLobby::ItemData>& items) {
  for (size_t i = 0; i < _itemViews.size(); ++i) {
    CItemView* view = _itemViews[i].Get();
    if (!view) continue;
    const bool shown = i < items.size();
    view->gameObject()->SetActive(shown);
    if (!shown) continue;
    view->Set(CDatabase::Item().GetData(items[i].ItemId));
    view->SetText(std::to_string(items[i].Count));
  }
}
