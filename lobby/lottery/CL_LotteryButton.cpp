/*
 * Binds a lottery button's parts and fills its cost icon. LoadCostImage tries the atlas first and
 * then looks at the image's sprite; a missing one sends it on to an asset load, which finishes
 * through a callback. The button holds one loader at a time, released before the next asset load
 * and on destruction.
 */
#include "lobby/lottery/CL_LotteryButton.h"

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryButton);

// Both icon loaders call this as well, so they work even before the engine has woken the button.
// The assigner is looked up or added only while CostImageASA is unset.
void CL_LotteryButton::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(Button, root, ".");
  TemplateViews::Bind(Label, root, "Label");
  TemplateViews::Bind(CostImage, root, "CostImage");
  if (!CostImageASA && CostImage) {
    auto* assigner = CostImage->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
    if (!assigner) {
      assigner = CostImage->gameObject()->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
      assigner->AssignOnStart = false;
    }
    if (!assigner->TargetImage) assigner->TargetImage = CostImage;
    CostImageASA = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(assigner);
  }
  TemplateViews::Bind(CostAmount, root, "CostAmount");
}

void CL_LotteryButton::ReleaseLoader() {
  if (costImageLoader) costImageLoader->Unload();
  costImageLoader = nullptr;
}

void CL_LotteryButton::OnDestroy() { ReleaseLoader(); }

void CL_LotteryButton::LoadCostImage_Atlas(const std::string& costItemId) {
  Awake();
  // Cleared first, or the previous item's icon would remain and pass for a hit: LoadCostImage
  // takes an empty sprite as its cue to load the asset.
  if (engine::Image* image = CostImage.Get()) image->sprite(nullptr);
  if (CUI_UGUIAtlasSpriteAssigner* assigner = CostImageASA.Get()) assigner->SetSpriteByName(costItemId);
  // An icon hidden while an earlier load ran shows again once the atlas gives it.
  if (engine::Image* image = CostImage.Get(); image && image->sprite()) image->gameObject()->SetActive(true);
}

void CL_LotteryButton::LoadCostImage_Asset(const std::string& costItemId) {
  Awake();
  engine::Image* image = CostImage.Get();
  if (!image) return;
  image->gameObject()->SetActive(false);
  ReleaseLoader();
  engine::Ref<CL_LotteryButton> self(this);
  // The callback holds a Ref instead of this, since the button may be destroyed before the load
  // ends.
  costImageLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(costItemId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_LotteryButton* button = self.Get();
    engine::Image* icon = button ? button->CostImage.Get() : nullptr;
    // A load that found nothing leaves the icon hidden rather than showing a blank square.
    if (!icon || !sprite || !sprite->sprite()) return;
    icon->sprite(sprite->sprite());
    if (auto* rect = dynamic_cast<engine::RectTransform*>(icon->transform())) rect->sizeDelta({kAssetIconSize, kAssetIconSize});
    icon->gameObject()->SetActive(true);
  });
  costImageLoader->Load();
}

void CL_LotteryButton::LoadCostImage(const std::string& costItemId) {
  LoadCostImage_Atlas(costItemId);
  engine::Image* image = CostImage.Get();
  if (image && !image->sprite()) LoadCostImage_Asset(costItemId);
}
