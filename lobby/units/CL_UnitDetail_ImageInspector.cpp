/*
 * Shows one picture full screen over a lobby page and takes it away again. Go reads the picture's
 * id and the animation flag from the CSON, starts the load through setImage, plays the show clip
 * and hides the lobby's menus. The sprite arrives later in the loader's callback, which sizes the
 * image and centres the drag area. A tap on that area asks the lobby to go back; an animated hide
 * lets its clip play before the object is switched off.
 */
#include "lobby/units/CL_UnitDetail_ImageInspector.h"

#include <algorithm>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail_ImageInspector);

engine::Vector2 CL_UnitDetail_ImageInspector::FitLongerSide(engine::Vector2 size, float limit) {
  const float longer = std::max(size.x, size.y);
  // A size of 1000 x 2000 with a limit of 4000 gets the factor 2 and becomes 2000 x 4000, so small
  // pictures are enlarged as well. A size without a positive side comes back unchanged, which also
  // keeps the division below away from zero.
  if (longer <= 0.0f || longer == limit) return size;
  const float factor = limit / longer;
  return {size.x * factor, size.y * factor};
}

void CL_UnitDetail_ImageInspector::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (root->Find("Area")) TemplateViews::Bind(DSArea, root, "Area");
  if (root->Find("Area/Wrap/Image")) TemplateViews::Bind(ImageRenderer, root, "Area/Wrap/Image");
  // An area that already has its Wrap keeps it; OnImageLoaded needs it to centre and scale the
  // picture.
  if (CUI_DraggableScalableArea* area = DSArea.Get(); area && !area->Wrap)
    if (engine::Transform* wrap = root->Find("Area/Wrap"))
      area->Wrap = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(wrap));
  if (!animator) {
    engine::Animator* anim = gameObject()->GetComponent<engine::Animator>();
    // Without an animator on the object one is made here, with a single "Play" state that lasts as
    // long as LeaveAfterHide waits.
    if (!anim) {
      anim = gameObject()->AddComponent<engine::Animator>();
      anim->AddState("Play", kClipSeconds);
    }
    // A template's own states are made when its animator first wakes: those stand as they are.
    if (anim->states.empty() && !anim->HasParameter("Speed")) {
      anim->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
      anim->SetStateSpeedParameter("Play", "Speed");
    }
    animator = engine::Ref<engine::Animator>(anim);
  }
}

CUI_AnimatorController* CL_UnitDetail_ImageInspector::Anim() {
  Bind();
  // The controller is built on first use and then kept. Without an animator the result is null,
  // and Show then switches the object on or off without a clip.
  if (!_anim && animator) _anim.emplace(animator.Get(), 0, "Speed", "Play");
  return _anim ? &*_anim : nullptr;
}

void CL_UnitDetail_ImageInspector::Awake() {
  Bind();
  // A tap, not a drag or a pinch, leaves the viewer; the area stays still until it shows again.
  if (CUI_DraggableScalableArea* area = DSArea.Get()) {
    engine::Ref<CL_UnitDetail_ImageInspector> self(this);
    tapHandle_ = area->OnUp.Add([self](CUI_DraggableScalableArea* a) {
      if (!self) return;
      if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
      if (a) a->enabled(false);
    });
  }
}

void CL_UnitDetail_ImageInspector::OnDestroy() {
  // The handler goes by the handle that Awake kept, and the load is stopped so that it does not
  // outlive the viewer.
  if (CUI_DraggableScalableArea* area = DSArea.Get()) area->OnUp.Remove(tapHandle_);
  if (imageLoader) imageLoader->Stop();
  imageLoader.reset();
}

engine::IEnumerator CL_UnitDetail_ImageInspector::SetUp() { co_return; }

