/*
 * Fills a sale page that shows the sale's localized name and nothing else: Init hides it, SetUp
 * keeps the controller and sale and writes the name.
 */
#include "lobby/store/bundle/TestBundleSale2.h"

#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(TestBundleSale2);

void TestBundleSale2::Init(std::shared_ptr<DefaultBundleStoreController>, std::shared_ptr<BundleSale>) {
  if (CUI_Transition* t = _transition.Get()) t->Show(false, false);
}

engine::IEnumerator TestBundleSale2::SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) {
  _bundleStoreController = std::move(controller);
  _sale = std::move(sale);
  // A sale with id "Spring" reads the text "BundleSale.Spring.Name"; without a sale the label is
  // left as it is.
  if (_sale)
    if (engine::Text* name = _name.Get()) name->text(CLocalizationManager::GetString("BundleSale." + _sale->id + ".Name"));
  co_return;
}

void TestBundleSale2::Show(bool show, bool) {
  if (CUI_Transition* t = _transition.Get()) t->Show(show, show);
}
