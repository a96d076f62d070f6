#pragma once
// The common sale page: a background, a unit's full picture, the sale's name, a countdown to the
// sale's end and one product card per product of the sale, in the sale's order. When the
// countdown runs out the page closes and the lobby goes back, once per showing.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "graphics/scene/QvGenericRTRenderer.h"
#include "lobby/store/ProductData.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/store/bundle/BundleSalePageView.h"

class CAccessoryPreview;
class CUI_Transition;

class SimpleBundleSale : public engine::Cloneable<SimpleBundleSale, BundleSalePageView> {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _countdown;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::Image> _unitImage;
  // The animated picture, drawn into a texture, that stands in for the still one when the
  // picture asset asks for it (both optional).
  engine::Ref<QvGenericRTRenderer> _live2DRenderer;
  engine::Ref<engine::RawImage> _live2DDisplayUI;
  engine::Ref<CAccessoryPreview> _accessoryPreview;
  std::vector<engine::Ref<BundleProductItem>> _productItems;

  static constexpr auto Fields() {
    using C = SimpleBundleSale;
    return record::FieldList{CLIENT_FIELD(C, _transition),       CLIENT_FIELD(C, _name),
                             CLIENT_FIELD(C, _countdown),        CLIENT_FIELD(C, _backgroundImage),
                             CLIENT_FIELD(C, _unitImage),        CLIENT_FIELD(C, _live2DRenderer),
                             CLIENT_FIELD(C, _live2DDisplayUI),  CLIENT_FIELD(C, _accessoryPreview),
                             CLIENT_FIELD(C, _productItems)};
  }

  void Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  engine::IEnumerator SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  void Show(bool show, bool animate) override;

  // The countdown's four arguments for the time left: whole days, then hours, minutes and
  // seconds of at least two digits.
  static std::array<std::string, 4> CountdownArguments(std::chrono::milliseconds left);
  // Shows the time left and, once it has run out, closes the page (once per showing); gives the
  // time left.
  std::chrono::milliseconds UpdateCountDown();

  void SetBackgroundSprite(const std::string& spriteId);
  void SetUnitSetSprite(const std::string& unitId);
  const std::vector<std::shared_ptr<const ProductData>>& Products() const { return _products; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<DefaultBundleStoreController> _bundleStoreController;
  std::shared_ptr<BundleSale> _sale;
  std::vector<std::shared_ptr<const ProductData>> _products;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> _bgSpLoader;
  std::shared_ptr<bool> _unitLoadAlive;
  std::string _countdownFormatLocalizationId;
  bool _expiryHandled = false;
};
