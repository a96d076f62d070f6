#pragma once
// The darkening layer under every full-screen announcement: shows the overlay root, fades a
// full-screen tint in and out (the tint also swallows every touch while the root is shown),
// starts and ends the camera's pause blur, asks for 60 frames per second while shown and reports
// presses on the tint.
#include <cstdint>
#include <memory>
#include <tuple>
#include <optional>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/base/LiveCount.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"

class IUI_Button;

class QvScreenDarkenOverlayPrefabBase : public engine::MonoBehaviour {
 public:
  enum class CurrentStat : int32_t { Stopped = 0, Fadeining = 1, WaitingFadeout = 2, Fadeouting = 3 };

  struct BottomImageFadeInParam {
    float duration = 0.6f;
    engine::Ease ease = engine::Ease::OutCubic;
    engine::Color toColor{0.0f, 0.0f, 0.0f, 0.75f};
    static BottomImageFadeInParam CreateDefault() { return {}; }
  };
  struct ScreenBlurFadeinParam {
    int32_t blurFrameNumber = 60;
    float memoryAllocateForBlurRenderTexture = 0.25f;
    std::optional<engine::Color> blurredTintColor;
    static ScreenBlurFadeinParam CreateDefault() { return {}; }
  };
  struct AllFadeinParam {
    BottomImageFadeInParam bottomImageFadeinParam = BottomImageFadeInParam::CreateDefault();
    std::optional<QvScreenDarkenOverlayPrefabBase::ScreenBlurFadeinParam> ScreenBlurFadeinParam;
    std::optional<bool> shouldForce60FPS = true;
  };
  struct BottomImageFadeOutParam {
    float duration = 0.6f;
    engine::Ease ease = engine::Ease::OutCubic;
    static BottomImageFadeOutParam CreateDefault() { return {}; }
  };
  struct AllFadeoutParam {
    BottomImageFadeOutParam bottomImageFadeOutParam = BottomImageFadeOutParam::CreateDefault();
    float screenBlurFadeoutDuration = 0.25f;
  };

  static constexpr const char* FORCE_60FPS_ID = "ScreenOverlayUIPrefabBase";

  // A copy made from a template starts without handlers: they belong to the code around the original.
  QvScreenDarkenOverlayPrefabBase() = default;
  QvScreenDarkenOverlayPrefabBase(const QvScreenDarkenOverlayPrefabBase& other);
  std::unique_ptr<engine::Component> Clone() const override;

  engine::Event<> OnFadeInFinished;
  engine::Event<> OnBottomDarkenImageClicked;
  engine::Event<> OnFadeOutFinished;
  engine::Ref<engine::Image> fullScreenBottomClickableTintBlockImage;
  engine::Ref<engine::GameObject> allRoot;
  CurrentStat currentStat = CurrentStat::Stopped;
  bool originalIsBlurring = false;
  // How many layers exist, of this class and its kinds: a player's run looks for a shown one only
  // while there is any.
  static size_t LiveCount() { return engine::LiveCount<QvScreenDarkenOverlayPrefabBase>::Count(); }

  static constexpr auto Fields() {
    using Q = QvScreenDarkenOverlayPrefabBase;
    return record::FieldList{CLIENT_FIELD(Q, fullScreenBottomClickableTintBlockImage), CLIENT_FIELD(Q, allRoot)};
  }

  // Shows the root with a transparent tint; from now on the tint takes every touch.
  void InitBlock();
  // Accepted only while stopped; null means the defaults.
  void FadeIn(std::shared_ptr<AllFadeinParam> param);
  // Accepted only while waiting for the fade-out; null means the defaults.
  void FadeOut(std::shared_ptr<AllFadeoutParam> param);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::IEnumerator FadeInTask(std::shared_ptr<AllFadeinParam> param);
  engine::IEnumerator FadeOutTask(std::shared_ptr<AllFadeoutParam> param);

  engine::LiveCount<QvScreenDarkenOverlayPrefabBase> live_;
  engine::Ref<IUI_Button> pressedButton_;
  int pressedHandler_ = 0;
  bool requested60_ = false;
};

CLIENT_ENUM(QvScreenDarkenOverlayPrefabBase::CurrentStat, Stopped, Fadeining, WaitingFadeout, Fadeouting);
