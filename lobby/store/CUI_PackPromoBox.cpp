/*
 * Runs the box that advertises one pack: Awake finds its widgets, Start wires the buttons once,
 * and Open fills the card, hides the panel and lets a coroutine show it after a short wait. Button
 * presses, the back action and the end of a purchase all meet in Report, which passes the result
 * to the stored callback. Dismiss ends the box for good, and _dismissed then stops late showings
 * and new purchases.
 */
#include "lobby/store/CUI_PackPromoBox.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CUI_PackPromoBox);

namespace {
constexpr const char* kPromoBoxPanel = "Panel";
}

void CUI_PackPromoBox::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(PackItem, root, "Panel/PackItem");
  TemplateViews::BindObject(GoToStoreBtnGroup, root, "Panel/GoToStoreGroup");
  TemplateViews::BindObject(PurchaseBtnGroup, root, "Panel/PackItem/Buy");
  if (!NextBtn) NextBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Next"));
  if (!GoToStoreBtn)
    GoToStoreBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/GoToStoreGroup/GoToStore"));
  if (!AccessoryPreview && root->Find("Preview")) TemplateViews::Bind(AccessoryPreview, root, "Preview");
}

void CUI_PackPromoBox::Start() {
  // A second Start would add the handlers again, and one press would then report twice.
  if (wired_) return;
  wired_ = true;
  if (IUI_Button* b = NextBtn.Get()) b->OnPressed.Add([this](IUI_Button*) { Report(PromoBoxResult::Next); });
  if (IUI_Button* b = GoToStoreBtn.Get()) b->OnPressed.Add([this](IUI_Button*) { Report(PromoBoxResult::GoToStore); });
}

void CUI_PackPromoBox::Report(PromoBoxResult result) {
  // Without a callback the box closes itself: otherwise no press would take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  Callback c = _callback;  // the callback may dismiss the box
  c(result, this);
}

void CUI_PackPromoBox::Open(bool animate, PackPromoBoxMode mode, const ProductData& product,
                            std::shared_ptr<const BundleSale> sale, Callback callback) {
  _callback = std::move(callback);
  _promoBoxMode = mode;
  // The box hands itself over as the purchase handler, which is how a press on the card's buy
  // button arrives in OnPurchase.
  if (CL_StorePage_PackItem* item = PackItem.Get()) item->SetData(product, std::move(sale), this, AccessoryPreview);
  if (engine::GameObject* g = GoToStoreBtnGroup.Get()) g->SetActive(mode == PackPromoBoxMode::GoToStore);
  if (engine::GameObject* g = PurchaseBtnGroup.Get()) g->SetActive(mode == PackPromoBoxMode::PurchaseInPlace);
  Show(false, false);
  StartCoroutine(ShowLater(animate));
}

engine::IEnumerator CUI_PackPromoBox::ShowLater(bool animate) {
  co_yield engine::WaitForSeconds(0.2f);
  // The box can be dismissed during the wait but lives on for another second, so without this
  // check it would reappear on its way out.
  if (!_dismissed) Show(true, animate);
}

void CUI_PackPromoBox::Show(bool show, bool animate) {
  shown_ = show;
  if (CUI_Transition* t = Transition.Get()) {
    t->Show(show, animate);
  } else if (engine::Transform* panel = transform()->Find(kPromoBoxPanel)) {
    panel->gameObject()->SetActive(show);
  }
  if (CAccessoryPreview* preview = AccessoryPreview.Get()) preview->Show(false, animate);
}

void CUI_PackPromoBox::OnPurchase(const ProductData& product, const BundleSale&) {
  // One flow at a time: a second press while the first pays would start a second order.
  if (purchasing_ || _dismissed) return;
  purchasing_ = true;
  // The flow can outlast the box, so the lambda holds a reference it can test instead of a bare
  // this.
  engine::Ref<CUI_PackPromoBox> self(this);
  // Whatever the flow ends in (bought, refused, cancelled), the caller hears Purchase and decides
  // what follows; a box gone meanwhile has nobody left to tell.
  CPurchaseManager::PurchaseWithUI(std::make_shared<const ProductData>(product),
                                   [self](bool, const std::vector<CPurchaseManager::CPurchasedItem>*) {
                                     CUI_PackPromoBox* box = self.Get();
                                     if (!box) return;
                                     // Cleared before reporting, so a caller that keeps the box
                                     // open leaves its buy button usable for another try.
                                     box->purchasing_ = false;
                                     box->Report(PromoBoxResult::Purchase);
                                   });
}

void CUI_PackPromoBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Report(PromoBoxResult::Next);
  // Does nothing if the callback has already dismissed the box.
  Dismiss();
}

void CUI_PackPromoBox::Dismiss() {
  if (_dismissed) return;
  // Set before the calls below, so a dismissal that comes back in through them returns at the
  // check above.
  _dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  Show(false, true);
  if (gameObject() && !gameObject()->IsPendingDestroy()) engine::Object::Destroy(gameObject(), 1.0f);
}
