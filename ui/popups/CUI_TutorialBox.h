#pragma once
// Explains a feature in a few pages, each with a title, a picture or a short video, and a text.
// The player turns pages with two arrows, a row of dots shows the page, and the box closes (by its
// close button, its background or the back action) only once the last page has been reached.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/VideoPlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/widgets/CUI_PageDotList.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CUI_TutorialBox : public CUI_OverlayItem {
 public:
  struct TutorialPageData {
    std::shared_ptr<const engine::Sprite> displayImageSprite;
    std::shared_ptr<const engine::VideoClip> displayVideoClip;
    std::string title;
    // Asset id of the picture: a format whose {0} is the current language.
    std::string displayImageId;
    // A video file of the read-only data folder, without ".mp4".
    std::string displayVideoId;
    std::string message;
    bool fullPage = false;
  };
  using Callback = std::function<void(CUI_TutorialBox*)>;
  static constexpr float LOAD_TIMEOUT = 5.0f;

  engine::Ref<CUI_PageDotList> PageDotList;
  engine::Ref<IUI_Button> PageBtnL;
  engine::Ref<IUI_Button> PageBtnR;
  engine::Ref<IUI_Button> ExitBtn;
  engine::Ref<IUI_Button> BgExitBtn;
  engine::Ref<engine::Text> Title;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> Display;
  engine::Ref<engine::RawImage> VideoDisplay;
  engine::Ref<engine::VideoPlayer> VideoPlayer;
  engine::Ref<engine::Text> Message;
  engine::Ref<engine::Transform> LineDown;
  float LineDownPosY_FullPage = 0.0f;
  float LineDownPosY_NotFullPage = 0.0f;
  float ImagePosY_FullPage = 0.0f;
  float ImagePosY_NotFullPage = 0.0f;
  engine::Ref<engine::Animator> anim;

  // Fills and opens the box (the UI utility calls it once the box is on the overlay stack).
  void Set(std::vector<TutorialPageData> pages, Callback onClose);
  int32_t currentIndex() const { return _currentIndex; }
  // Clamped to the pages there are; -1 without pages.
  void currentIndex(int32_t index);
  // Lets videos start and starts the current page's one (the box's template calls it, for
  // instance when its opening animation ends).
  void TryPlayVideo();
  void Dismiss() override;
  void OnBackBtn() override;

  bool reachedLastPage() const { return _reachedLastPage; }
  bool isDismissed() const { return _dismissed; }
  bool canStartPlayVideo() const { return _canStartPlayVideo; }
  const std::optional<int32_t>& loadingBoxId() const { return _loadingBox; }
  const std::vector<TutorialPageData>& pages() const { return tutorialPageDataList; }

 protected:
  // The buttons are taken once the template's fields are set.
  void Start() override;
  void OnDestroy() override;

 private:
  void UpdateContent();
  void UpdatePagingButtons();
  void StopAllLoad();
  void LoadDisplayImageFromId(const TutorialPageData& data);
  void ShowLoadingBox();
  void OnVideoPrepared();
  void FadeVideoIn();
  void PlayIfNotPlaying();
  void ClearTargetTexture();
  void SetPictureColor(engine::Color c);
  void SetVideoDisplayAlpha(float alpha);
  engine::IEnumerator GiveUpTimer(std::string url, int32_t index);
  engine::IEnumerator WaitForVideo();
  engine::IEnumerator DestroyLater();

  bool _canStartPlayVideo = false;
  int32_t _currentIndex = -1;
  bool _videoLoaded = false;
  Callback callback;
  bool _dismissed = false;
  bool _reachedLastPage = false;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> spLoader_Summary;
  std::vector<TutorialPageData> tutorialPageDataList;
  std::shared_ptr<engine::Tween> _videoDisplayTweener;
  engine::Coroutine _waitForPlayCo;
  std::optional<int32_t> _loadingBox;
  TutorialPageData _currentData;
  int _preparedSubscription = 0;
};
