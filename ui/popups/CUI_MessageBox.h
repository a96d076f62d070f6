#pragma once
// The general dialog: a text with one OK button or YES and NO buttons, an optional timer that
// closes it by itself, and an optional item-consumption bar (from-count, arrow, to-count, icon).
// Buttons and back answer only 0.3 s after opening and never after Dismiss.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "core/app/IMessageBoxes.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Sprite.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_OverlayItem.h"

namespace engine {
class Text;
class Image;
class Animator;
}  // namespace engine
class IUI_Button;

class CUI_MessageBox : public CUI_OverlayItem {
 public:
  using MessageBoxType = EMessageBoxType;
  using Result = EMessageBoxResult;
  using Callback = std::function<void(CUI_MessageBox*, Result)>;

  struct CUI_MessageBoxParam {
    bool AutoDismiss = false;
    int32_t AutoDismissTime = 15;  // real seconds
    bool ShowAutoDismissTimerMessage = false;
    std::string AutoDismissTimerMessageFormat = "{0}";
    std::function<void()> AutoDismissCallback;
  };

  struct ItemConsume {
    std::string itemId;
    int32_t countFrom = 0;
    int32_t countTo = 0;
    // With an inventory item: its id and quantity; without: the given id and 0. countTo is
    // countFrom minus the usage.
    static ItemConsume FromInvItem(const CPlayerInfo::CInventory::Item* item, int32_t usage, const std::string& itemId);
  };

  engine::Ref<engine::Text> Message;
  engine::Ref<engine::Text> TimerMessage;
  engine::Ref<IUI_Button> Ok;
  engine::Ref<IUI_Button> Yes;
  engine::Ref<IUI_Button> No;
  engine::Ref<engine::GameObject> ItemConsumeBarGO;
  engine::Ref<engine::RectTransform> ItemConsumeArrow;
  engine::Ref<engine::Text> ItemConsumeCountFrom;
  engine::Ref<engine::Text> ItemConsumeCountTo;
  engine::Ref<engine::Image> ItemIcon;
  engine::Ref<engine::Animator> anim;

  void Set(const std::string& text, MessageBoxType type, const std::optional<ItemConsume>& itemConsume,
           const CUI_MessageBoxParam* param, Callback callback);
  void Dismiss() override;
  bool isDismissed() const { return dismissed; }
  void OnBackBtn() override;
  void updateItemConsumeBarLayout();

  // The shown text (empty without a message text).
  std::string MessageText() const;
  bool canPress() const { return canPress_; }
  const CUI_MessageBoxParam& param() const { return _param; }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator Opening();
  void Answer(Result result);

  Callback _callback;
  std::optional<ItemConsume> _itemConsume;
  // Loads the icon of the consumed item; a box shows one item at a time.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> ConsumedItemLoader;
  CUI_MessageBoxParam _param;
  bool canPress_ = false;
  bool dismissed = false;
  int sceneSubscription_ = 0;
};
