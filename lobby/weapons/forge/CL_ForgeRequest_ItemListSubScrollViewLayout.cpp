/*
 * Looks up the card object in a grid slot, checking the index against the slot count before asking
 * the base layout.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewLayout.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListSubScrollViewLayout);

CL_ForgeRequest_ItemListSubScrollViewItem* CL_ForgeRequest_ItemListSubScrollViewLayout::GetItem(int32_t index) const {
  if (index < 0 || index >= SlotCount()) return nullptr;
  return TryGetViewItem(index);
}
