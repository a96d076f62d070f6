#pragma once
// One draw button of the lottery: its label and cost amount, written by the page or the lottery
// scene, and the icon of the cost item. The icon comes from the button's atlas when the atlas has
// it; otherwise it is loaded as an asset of its own and shown at a fixed size.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CUI_UGUIButton;
class CUI_UGUIAtlasSpriteAssigner;
namespace engine {
class SpriteAsset;
}
template <class T>
class CLoadHelper;

class CL_LotteryButton : public engine::MonoBehaviour {
 public:
  // The size of an icon loaded as an asset; an atlas icon is sized by its assigner.
  static constexpr float kAssetIconSize = 76.8f;

  engine::Ref<CUI_UGUIButton> Button;
  engine::Ref<engine::Text> Label;
  engine::Ref<engine::Image> CostImage;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CostImageASA;
  engine::Ref<engine::Text> CostAmount;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> costImageLoader;

  // Shows the cost item's icon: from the atlas, else loaded as an asset.
  void LoadCostImage(const std::string& costItemId);
  // Only asks the atlas.
  void LoadCostImage_Atlas(const std::string& costItemId);
  // Only loads the asset.
  void LoadCostImage_Asset(const std::string& costItemId);

  void Awake() override;
  void OnDestroy() override;

 private:
  void ReleaseLoader();
};
