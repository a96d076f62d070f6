/*
 * Places the tooltip panel and its frame, and takes them down again. A caller sets texts, frame
 * size and wrap height, then calls Show, which stacks the panel, works out a position inside the
 * camera's view and activates the object last. While a tracking target is set, LateUpdate repeats
 * Show each frame, so Show has to work on an open panel too. Dismiss undoes the stacking, the
 * flip, the frame and the tracking.
 */
#include "ui/widgets/CUI_Tooltip.h"

#include "core/app/CGlobalManager.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/popups/CUI_OverlayManager.h"

CLIENT_REGISTER_COMPONENT(CUI_Tooltip);

namespace {

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

void SetLocalY(engine::Component* c, float y) {
  if (c && c->transform()) c->transform()->localPosition({0.0f, y, 0.0f});
}

}  // namespace

bool CUI_Tooltip::AnyInputBegan() {
  if (engine::InputSystem::keyboard().AnyButtonPressedThisFrame()) return true;
  if (engine::InputSystem::mouse().AnyButtonPressedThisFrame()) return true;
  // Only a touch in its Began phase counts, so a finger already resting on the screen does not
  // close the panel.
  for (const engine::Touch& t : engine::InputSystem::touchscreen().touches())
    if (t.phase == engine::TouchPhase::Began) return true;
  return false;
}

// In the panel's local units, not screen pixels: a background 200 high gives 100. Without a
// rectangle the result is 0.
float CUI_Tooltip::HalfBackgroundHeight() const {
  engine::RectTransform* rt = RectOf(Background.Get());
  return rt ? rt->rect().height * 0.5f : 0.0f;
}

