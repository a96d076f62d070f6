#pragma once
// The daily login presentation: the player's login-bonus calendars as pages of a book that drops
// in over the blurred lobby. In the reward mode every page stamps today's slot, shows the reward
// close up with a character's line and waits for the player; in the checking mode the player
// leafs through the pages. Lobby navigation is refused while it plays (a refused navigation,
// the device back key included, counts as a press). OnFinish is raised once the book has left.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CSON;
class Qv_DailyLoginAnimBookRenderer;
class Qv_DailyLoginStampRenderer;
class Qv_DailyLoginSingleItemRenderer;
class Qv_DailyLoginSingleUnitRenderer;
class Qv_DailyLoginSingleObjectRenderer;
class Qv_DailyLoginPrefabFrameRenderer;
class Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer;
class Qv_DailyLoginShowJustReceivedItem;
class Qv_DailyLoginCharAndDialogManager;

class Qv_DailyLoginPrefabMasterController : public engine::MonoBehaviour {
 public:
  enum class Mode : int32_t { GetRewardFullAnimationMode = 0, CheckingMode = 1 };

  class SingleRewardObjectData {
   public:
    virtual ~SingleRewardObjectData() = default;
    bool isReceivedAlready = false;
    std::string dayNumOrGetBonusMessageString;
    bool isImportantRewardFor28SlotMode = false;
  };
  class SingleItemRewardData : public SingleRewardObjectData {
   public:
    std::string itemID;
    int32_t itemCount = 0;
  };
  class SingleUnitRewardData : public SingleRewardObjectData {
   public:
    std::string unitID;
    std::string unitItemID;
  };

  struct SinglePageData {
    std::string bannerImageID;
    std::string optionalTextUnderBanner;
    std::string BannerTextFor28SlotMode;
    std::string optionalTextUnderBannerTextFor28SlotMode;
    // One entry per day slot; more than 8 selects the 28-slot layout. Entries may be empty.
    std::vector<std::shared_ptr<SingleRewardObjectData>> perDayRewardObjectsArray;
    std::string onRewardGet_CharNameText;
    std::string onRewardGet_CharDialogText;
    std::string onRewardGet_charSpriteAssetID;
    std::shared_ptr<SingleRewardObjectData> optionalBonusRewardObject;
    std::string onBonusRewardGet_CharNameText;
    std::string onBonusRewardGet_CharDialogText;
    std::string onBonusRewardGet_charSpriteAssetID;
    // 1-based slot that the reward mode stamps.
    int32_t stampAtSlotIndex = 1;
    bool shouldPlayStampAtBonusRewardAnim = false;
  };

  static constexpr int32_t kSlots = 28;
  static constexpr float horiOffset = 122.0f;
  static constexpr float vertOffset = 247.0f;
  static constexpr float allVertLowerBy = 35.0f;
  static constexpr const char* FORCE_60_FPS_ID = "DailyLogin";

  engine::Event<> OnFinish;

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::CanvasGroup> allUGUICanvausGroup;
  engine::Ref<Qv_DailyLoginAnimBookRenderer> bookRenderer;
  engine::Ref<Qv_DailyLoginStampRenderer> stampRenderer;
  engine::Ref<Qv_DailyLoginSingleItemRenderer> singleItemRendererTemplate;
  engine::Ref<Qv_DailyLoginSingleUnitRenderer> singleUnitRendererTemplate;
  engine::Ref<Qv_DailyLoginPrefabFrameRenderer> singleFrameRendererTemplate;
  engine::Ref<Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer> bonusSideGraphicsRenderer;
  engine::Ref<engine::Transform> itemsRoot;
  engine::Ref<engine::Transform> bonusRewardRoot;
  engine::Ref<engine::Image> bannerImageRenderer;
  engine::Ref<engine::Text> bannerTextRenderer;
  engine::Ref<engine::Image> bgImageRendererFor28SlotMode;
  engine::Ref<engine::Text> bannerTextRendererFor28SlotMode;
  engine::Ref<engine::Text> optionalTextRendererUnderBannerTextFor28SlotMode;
  engine::Ref<engine::GameObject> allRoot;
  engine::Ref<Qv_DailyLoginShowJustReceivedItem> showJustReceivedItemScript;
  engine::Ref<Qv_DailyLoginCharAndDialogManager> charAndDialogManager;
  engine::Ref<engine::CanvasGroup> beforeStampFocusParticleRoot_UnderItem;
  engine::Ref<engine::CanvasGroup> beforeStampFocusParticleRoot_OverItem;
  std::shared_ptr<const engine::AudioClip> flipPageSFX;
  std::shared_ptr<const engine::AudioClip> stampSFX;
  std::shared_ptr<const engine::AudioClip> getItemSFX;
  engine::Ref<engine::Image> bottomJustDarkenGraphics;
  engine::Ref<IUI_Button> invisibleClickableInCheckingMode;

  std::vector<SinglePageData> allDataCache;
  std::vector<engine::Ref<Qv_DailyLoginSingleItemRenderer>> eightItemViews;
  std::vector<engine::Ref<Qv_DailyLoginSingleUnitRenderer>> eightUnitViews;
  std::vector<engine::Ref<Qv_DailyLoginPrefabFrameRenderer>> eightFrames;
  engine::Ref<Qv_DailyLoginSingleItemRenderer> bonusItemRenderer;
  engine::Ref<Qv_DailyLoginSingleUnitRenderer> bonusUnitRenderer;
  bool isRunning = false;
  std::array<engine::Vector2, kSlots> itemPosArray{};
  bool isClicked = false;
  bool isDarkenClicked = false;

  // Plays the pages in the mode; refused with an error log while a presentation runs.
  void PlayNow(std::vector<SinglePageData> pages, Mode mode);
  void actionAfterClick();
  void darkenCallback();
  // The lobby's pre-page-change veto while the presentation runs: counts as a press, refuses.
  bool androidBackButtonCall_actionAfterClick(const std::string& url, const std::shared_ptr<CSON>& parameters);

  // Shows page pageIndex of allDataCache: layout, banner, texts and slots.
  engine::IEnumerator UpdateToTargetPage(int32_t pageIndex, Mode mode);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator FullPresentation(Mode mode);
  engine::IEnumerator CheckingLogic();
  engine::IEnumerator RewardLogic();
  engine::IEnumerator StampSequence(engine::Vector3 hitPoint, Qv_DailyLoginSingleObjectRenderer* slot,
                                    const SinglePageData& page, bool isBonusReward);
  engine::IEnumerator FadeCanvas(float to, float seconds);
  engine::IEnumerator WaitForClick();
  // Shows an entry in a slot's two views; in the reward mode today's entry first reads as not received.
  void ShowEntry(const std::shared_ptr<SingleRewardObjectData>& entry, Qv_DailyLoginSingleItemRenderer* item,
                 Qv_DailyLoginSingleUnitRenderer* unit);
  void ReleaseBanner();

  int32_t clickHandle_ = 0;
  int32_t darkenHandle_ = 0;
  int32_t vetoHandle_ = 0;
  std::shared_ptr<void> spLoader;
};

CLIENT_ENUM(Qv_DailyLoginPrefabMasterController::Mode, GetRewardFullAnimationMode, CheckingMode);
