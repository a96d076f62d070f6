#pragma once
// The common item icon (rewards, costs, drop lists, inventories, shops): the item's icon, a frame
// chosen by its rarity, a base plate and an optional count. A press opens the item's detail popup,
// or, on the stage detail page and the screens entered from it, a tooltip with the item's name,
// owned amount and description.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CItemView : public engine::Cloneable<CItemView, engine::MonoBehaviour> {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  using IconLoader = CLoadHelper<engine::SpriteAsset>;

  // What a view shows without an item of the item table.
  struct CItemViewData {
    SpritePtr Icon;
    int32_t Rarity = 0;
    std::string Text;
  };

  // Frame sprite by rarity: element r - 1 for rarity r; element 0 is also the fallback.
  std::vector<std::string> ItemLevelSpriteName;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> ItemBaseImageUGUI;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> ItemFrameImageUGUI;
  engine::Ref<engine::Image> ItemImageUGUI;
  engine::Ref<engine::GameObject> countBase;
  engine::Ref<engine::Text> count;
  engine::Ref<engine::Canvas> Canvas;
  // The view's own pointer raycaster, when it has one.
  engine::Ref<engine::Behaviour> Raycaster;
  engine::Ref<IUI_Button> Button;
  engine::Ref<CUI_TooltipHolder> TooltipHolder;
  // Whether the item's detail popup shows where the item drops.
  bool showDropPanelIfAvailable = true;
  std::function<void()> stageGotoCallback;

  static constexpr auto Fields() {
    using C = CItemView;
    return record::FieldList{CLIENT_FIELD(C, ItemLevelSpriteName), CLIENT_FIELD(C, ItemBaseImageUGUI),
                      CLIENT_FIELD(C, ItemFrameImageUGUI),  CLIENT_FIELD(C, ItemImageUGUI),
                      CLIENT_FIELD(C, countBase),           CLIENT_FIELD(C, count),
                      CLIENT_FIELD(C, Canvas),              CLIENT_FIELD(C, Raycaster),
                      CLIENT_FIELD(C, Button),              CLIENT_FIELD(C, TooltipHolder),
                      CLIENT_FIELD(C, showDropPanelIfAvailable)};
  }

  // The frame sprite name for a rarity.
  std::string FrameSpriteName(int32_t rarity) const;

  // Shows the item of that id; an id the item table does not know leaves an empty, transparent
  // icon with the fallback frame.
  void Set(const std::string& itemId);
  // Shows the item; the same item again changes nothing (its icon does not load or fade again).
  void Set(const std::shared_ptr<CItemData>& item);
  // Shows the given icon, rarity frame and count; the item shown before is still remembered.
  void Set(const CItemViewData& data);
  // The count text; empty hides the count.
  void SetText(const std::string& text);
  void ShowTooltipOnHold(bool show) { _ShowTooltip = show; }
  void ShowTooltipWithAmount(bool show) { _ShowTooltipWithAmount = show; }
  void SetImageColor(engine::Color color);
  // Red, green and blue of frame, base and icon; each keeps its own alpha.
  void SetImageColorRGB(engine::Color color);
  engine::Color GetImageColor() const;
  void SetTextColor(engine::Color color);
  // With false the view draws and takes input through the enclosing canvas (its own raycaster and
  // canvas are destroyed); true changes nothing.
  void UseSelfCanvas(bool use);
  void StageGotoCallback() {
    if (stageGotoCallback) stageGotoCallback();
  }
  // What a press does (also run by the view's button).
  void OnPressed();

  const std::shared_ptr<CItemData>& ItemData() const { return _itemData; }
  const std::shared_ptr<CItemData>& Item() const { return _itemData; }
  const std::string& Text() const { return text_; }
  bool IsCountShown() const { return !text_.empty(); }
  bool HasOwnCanvas() const { return ownCanvas_; }
  // The icon load in progress or held, if any.
  const std::shared_ptr<IconLoader>& Loader() const { return loader_.value; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // A copy of the view (an instantiated template) starts without the original's load and press
  // subscription: those belong to the original.
  template <class T>
  struct NotCopied {
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    T value{};
  };

  void ReleaseLoader();
  void ClearIcon();
  void ShowFrame(int32_t rarity);
  // The item detail popup for the shown item.
  void OpenItemDetail();
  // The tooltip's description: the owned amount line (when asked for) and the description.
  std::string TooltipDescription() const;

  std::shared_ptr<CItemData> _itemData;
  NotCopied<std::shared_ptr<IconLoader>> loader_;
  NotCopied<int> pressSubscription_;
  bool _ShowTooltip = true;
  bool _ShowTooltipWithAmount = true;
  std::string text_;
  bool ownCanvas_ = true;
};
