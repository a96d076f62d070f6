#include "lobby/store/CL_StorePage_PackItem.h"

#include <chrono>

#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage_PackItem);

void CL_StorePage_PackItem::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(_productName, root, "Name");
  TemplateViews::Bind(_productPrice, root, "Price");
  if (!_buyButton) _buyButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Buy"));
  if (_expireDates.empty())
    if (engine::Text* date = TemplateViews::On<engine::Text>(root, "ExpireDate")) _expireDates.emplace_back(date);
  if (IUI_Button* buy = _buyButton.Get())
    buySubscription_ = buy->OnPressed.Add([this](IUI_Button*) {
      if (handler_ && sale_) handler_->OnPurchase(product_, *sale_);
    });
}

void CL_StorePage_PackItem::OnDestroy() {
  if (IUI_Button* buy = _buyButton.Get()) buy->OnPressed.Remove(buySubscription_);
}

std::string CL_StorePage_PackItem::ExpireDateText(std::chrono::sys_time<std::chrono::milliseconds> end) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(end)};
  const std::string format = CLocalizationManager::GetString("Lobby.PackPromoBox.ExpireDateFormat");
  return CUI_Utility::FormatText(format, {std::to_string(static_cast<int>(date.year())),
                                          std::to_string(static_cast<unsigned>(date.month())),
                                          std::to_string(static_cast<unsigned>(date.day()))});
}

void CL_StorePage_PackItem::SetData(const ProductData& product, std::shared_ptr<const BundleSale> sale,
                                    IProductPurchaseHandler* handler) {
  product_ = product;
  sale_ = std::move(sale);
  handler_ = handler;
  if (engine::Text* name = _productName.Get()) name->text(product.name);
  if (engine::Text* price = _productPrice.Get()) price->text(product.priceAmount.value_or(""));
  const std::string expiry = sale_ ? ExpireDateText(sale_->EndDate) : std::string();
  for (const auto& date : _expireDates)
    if (engine::Text* t = date.Get()) t->text(expiry);
}
