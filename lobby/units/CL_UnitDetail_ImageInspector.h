#pragma once
// The full-screen art viewer over the unit detail: the unit's picture turned on its side, to be
// dragged and pinched; a tap goes back. The detail page routes its sub page "ImageInspector" here.
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/ui/Image.h"
#include "lobby/shell/CLobbyPageBase.h"

class CUI_DraggableScalableArea;
class CSpriteAsset;
template <class T>
class CPerSceneCacheQueueHelper;

class CL_UnitDetail_ImageInspector : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "ImageInspector";
  struct URLParam {
    bool Animated = false;
    std::string ImageAssetId;
    static constexpr auto Fields() {
      using P = URLParam;
      return record::FieldList{CLIENT_FIELD(P, Animated), CLIENT_FIELD(P, ImageAssetId)};
    }
  };

  engine::Ref<CUI_DraggableScalableArea> DSArea;
  engine::Ref<engine::Image> ImageRenderer;
  float ImageSidePixelLimit = 4000.0f;
  // The show and hide clip: one state "Play" run backwards to show and forwards to hide.
  engine::Ref<engine::Animator> animator;
  CUI_AnimatorController* Anim();

  // Both sides scaled by one factor so that the longer one is exactly limit.
  static engine::Vector2 FitLongerSide(engine::Vector2 size, float limit);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Loads the picture and fits it; the drag area starts centred at its smallest scale.
  void setImage(const std::string& imageAssetId);
  const std::string& ImageAssetId() const { return imageAssetId_; }

 protected:
  void Awake() override;

 private:
  static constexpr float kClipSeconds = 0.25f;
  engine::IEnumerator LeaveAfterHide();
  std::optional<CUI_AnimatorController> _anim;
  engine::Coroutine hideTask_;
 protected:
  void OnDestroy() override;

 private:
  void Bind();
  void OnImageLoaded(const std::shared_ptr<CSpriteAsset>& asset);
  bool bound_ = false;
  int32_t tapHandle_ = 0;
  std::string imageAssetId_;
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> imageLoader;
};
