#pragma once
// The reward chest of a mail with several attachments: a press shows its title and the list of
// what it holds as a tooltip.
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/IUI_Button.h"

class CChestView : public engine::MonoBehaviour {
 public:
  static constexpr const char* kIconId = "_Item_RewardBox";

  engine::Ref<CUI_TooltipHolder> _tooltipHolder;
  engine::Ref<IUI_Button> _button;
  std::string Title;
  std::string Description;
  // The chest's picture: the image on the view's own object unless the template names one.
  engine::Ref<engine::Image> Icon;

  // The icon asked for (its sprite comes through the sprite loader).
  const std::string& IconId() const { return iconId_; }
  // What the last press showed.
  bool TooltipShown() const { return tooltipShown_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::string iconId_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> iconLoader_;
  bool tooltipShown_ = false;
  int pressSubscription_ = 0;
};
