/*
 * Rewrites a mask's window, translation and scale from the values captured at the first Init, so
 * that repeated fits never build on each other. Start fits once and subscribes to UI scale
 * changes, and each change runs the same fit again. A change of screen size alone triggers nothing
 * here: UpdateToAspect has to be called for it.
 */
#include "graphics/postprocess/QvCameraScissorRectReactToAspectRatio.h"

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"
#include "services/CPlayerSetting_GameSetting.h"

CLIENT_REGISTER_COMPONENT(QvCameraScissorRectReactToAspectRatio);

float QvCameraScissorRectReactToAspectRatio::ScaleFactor() const {
  return RespectUIScaleFactor ? CPlayerSetting_GameSetting::UIScaleFactor() : 1.0f;
}

float QvCameraScissorRectReactToAspectRatio::ScaleRenderResultScaleFactor() const {
  return RespectUIScaleFactor && applyScaleFixInTabletAspect ? CPlayerSetting_GameSetting::UIScaleFactor() : 1.0f;
}

void QvCameraScissorRectReactToAspectRatio::Start() {
  Init();
  engine::Ref<QvCameraScissorRectReactToAspectRatio> self(this);
  // The callback holds a Ref and looks it up at each call, so a component that is gone by then is
  // skipped.
  uiScaleHandle_ = CPlayerSetting_GameSetting::OnUIScaleChanged().Add([self](float scale) {
    if (QvCameraScissorRectReactToAspectRatio* me = self.Get()) me->OnUIScaleChanged(scale);
  });
}

void QvCameraScissorRectReactToAspectRatio::OnDestroy() {
  // The handle is still negative when Start never ran, and then there is nothing to remove.
  if (uiScaleHandle_ >= 0) CPlayerSetting_GameSetting::OnUIScaleChanged().Remove(uiScaleHandle_);
  uiScaleHandle_ = -1;
}

void QvCameraScissorRectReactToAspectRatio::Init() {
  // The originals must be read before UpdateToAspect overwrites the same mask fields, and only
  // while no mask is held; a later Init just fits again.
  if (!scissorScript_.Get()) {
    QvCameraScissorRectMask* mask = GetComponent<QvCameraScissorRectMask>();
    if (!mask) return;
    scissorScript_ = engine::Ref<QvCameraScissorRectMask>(mask);
    originalScissorRectPos = {mask->scissorRect.x, mask->scissorRect.y};
    originalScissorRectSize = {mask->scissorRect.width, mask->scissorRect.height};
    originalScissorTranslate = mask->TranslateRenderResultPosInProjectionSpace;
    originalScaleRenderResultInProjectionSpace = mask->ScaleRenderResultInProjectionSpace;
  }
  UpdateToAspect();
}

void QvCameraScissorRectReactToAspectRatio::UpdateToAspect() {
  QvCameraScissorRectMask* mask = scissorScript_.Get();
  const float h = static_cast<float>(engine::Screen::height());
  if (!mask || h <= 0.0f) return;
  // The screen's shape relative to 16:9: above 1 is wider, below 1 narrower. 3200 by 900 gives 2,
  // 1600 by 1200 gives 0.75.
  const float a = static_cast<float>(engine::Screen::width()) / h / 1.7777778f;
  const float f = ScaleFactor();
  // Shrinks a position towards the screen's centre: with f = 0.8, 0.2 becomes 0.26.
  const auto aboutCentre = [this, f](float v) { return RespectUIScaleFactor ? (v - 0.5f) * f + 0.5f : v; };
  if (a > 1.0f) {
    if (!allowWidePhoneAspectFixApply) return;
    mask->TranslateRenderResultPosInProjectionSpace = {originalScissorTranslate.x / a * f,
                                                       originalScissorTranslate.y * f};
    if (!WidePhoneIgnorePosAndSizeFix) {
      // The position is turned into an offset from the centre in -1..1, divided by a and turned
      // back, so a window at the centre stays there.
      mask->scissorRect.x = aboutCentre((2.0f * originalScissorRectPos.x - 1.0f) / a * 0.5f + 0.5f);
      mask->scissorRect.y = aboutCentre(originalScissorRectPos.y);
      mask->scissorRect.width = originalScissorRectSize.x / a * f;
      mask->scissorRect.height = originalScissorRectSize.y * f;
    }
    mask->ScaleRenderResultInProjectionSpace = originalScaleRenderResultInProjectionSpace * ScaleRenderResultScaleFactor();
    return;
  }
  // Also the path for exactly 16:9, where a = 1 leaves just the UI factor. Narrower screens shrink
  // heights and vertical offsets: y = 0.3 at a = 0.75 becomes 0.75 * (0.6 - 1) * 0.5 + 0.5 = 0.35.
  mask->TranslateRenderResultPosInProjectionSpace = {originalScissorTranslate.x * f, a * originalScissorTranslate.y * f};
  mask->scissorRect.x = aboutCentre(originalScissorRectPos.x);
  mask->scissorRect.y = aboutCentre(a * (2.0f * originalScissorRectPos.y - 1.0f) * 0.5f + 0.5f);
  mask->scissorRect.width = originalScissorRectSize.x * f;
  mask->scissorRect.height = a * originalScissorRectSize.y * f;
  if (applyScaleFixInTabletAspect) {
    const float ui = RespectUIScaleFactor ? CPlayerSetting_GameSetting::UIScaleFactor() : 1.0f;
    mask->ScaleRenderResultInProjectionSpace = originalScaleRenderResultInProjectionSpace * (a * ui);
  }
}

void QvCameraScissorRectReactToAspectRatio::OnUIScaleChanged(float /*newScale*/) { UpdateToAspect(); }

void QvCameraScissorRectReactToAspectRatio::Discard() {
  scissorScript_ = engine::Ref<QvCameraScissorRectMask>();
  Init();
}
