#pragma once
// The forge's confirm dialog: how many weapons of the chosen recipe to request (up to the free
// slots the resources allow) and the forge type: normal (the recipe's time), premium (80 % of it
// for dust) or top (40 % for another dust), with the materials, dust and coins the count costs.
// The choice goes to the recipe list through the forge callback; the checks and the request are
// the list's. With no free slot the three forge buttons are off.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CRecipeData.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/weapons/forge/ForgePanelClip.h"
#include "player/CPlayerInfo_CForge.h"

class CUI_SliderControl;
namespace engine {
class Image;
}
class IUI_Button;

class CL_ForgeRequest_ConfirmDialog : public engine::MonoBehaviour {
 public:
  using EForgeType = CPlayerInfo::CForge::EForgeType;
  using ForgeCallback = std::function<void(const std::shared_ptr<CRecipeData>&, int32_t, EForgeType)>;
  static constexpr int32_t kMaterialSlots = 3;

  // The time a forge type takes, in whole seconds rounded up (the share taken in single
  // precision): the recipe's own for normal, 80 % for premium, 40 % for top.
  static int64_t ForgeSeconds(std::chrono::milliseconds recipeTime, EForgeType type);
  // "{0:00}:{1:00}:{2:00}" of whole hours (past 23 as they come), minutes and seconds.
  static std::string TimeText(int64_t seconds);
  // The largest count offered: from the free slots down to 1, the first the player can afford;
  // the free slots when none is affordable (0 with no free slot).
  static int32_t MaxCount(const CPlayerInfo::CForge& forge, const CRecipeData& recipe);

  void SetRecipe(std::shared_ptr<CRecipeData> recipe, ForgeCallback callback);
  void SetForgeCount(int32_t count);
  void Show(bool show, bool animated);
  bool Showing() const;
  void OnSubmitRequest(EForgeType type);

  // The premium dust's icon, loaded for the recipe's weapon rarity.
  engine::Ref<engine::Image> PremiumDustImage;
  // The dialog's show and hide clip.
  engine::Ref<engine::Animator> animator;
  const std::string& PremiumDustItem() const { return premiumDustItem_; }

  int32_t ForgeCount() const { return _forgeCount; }
  int32_t Max() const { return _max; }
  CUI_SliderControl* SliderControl() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  std::shared_ptr<CRecipeData> _recipeData;
  ForgeCallback _onForgeCallback;
  int32_t _forgeCount = 1;
  int32_t _max = 0;
  int32_t _topDustCost = 1, _premiumDustCost = 3;
  bool bound_ = false;
  engine::Ref<CUI_SliderControl> _slider;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> _consumedItemLoader;
  std::string premiumDustItem_;
  void LoadPremiumDustIcon();
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subs_;
  int sliderSub_ = -1;
  ForgePanelClip clip_;
};