void CL_UnitDetail_ImageInspector::Show(bool show, bool animated) {
  Bind();
  // A hide still waiting for its clip is cancelled first; otherwise a show within that quarter
  // second would be switched off again when the wait ends.
  if (hideTask_) StopCoroutine(hideTask_);
  hideTask_ = engine::Coroutine();
  // A viewer coming from hidden fades in from its hidden end; one still fading out turns back.
  const bool wasShown = gameObject()->activeSelf();
  if (show) {
    gameObject()->SetActive(true);
    if (CUI_DraggableScalableArea* area = DSArea.Get()) area->enabled(true);
  }
  CUI_AnimatorController* controller = Anim();
  // The last argument is true only when the object was inactive on entry, which is why wasShown is
  // read before SetActive.
  if (controller) controller->ShowClip(show, animated, !wasShown);
  if (show) return;
  // An animated hide plays its clip before the viewer leaves the scene.
  if (animated && controller && gameObject()->activeInHierarchy())
    hideTask_ = StartCoroutine(LeaveAfterHide());
  else
    gameObject()->SetActive(false);
}

engine::IEnumerator CL_UnitDetail_ImageInspector::LeaveAfterHide() {
  co_yield engine::WaitForSeconds(kClipSeconds);
  gameObject()->SetActive(false);
}

void CL_UnitDetail_ImageInspector::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The CSON is dereferenced below, so a null one is replaced by an empty one.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  CSON::ToObject(*cson, param);
  setImage(param.ImageAssetId);
  Show(true, param.Animated);
  // The picture takes the whole screen; going back gives the page under it its own menus again.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->ShowBar(false, param.Animated);
      top->Show(false, param.Animated);
      if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(false, param.Animated);
    }
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(false, param.Animated);
  }
}

void CL_UnitDetail_ImageInspector::setImage(const std::string& imageAssetId) {
  Bind();
  // The wanted id is stored before the load starts: the callback compares its own id with it and
  // drops a result that a later call has made stale.
  imageAssetId_ = imageAssetId;
  // The picture lies on its side, so its long side runs along the screen's long side.
  if (engine::Image* image = ImageRenderer.Get()) image->transform()->localEulerAngles({0.0f, 0.0f, 90.0f});
  // The load in progress ends even when the new id is empty; in that case the sprite shown before
  // stays on the image.
  if (imageLoader) imageLoader->Stop();
  imageLoader.reset();
  if (imageAssetId.empty()) {
    CLog::Warn("The art viewer was opened without a picture", "CL_UnitDetail_ImageInspector");
    return;
  }
  engine::Ref<CL_UnitDetail_ImageInspector> self(this);
  const std::string id = imageAssetId;
  imageLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(id, [self, id](std::shared_ptr<CSpriteAsset> asset) {
    CL_UnitDetail_ImageInspector* viewer = self.Get();
    if (!viewer || viewer->imageAssetId_ != id) return;
    if (!asset) {
      CLog::Warn("The art viewer found no picture " + id, "CL_UnitDetail_ImageInspector");
      return;
    }
    viewer->OnImageLoaded(asset);
  });
  imageLoader->Load();
}

void CL_UnitDetail_ImageInspector::OnImageLoaded(const std::shared_ptr<CSpriteAsset>& asset) {
  engine::Image* image = ImageRenderer.Get();
  // Without an image component or a sprite in the asset, the old picture, its size and the drag
  // area stay as they are.
  if (!image || !asset->Image) return;
  image->sprite(asset->Image);
  if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform()))
    rect->sizeDelta(FitLongerSide({asset->Image->rect.width, asset->Image->rect.height}, ImageSidePixelLimit));
  if (CUI_DraggableScalableArea* area = DSArea.Get())
    if (engine::RectTransform* wrap = area->Wrap.Get()) {
      // The position and scale left from dragging the previous picture are reset, so each newly
      // loaded one starts in the middle.
      wrap->anchoredPosition({0.0f, 0.0f});
      wrap->localScale({area->minScale, area->minScale, 1.0f});
    }
}
