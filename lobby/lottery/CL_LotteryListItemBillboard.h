#pragma once
// The carousel's advertising card: the pool's picture, its caption picture in the player's
// language (the caption asset of billboard X in language en is X_en) and a next button. The
// pictures stay invisible until they arrive; the caption text stands in while no caption picture
// is loaded.
#include <functional>
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/LotteryListItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_LotteryListItemBillboard : public LotteryListItem {
 public:
  struct LotteryListItemBillboardData {
    std::string imageFilename;
    std::string imageTextFilename;
    std::string caption;
    std::function<void(IUI_Button*)> NextButtonOnPressed;
  };

  engine::Ref<engine::Image> Image, ImageText;
  engine::Ref<engine::Text> Caption;
  engine::Ref<IUI_Button> NextButton;

  std::string ItemType() const override { return "billboard"; }
  void Setup(LotteryListItemBillboardData data);
  // The caption picture's asset id for the player's language.
  static std::string CaptionAssetId(const std::string& prefix, const std::string& language);
  const std::string& ImageId() const { return imageId_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();
  using Loader = CLoadHelper<engine::SpriteAsset>;
  static std::shared_ptr<Loader> LoadInto(engine::Ref<engine::Image> image, const std::string& id);
  std::shared_ptr<Loader> imageLoader, imageTextLoader;
  std::function<void(IUI_Button*)> _onPressed;
  std::string imageId_;
  bool bound_ = false;
};
