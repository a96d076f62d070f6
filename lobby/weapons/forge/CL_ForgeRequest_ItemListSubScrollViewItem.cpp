/*
 * Passes a grid slot's model on to the card component on the same object. Pooled objects are given
 * new recipes as the list scrolls, so the tutorial name and the card are both set again with each
 * valid model.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItem.h"

#include "data/CRecipeData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListSubScrollViewItem);

CL_ForgeRequest_ItemListItem* CL_ForgeRequest_ItemListSubScrollViewItem::ItemListItem() const {
  // The card lives on the same object; a pooled copy finds its own.
  return gameObject() ? gameObject()->GetComponent<CL_ForgeRequest_ItemListItem>() : nullptr;
}

void CL_ForgeRequest_ItemListSubScrollViewItem::OnSetData(const std::shared_ptr<CL_ForgeRequest_ItemListSubScrollViewItemData>& model,
                                                          int32_t) {
  // Without a recipe the object keeps the name and the card contents it had before.
  if (!model || !model->Recipe) return;
  if (auto* ref = gameObject()->GetComponent<QvTutorialUGUIButtonRef>()) ref->ID = "ForgeRequestItemList_" + model->Recipe->m_id;
  if (CL_ForgeRequest_ItemListItem* card = ItemListItem()) card->SetUp(model->ItemList.Get(), model->Recipe, model->ShouldBeLocked);
}
