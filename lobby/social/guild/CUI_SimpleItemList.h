#pragma once
// A short row of items with their counts, in a fixed set of item views (a guild's creation and
// rename costs): each view shows one entry, the views past the entries are hidden, and entries
// past the views are not shown.
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/social/guild/CL_GuildPage_GuildLobby.h"

class CItemView;

class CUI_SimpleItemList : public engine::Cloneable<CUI_SimpleItemList, engine::MonoBehaviour> {
 public:
  std::vector<engine::Ref<CItemView>> _itemViews;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUI_SimpleItemList, _itemViews)}; }

  void SetData(const std::vector<CL_GuildPage_GuildLobby::ItemData>& items);
};
