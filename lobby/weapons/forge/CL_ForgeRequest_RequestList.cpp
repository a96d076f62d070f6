/*
 * Keeps one row object per forge slot, plus a locked row while another slot can be added, and
 * passes the rows' presses to the page. Prepare comes first: it stores the page, makes the locked
 * row and notes the running requests. After that SetRequestList can be called at will to match
 * rows, requests, positions and scroll height to the player's forge. Buying a slot runs through
 * the store and a price box, and ends by turning the locked row into an ordinary one.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_RequestList.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItem.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_RequestList);

namespace {
using PForge = CPlayerInfo::CForge;
constexpr const char* kTemplateRow = "Row";

// Null while there is no player; callers test for it.
PForge* TheForge() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->Forge().get() : nullptr;
}

void ResetTransform(engine::Transform* t) {
  t->localPosition(engine::Vector3(0, 0, 0));
  t->localScale(engine::Vector3(1, 1, 1));
  t->localRotation(engine::Quaternion::identity());
}

// The id ends in the slot's index, so the first slot's button is "ForgeRequestListItem_0".
void NameStartButton(CL_ForgeRequest_RequestListItem* row, int32_t index) {
  CUI_UGUIButton* button = row ? row->ForgeRequestButton() : nullptr;
  if (!button) return;
  // The tutorial points at a slot by its place in the list.
  if (auto* ref = QvTutorialCUIUGUIButtonRef::On(button)) ref->ID = "ForgeRequestListItem_" + std::to_string(index);
}
}  // namespace

void CL_ForgeRequest_RequestList::Awake() { Bind(); }

// Runs its body once, as a second pass would add a second press handler to the collect-all button.
// Awake, Prepare and SetRequestList all call it, so whichever comes first does the work.
void CL_ForgeRequest_RequestList::Bind() {
  if (bound_) return;
  bound_ = true;
  // The list scrolls inside its own rectangle; the rows' parent is its content.
  if (!ScrollView)
    if (engine::Transform* parent = transform()->parent()) {
      auto* scroll = parent->gameObject()->GetComponent<engine::ScrollRect>();
      if (!scroll) scroll = parent->gameObject()->AddComponent<engine::ScrollRect>();
      // This object is the scrolled content, so the height SetRequestList gives it sets how far
      // the list scrolls.
      scroll->content(dynamic_cast<engine::RectTransform*>(transform()));
      scroll->horizontal(false);
      ScrollView = engine::Ref<engine::ScrollRect>(scroll);
    }
  if (CUI_UGUIButton* collect = collectAllButton.Get()) {
    // The handler holds a reference that is tested at each press, not a bare pointer to the list.
    engine::Ref<CL_ForgeRequest_RequestList> self(this);
    collect->OnPressed.Add([self](IUI_Button*) {
      if (CL_ForgeRequest_RequestList* list = self.Get()) list->RedeemAllForgeRequests();
    });
  }
  // The template row stays out of sight: every row is a fresh copy of it.
  if (engine::Transform* t = transform()->Find(kTemplateRow)) t->gameObject()->SetActive(false);
}

CL_ForgeRequest* CL_ForgeRequest_RequestList::Page() const { return _ForgeRequest.Get(); }
CL_ForgeRequest_RequestListItem* CL_ForgeRequest_RequestList::LockedItem() const { return _lockedItem.Get(); }

// The template is inactive, so the copy is switched on here. Null when the template is missing or
// the copy fails; callers then go on without the row.
CL_ForgeRequest_RequestListItem* CL_ForgeRequest_RequestList::CopyTemplateRow() {
  engine::Transform* model = transform()->Find(kTemplateRow);
  if (!model) return nullptr;
  engine::GameObject* copy = engine::Object::Instantiate(model->gameObject(), model->parent());
  if (!copy) return nullptr;
  ResetTransform(copy->transform());
  copy->SetActive(true);
  auto* row = copy->GetComponent<CL_ForgeRequest_RequestListItem>();
  if (!row) row = copy->AddComponent<CL_ForgeRequest_RequestListItem>();
  row->Bind();
  return row;
}

// A coroutine form of Prepare that finishes without waiting for a frame.
engine::IEnumerator CL_ForgeRequest_RequestList::SetUp(CL_ForgeRequest* page) {
  Prepare(page);
  co_return;
}

void CL_ForgeRequest_RequestList::Prepare(CL_ForgeRequest* page) {
  Bind();
  prepared_ = true;
  _forgeSlotProductId = CL_ForgeRequest_ItemList::ForgeSettingText("ForgeSlotProductId", "service_ForgeSlotStore");
  _ForgeRequest = engine::Ref<CL_ForgeRequest>(page);
  PForge* forge = TheForge();
  // The test for an existing locked row keeps a second Prepare from adding another.
  if (!_lockedItem && forge && forge->AddableForgeSlot() > 0)
    if (CL_ForgeRequest_RequestListItem* locked = CopyTemplateRow()) {
      locked->gameObject()->name("LockedRow");
      // Index -1 marks a row that stands for no slot; the last argument gives it its locked face.
      locked->SetUp(-1, this, nullptr, false, true);
      _lockedItem = engine::Ref<CL_ForgeRequest_RequestListItem>(locked);
    }
  // Requests already running when the page opens never play the cover.
  _nonNewForgeRequestIds.clear();
  if (forge)
    for (const auto& r : forge->GetAllForgeRequest())
      if (r) _nonNewForgeRequestIds.push_back(r->ForgeRequestId());
  // Comes last: the rows need the page, the locked row must exist to be placed, and the ids must
  // be noted or every running request would count as new.
  SetRequestList();
}

void CL_ForgeRequest_RequestList::Show(bool show, bool animated) {
  engine::Transform* parent = transform()->parent();
  if (show) {
    // The parent is switched on before the rows are refreshed and their clip starts, since nothing
    // under an inactive parent is shown.
    if (parent) parent->gameObject()->SetActive(true);
    SetRequestList();
  }
  clip_.Show(*this, animator, show, animated);
  // The frame around the rows goes with them; while the rows' hide plays it stays.
  if (parent && !show && !gameObject()->activeSelf()) parent->gameObject()->SetActive(false);
  if (CUI_UGUIButton* collect = collectAllButton.Get()) collect->gameObject()->SetActive(show);
}

// Brings the rows in line with the player's forge. Rows are only added and then reused, so
// repeated calls make no new objects while the slot count stands still. Request i goes to row i,
// and the slots after the last request are set up empty.
void CL_ForgeRequest_RequestList::SetRequestList() {
  Bind();
  PForge* forge = TheForge();
  if (!forge) return;
  const int32_t slots = forge->MaxForgeRequest();
  const auto requests = forge->GetAllForgeRequest();
  if (engine::Text* t = forgeNumber.Get())
    t->text(CLocalizationManager::GetString(std::vector<std::string>{"Forge", "Forging"}) + ": " + std::to_string(requests.size()) + "/" +
            std::to_string(slots));
  while (static_cast<int32_t>(Requests.size()) < slots) {
    CL_ForgeRequest_RequestListItem* row = CopyTemplateRow();
    // Without a template no row can be made, and the loop would never end.
    if (!row) break;
    // The size before the append is the new row's index: the first is "Row0".
    row->gameObject()->name("Row" + std::to_string(Requests.size()));
    // New rows stand before the locked row, which stays last among the rows' objects.
    if (engine::Transform* parent = row->transform()->parent())
      row->transform()->SetSiblingIndex(std::max<int32_t>(0, static_cast<int32_t>(parent->childCount()) - 2));
    NameStartButton(row, static_cast<int32_t>(Requests.size()));
    Requests.emplace_back(row);
  }
  engine::Transform* model = transform()->Find(kTemplateRow);
  auto* modelRect = model ? dynamic_cast<engine::RectTransform*>(model) : nullptr;
  // Rows are laid out downwards from the template's own position, one ITEM_HEIGHT apart.
  const engine::Vector2 origin = modelRect ? modelRect->anchoredPosition() : engine::Vector2(0.0f, 0.0f);
  int32_t placed = 0;
  for (int32_t i = 0; i < slots && i < static_cast<int32_t>(Requests.size()); ++i) {
    CL_ForgeRequest_RequestListItem* row = Requests[static_cast<size_t>(i)].Get();
    if (!row) continue;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(row->transform()))
      rect->anchoredPosition(engine::Vector2(origin.x, origin.y - ITEM_HEIGHT * static_cast<float>(i)));
    placed = i + 1;
    if (i < static_cast<int32_t>(requests.size()) && requests[static_cast<size_t>(i)]) {
      const std::string id = requests[static_cast<size_t>(i)]->ForgeRequestId();
      const bool isNew = std::find(_nonNewForgeRequestIds.begin(), _nonNewForgeRequestIds.end(), id) == _nonNewForgeRequestIds.end();
      // Noted at once, so the next refresh finds the id and the cover plays only once for it.
      if (isNew) _nonNewForgeRequestIds.push_back(id);
      row->SetUp(i, this, requests[static_cast<size_t>(i)], isNew, false);
    } else {
      row->SetUp(i, this, nullptr, false, false);
    }
  }
  CL_ForgeRequest_RequestListItem* locked = _lockedItem.Get();
  // The locked row takes the place after the last row: with three rows it stands three heights
  // below the first.
  if (locked)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(locked->transform()))
      rect->anchoredPosition(engine::Vector2(origin.x, origin.y - ITEM_HEIGHT * static_cast<float>(placed)));
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    const engine::Vector2 size = rect->sizeDelta();
    // Three slots and a locked row make four row heights, plus 50 of room at the end.
    rect->sizeDelta(engine::Vector2(size.x, ITEM_HEIGHT * static_cast<float>(slots + (locked ? 1 : 0)) + 50.0f));
  }
  // The flag is raised when a bought slot brings in a new locked row; the lobby manager runs the
  // scroll.
  if (_shouldScrollToBottom)
    if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(TryScrollToBottom());
}

engine::IEnumerator CL_ForgeRequest_RequestList::TryScrollToBottom() {
  engine::Ref<CL_ForgeRequest_RequestList> self(this);
  // Two frames pass before the scroll position is read. The list may be gone by then, hence the
  // reference taken above and tested after.
  co_yield nullptr;
  co_yield nullptr;
  CL_ForgeRequest_RequestList* list = self.Get();
  if (!list) co_return;
  if (engine::ScrollRect* scroll = list->ScrollView.Get()) {
    engine::Ref<engine::ScrollRect> ref(scroll);
    const engine::Vector2 from = scroll->normalizedPosition();
    // Vertical position 0 is the bottom; the slide there takes half a second and leaves the
    // horizontal position alone.
    auto tween = engine::TweenManager::To<float>(
        [from] { return from.y; },
        [ref, from](const float& y) {
          if (engine::ScrollRect* s = ref.Get()) s->normalizedPosition(engine::Vector2(from.x, y));
        },
        0.0f, 0.5f);
    tween->SetTarget(scroll->gameObject());
  }
  // Lowered even when there is no scroll view, so later refreshes leave the player's scroll
  // position alone.
  list->_shouldScrollToBottom = false;
}

// Like the redeem and boost calls below, it is dropped while the page is busy, so a press cannot
// start a second action over a running one.
void CL_ForgeRequest_RequestList::AddForgeRequest(CL_ForgeRequest_RequestListItem* row) {
  CL_ForgeRequest* page = _ForgeRequest.Get();
  if (!page || !row || page->Busy()) return;
  page->AddForgeRequest(row->Index());
}

void CL_ForgeRequest_RequestList::RedeemForgeRequest(CL_ForgeRequest_RequestListItem* row) {
  CL_ForgeRequest* page = _ForgeRequest.Get();
  if (!page || !row || !row->ForgeRequest() || page->Busy()) return;
  page->RedeemForgeRequest(row->ForgeRequest());
}

void CL_ForgeRequest_RequestList::RedeemForgeRequestList(const std::vector<CL_ForgeRequest_RequestListItem*>& rows) {
  CL_ForgeRequest* page = _ForgeRequest.Get();
  if (!page || page->Busy()) return;
  std::vector<std::shared_ptr<PForge::ForgeRequest>> requests;
  // Rows without a request are left out, and the page is not called for an empty list.
  for (auto* row : rows)
    if (row && row->ForgeRequest()) requests.push_back(row->ForgeRequest());
  if (!requests.empty()) page->RedeemForgeRequestList(requests);
}

// Gathers the finished rows into one call to the page instead of one call per row. The locked row
// is not in Requests and so never takes part.
void CL_ForgeRequest_RequestList::RedeemAllForgeRequests() {
  std::vector<CL_ForgeRequest_RequestListItem*> rows;
  for (const auto& ref : Requests)
    if (CL_ForgeRequest_RequestListItem* row = ref.Get(); row && row->CanRedeem()) rows.push_back(row);
  RedeemForgeRequestList(rows);
}

bool CL_ForgeRequest_RequestList::CanRedeemAny() const {
  for (const auto& ref : Requests)
    if (CL_ForgeRequest_RequestListItem* row = ref.Get(); row && row->CanRedeem()) return true;
  return false;
}

void CL_ForgeRequest_RequestList::BoostForgeRequest(CL_ForgeRequest_RequestListItem* row) {
  CL_ForgeRequest* page = _ForgeRequest.Get();
  if (!page || !row || !row->ForgeRequest() || page->Busy()) return;
  page->BoostForgeRequest(row->ForgeRequest());
}

void CL_ForgeRequest_RequestList::Update() {
  // Every fifth frame is enough for a button's look, and spares asking all rows each frame.
  if (engine::Time::frameCount() % 5 != 0) return;
  // The collect-all button greys out while nothing can be redeemed.
  if (engine::GameObject* g = disabledCollectAllButton.Get()) g->SetActive(!CanRedeemAny());
}

// Buys one more slot for the price in the store's catalogue. The coroutine ends once the price box
// is up; the answer comes later through the callback, true after a purchase, false when it is
// refused, fails or cannot start.
engine::IEnumerator CL_ForgeRequest_RequestList::PurchaseSlot(CL_ForgeRequest_RequestListItem* lockedRow, std::function<void(bool)> callback) {
  engine::Ref<CL_ForgeRequest_RequestList> self(this);
  engine::Ref<CL_ForgeRequest_RequestListItem> row(lockedRow);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CPurchaseManager* store = CGlobalManager::IAPManager();
  if (!store || !ui) {
    CLog::Error("A forge slot cannot be bought: there is no store or no box to ask the player with");
    callback(false);
    co_return;
  }
  const std::string productId = _forgeSlotProductId;
  auto box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  {
    // The catalogue is loaded before its products are searched below.
    engine::IEnumerator init = store->Init(std::vector<std::string>{CPurchaseManager::PRODUCT_CATEGORY_ITEM});
    co_yield std::move(init);
  }
  std::shared_ptr<const CPurchaseManager::ProductInfo> product;
  for (const auto& p : store->GetAllProductInfo())
    if (p && p->ProductId == productId) product = p;
  // Taken down before the product is checked, so the early returns below cannot leave it standing.
  ui->DismissLoadingBox(box);
  if (!product) {
    CLog::Warn("The store sells no forge slot \"" + productId + "\"");
    callback(false);
    co_return;
  }
  const auto price = product->Price();
  // Only the first price counts, and it must be an amount of an item; real-money prices and
  // amounts of zero or less are turned away.
  if (price.empty() || price.front().isIAP() || price.front().Quantity <= 0) {
    CLog::Warn("The forge slot \"" + productId + "\" has no item price");
    callback(false);
    co_return;
  }
  const CPurchaseManager::PriceItem pay = price.front();
  auto heldItem = CPlayerInfo::CurrentInventory().GetAItemByItemId(pay.ItemId, CPlayerInfo::CInventory::EItemType::item,
                                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR);
  // An item missing from the inventory counts as 0 held.
  const int32_t held = heldItem ? heldItem->Quantity : 0;
  if (held < pay.Quantity) {
    // Holding 30 of a price of 50 passes 30 and -20, the shortfall as a negative number.
    ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH", CUI_MessageBox::ItemConsume{pay.ItemId, held, held - pay.Quantity});
    callback(false);
    co_return;
  }
  // The slot costs what the catalogue says: the player sees that price and says yes first.
  ui->CostBox(CLocalizationManager::GetFormattedString("Lobby.Store.ConfirmPurchase", {pay.Quantity, product->ProductName()}),
              {CUI_CostBox::ItemConsume{pay.ItemId, held, pay.Quantity}},
              [self, row, product, callback](CUI_CostBox* costBox, CUI_CostBox::Result result, int32_t) {
                if (costBox) costBox->Dismiss();
                // The store is fetched again, as the player may answer long after the box was
                // opened.
                CPurchaseManager* manager = CGlobalManager::IAPManager();
                if (result != CUI_CostBox::Result::YES || !manager) return callback(false);
                auto buy = manager->Purchase(
                    product, 1,
                    [self, row, callback](std::vector<CPurchaseManager::CPurchasedItem>) {
                      // If the locked row still exists it plays its unlocking first and the list
                      // is rebuilt afterwards; otherwise the list is refreshed at once. The
                      // callback does not wait for that animation.
                      CL_ForgeRequest_RequestListItem* locked = row.Get();
                      if (locked && self)
                        locked->OnSlotUnlocked([self] {
                          if (CL_ForgeRequest_RequestList* list = self.Get()) list->OnSlotUnlockAnimationCompleted();
                        });
                      else if (CL_ForgeRequest_RequestList* list = self.Get())
                        list->SetRequestList();
                      callback(true);
                    },
                    [callback](std::string) { callback(false); });
                // The lobby manager is the first choice to run the purchase, then this list. With
                // neither, the purchase never starts and the caller is told so.
                if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(std::move(buy));
                else if (CL_ForgeRequest_RequestList* list = self.Get()) list->StartCoroutine(std::move(buy));
                else callback(false);
              });
}

// Turns the bought locked row into the next ordinary row and puts a new locked row after it if
// more slots can be added.
void CL_ForgeRequest_RequestList::OnSlotUnlockAnimationCompleted() {
  CL_ForgeRequest_RequestListItem* bought = _lockedItem.Get();
  // Cleared first, so the bought row is no longer placed as the locked one and the field is free
  // for a new one.
  _lockedItem = {};
  if (bought) {
    const int32_t index = static_cast<int32_t>(Requests.size());
    bought->gameObject()->name("Row" + std::to_string(index));
    bought->SetUp(index, this, nullptr, false, false);
    NameStartButton(bought, index);
    // Added before SetRequestList runs, which then counts this row and makes no extra copy. With
    // two rows the bought one gets index 2 and the name "Row2".
    Requests.emplace_back(bought);
  }
  PForge* forge = TheForge();
  if (forge && forge->AddableForgeSlot() > 0)
    if (CL_ForgeRequest_RequestListItem* locked = CopyTemplateRow()) {
      locked->gameObject()->name("LockedRow");
      locked->SetUp(-1, this, nullptr, false, true);
      _lockedItem = engine::Ref<CL_ForgeRequest_RequestListItem>(locked);
      // Must be set before the refresh below, which reads it to start the scroll to the new locked
      // row.
      _shouldScrollToBottom = true;
    }
  SetRequestList();
}
