#pragma once
// The chat screen's sticker panel: the stickers of the catalogue the player has unlocked, one
// item each, laid out in rows under its "Viewport/List" object (which scrolls up and down when
// the rows outgrow the panel) from the item template there (the first child carrying a
// CL_StickerItem). Pressing an item sends its sticker through the chat page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/ScrollRect.h"
#include "player/StickerModel.h"

namespace engine {
class Image;
}
class CUI_UGUIButton;

class CL_StickerItem : public engine::Cloneable<CL_StickerItem, engine::MonoBehaviour> {
 public:
  CL_StickerItem() = default;
  CL_StickerItem(const CL_StickerItem& other) : Cloneable(other) {}
  CL_StickerItem& operator=(const CL_StickerItem&) = delete;

  void OnSetData(const StickerModel& model);
  void OnPressed();
  const std::string& StickerId() const { return stickerId_; }
  const std::string& ImageId() const { return imageId_; }
  // How many times a sprite load started (a re-bind to the same image starts none).
  int32_t LoadCount() const { return loads_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Bind();
  void LoadImage();

  bool bound_ = false;
  engine::Ref<engine::Image> image_, pressedImage_;
  engine::Ref<CUI_UGUIButton> button_;
  int press_ = 0;
  std::string stickerId_, imageId_, loadedImageId_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader_;
  int32_t loads_ = 0;
};

class CL_StickerPanel : public engine::MonoBehaviour {
 public:
  static constexpr float kItemSize = 180.0f, kSpacing = 20.0f;

  void SetData(std::vector<StickerModel> models);
  // The unlocked stickers, in catalogue order, become the panel's items.
  void RefreshStickerOwnership();
  void Show(bool show, bool anim);
  void Toggle(bool anim) { Show(!shown_, anim); }
  bool Shown() const { return shown_; }
  const std::vector<StickerModel>& Unlocked() const { return unlocked_; }
  std::vector<CL_StickerItem*> Items() const;
  // The scroll view the stickers move in (none when the layout has no viewport).
  engine::ScrollRect* Scroll() const;

 private:
  CL_StickerItem* Template();

  bool shown_ = false;
  std::vector<StickerModel> models_, unlocked_;
  std::vector<engine::Ref<CL_StickerItem>> items_;
  engine::Ref<CL_StickerItem> template_;
  engine::Ref<engine::ScrollRect> scroll_;
};
