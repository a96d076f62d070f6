/*
 * Shows one item in a list entry and decides what answers a press: the entry's own button or the
 * item view inside it. SetUp wires the button, finds or makes the view, and then switches the two
 * opposite ways depending on the callbacks.
 */
#include "ui/widgets/CL_ItemInventoryPage_ItemListItem.h"

#include "core/math/CMath.h"
#include "ui/widgets/ItemEntryPress.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_ItemListItem);

void CL_ItemInventoryPage_ItemListItem::Awake() { Subscribe(); }

// Called from Awake and again from SetUp, so an entry filled before its Awake is wired too. The
// wiring gets the view through a function because the view may not be made yet.
void CL_ItemInventoryPage_ItemListItem::Subscribe() {
  if (!button) button = engine::Ref<IUI_Button>(gameObject()->GetComponent<CUI_UGUIButton>());
  wiring_.Subscribe(*this, button.Get(), [this] { return _itemView.Get(); });
}

void CL_ItemInventoryPage_ItemListItem::OnDestroy() {
  // The wiring holds a function that captures this entry, so it is released before the base class
  // cleans up.
  wiring_.Unsubscribe();
  CUI_ItemListItem::OnDestroy();
}

CItemView* CL_ItemInventoryPage_ItemListItem::ItemView() {
  // The copy constructor does not carry _itemView over, so a copied entry starts here with none
  // and has to search its children.
  if (_itemView) return _itemView.Get();
  engine::Transform* parent = ItemViewTrs.Get() ? ItemViewTrs.Get() : transform();
  // A copy of an item that had made its view brings that view along.
  for (int32_t i = 0; i < parent->childCount(); ++i)
    if (CItemView* found = parent->GetChild(i)->gameObject()->GetComponent<CItemView>()) {
      _itemView = engine::Ref<CItemView>(found);
      return found;
    }
  CItemView* prefab = ItemViewPrefab.Get();
  if (!prefab) return nullptr;
  CItemView* view = engine::Object::Instantiate(prefab, parent);
  if (!view) return nullptr;
  engine::Transform* t = view->transform();
  // Position, rotation and scale are reset so that the view sits squarely on its parent, whatever
  // the prefab had stored.
  t->localPosition({0, 0, 0});
  t->localRotation(engine::Quaternion::identity());
  t->localScale({1, 1, 1});
  view->UseSelfCanvas(false);
  view->gameObject()->SetActive(true);
  _itemView = engine::Ref<CItemView>(view);
  return view;
}

void CL_ItemInventoryPage_ItemListItem::SetUp(std::shared_ptr<CItemData> item, int32_t count, Callback pressed,
                                              Callback holdCallback, Callback holdEnd) {
  Subscribe();
  _itemData = std::move(item);
  CItemView* view = ItemView();
  if (!_itemData) {
    onPressedCallback = nullptr;
    onHoldCallback = nullptr;
    if (IUI_Button* b = button.Get()) b->SetEnable(false);
    if (view) view->gameObject()->SetActive(false);
    return;
  }
  onPressedCallback = std::move(pressed);
  onHoldCallback = std::move(holdCallback);
  onHoldEndCallback = std::move(holdEnd);
  // One callback is enough: with just holdEnd given, the entry's button is on and the view's own
  // button and tooltip are off.
  const bool answers = onPressedCallback || onHoldCallback || onHoldEndCallback;
  if (IUI_Button* b = button.Get()) b->SetEnable(answers);
  if (!view) return;
  // Brings back a view that an earlier fill without an item had hidden.
  view->gameObject()->SetActive(true);
  view->Set(_itemData);
  view->SetText(CMath::toCommaString(count));
  view->ShowTooltipOnHold(!answers);
  if (IUI_Button* own = view->Button.Get()) own->SetEnable(!answers);
}