void CUI_Tooltip::Start() {
  if (!canvasScaler) {
    for (engine::Transform* t = transform(); t && !canvasScaler; t = t->parent())
      canvasScaler = t->gameObject()->GetComponent<engine::CanvasScaler>();
  }
  BackgroundOriginY = HalfBackgroundHeight();
  // Start can run after the first Show has already flipped the panel; the flag keeps this line
  // from moving the background back above the element.
  if (!_firstShowedModifiedBackground) SetLocalY(Background.Get(), BackgroundOriginY);
  if (engine::Image* frame = TipFrame.Get()) {
    framePulse_ = engine::DOScale(frame->transform(), frame->transform()->localScale() * 1.1f, 0.25f);
    // The frame grows to 1.1 times its size in 0.25 seconds and shrinks back, without end, so
    // OnDestroy has to kill the tween.
    framePulse_->SetEase(engine::Ease::InCubic).SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void CUI_Tooltip::OnDestroy() {
  if (framePulse_) framePulse_->Kill();
  framePulse_.reset();
  CUI_OverlayItem::OnDestroy();
}

void CUI_Tooltip::SetText(const std::string& name, const std::string& desc) {
  if (Name) Name->text(name);
  if (Desc) Desc->text(desc);
}

void CUI_Tooltip::SetTipFrameSize(float width, float height) {
  engine::Image* frame = TipFrame.Get();
  if (!frame) return;
  if (engine::RectTransform* rt = RectOf(frame)) rt->sizeDelta({width + 40.0f, height + 25.0f});
  frame->gameObject()->SetActive(true);
}

void CUI_Tooltip::SetWrapY(float y) {
  WrapOriginY = y;
  if (Wrap) Wrap->localPosition({0.0f, y, 0.0f});
}

void CUI_Tooltip::AddToStack() {
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  // Show may run every frame, and this check keeps the panel from being stacked twice.
  if (overlay && !overlay->IsItemInManage(this)) overlay->AddOverlayItem(this);
}

void CUI_Tooltip::ShowPanel() { gameObject()->SetActive(true); }

void CUI_Tooltip::Show(engine::Vector3 worldPosition) {
  BackgroundOriginY = HalfBackgroundHeight();
  AddToStack();
  engine::Camera* cam = uiCamera.Get();
  if (!cam) {
    // Without a camera there is no screen to keep the panel inside: it opens at the element.
    ShowWithoutBound(worldPosition);
    return;
  }
  const engine::Vector3 lowerLeft = cam->ViewportToScreenPoint({0.0f, 0.0f, 0.0f});
  const engine::Vector3 upperRight = cam->ViewportToScreenPoint({1.0f, 1.0f, 0.0f});
  const float left = lowerLeft.x, right = upperRight.x, top = upperRight.y;

  float width = 0.0f, height = 0.0f, pivotX = 0.5f;
  if (engine::RectTransform* bg = RectOf(Background.Get())) {
    engine::Vector2 reference = canvasScaler ? canvasScaler->referenceResolution() : engine::Vector2(0.0f, 0.0f);
    engine::Rect r = bg->rect();
    // A scaler without a reference size would divide by zero: the panel then counts as pixels.
    width = reference.x != 0.0f ? r.width * static_cast<float>(engine::Screen::width()) / reference.x : r.width;
    height = reference.y != 0.0f ? r.height * static_cast<float>(engine::Screen::height()) / reference.y : r.height;
    pivotX = bg->pivot().x;
  }
  const engine::Rect pixels = cam->pixelRect();
  auto toViewportX = [&](float screenDx) { return pixels.width != 0.0f ? screenDx / pixels.width : 0.0f; };

  engine::Vector3 v = cam->WorldToViewportPoint(worldPosition);
  float x = cam->ViewportToScreenPoint(v).x;
  // With a view 1280 wide, a panel 480 wide and a middle pivot, an element at screen x 1140 gives
  // 1140 + 240 - 1280 = 100, so the panel moves 100 pixels left.
  const float overflow = x + width * pivotX - right;
  if (overflow > 0.0f) v.x -= toViewportX(overflow);
  x = cam->ViewportToScreenPoint(v).x;
  // Measured again from the shifted position, so the left edge wins when the panel is wider than
  // the view.
  const float shortfall = left - (x - width * pivotX);
  if (shortfall > 0.0f) v.x += toViewportX(shortfall);
  // Takes the full panel height plus 50 pixels to spare. On a view 720 high, a panel 200 high
  // still fits at y 470, since 720 is not above 720, and flips at 471.
  if (cam->ViewportToScreenPoint(v).y + height + 50.0f > top) {
    SetLocalY(Wrap.Get(), -WrapOriginY);
    SetLocalY(Background.Get(), -BackgroundOriginY);
    _firstShowedModifiedBackground = true;
  }
  const engine::Vector3 world = cam->ViewportToWorldPoint(v);
  const engine::Vector3 here = transform()->position();
  transform()->position({world.x, world.y, here.z});
  if (engine::Image* frame = TipFrame.Get()) {
    // The frame stays on the element while the panel shifts.
    engine::Transform* ft = frame->transform();
    // The frame is placed after the panel, because moving a parent carries its children along.
    // Setting the world position can also change the local z, so the old value is put back.
    const float localZ = ft->localPosition().z;
    ft->position(worldPosition);
    engine::Vector3 lp = ft->localPosition();
    ft->localPosition({lp.x, lp.y, localZ});
  }
  ShowPanel();
}

void CUI_Tooltip::ShowWithoutBound(engine::Vector3 worldPosition) {
  AddToStack();
  transform()->position(worldPosition);
  if (engine::Image* frame = TipFrame.Get()) {
    engine::Transform* ft = frame->transform();
    const float localZ = ft->localPosition().z;
    ft->position(worldPosition);
    engine::Vector3 lp = ft->localPosition();
    ft->localPosition({lp.x, lp.y, localZ});
  }
  ShowPanel();
}

void CUI_Tooltip::Update() {
  if (gameObject()->activeInHierarchy() && dismissOnInput && AnyInputBegan()) Dismiss();
}

void CUI_Tooltip::LateUpdate() {
  // Runs after Update, so a Dismiss there has already cleared the target and the panel is not
  // opened again in the same frame.
  if (engine::Transform* t = trackingTransform.Get()) Show(t->position());
}

void CUI_Tooltip::Dismiss() {
  CUI_OverlayManager* m = UIOverlayManager.Get();
  if (m && m->IsItemInManage(this)) m->RemoveOverlayItem(this);
  SetLocalY(Wrap.Get(), WrapOriginY);
  SetLocalY(Background.Get(), BackgroundOriginY);
  if (engine::Image* frame = TipFrame.Get()) frame->gameObject()->SetActive(false);
  trackingTransform = nullptr;
  gameObject()->SetActive(false);
}

void CUI_Tooltip::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Dismiss();
}
