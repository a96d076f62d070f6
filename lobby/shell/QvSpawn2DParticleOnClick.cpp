/*
 * Turns each frame's touch or mouse state into tap bursts and a drag trail. Start prepares the
 * camera and quiets the trail; Update then reads the pointer, spawns a burst, sets the trail's
 * emission and last of all picks the layer. Because the layer is picked after the spawn, a tap
 * uses the layer that an earlier frame left behind. The two lists of spawned effects, together
 * with the trail's emission, decide whether there is still something to draw, and so whether the
 * component stays among the overlay items.
 */
#include "lobby/shell/QvSpawn2DParticleOnClick.h"

#include <algorithm>

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_OverlayManager.h"

CLIENT_REGISTER_COMPONENT(QvSpawn2DParticleOnClick);

bool QvSpawn2DParticleOnClick::EnableClickEffect() const {
  const engine::Camera* c = camera.Get();
  return c && c->gameObject() && c->gameObject()->activeSelf();
}

void QvSpawn2DParticleOnClick::EnableClickEffect(bool value) {
  if (engine::Camera* c = camera.Get()) c->gameObject()->SetActive(value);
}

void QvSpawn2DParticleOnClick::Dismiss() {
  // Not a popup: nothing closes it through the overlay stack.
  engine::Debug::LogError("QvSpawn2DParticleOnClick.Dismiss is not implemented");
}

void QvSpawn2DParticleOnClick::Start() {
  _instance = engine::Ref<QvSpawn2DParticleOnClick>(this);
  engine::Camera* c = camera.Get();
  if (c) c->enabled(false);
  // The camera draws the effects over the finished picture, above every page and popup.
  engine::RenderPipeline::DrawOverCanvases(c);
  if (engine::ParticleSystem* trail = onHoldParticle.Get(); trail && c) trail->transform()->SetParent(c->transform(), true);
  if (engine::Transform* parent = transform()->parent()) {
    parent->localPosition(engine::Vector3());
    parent->localScale(engine::Vector3::one());
    parent->localRotation(engine::Quaternion::identity());
  }
  // The trail's authored multiplier is kept for drags; the trail starts quiet.
  if (engine::ParticleSystem* trail = onHoldParticle.Get()) {
    originalEmmisionRateOverDistanceMul = trail->rateOverDistanceMultiplier;
    trail->rateOverDistanceMultiplier = 0.0f;
  }
  emissionRateOverDistanceMul = 0.0f;
}

void QvSpawn2DParticleOnClick::Spawn(engine::Vector3 at) {
  engine::GameObject* prefab = nullptr;
  switch (renderLayer) {
    case RenderLayer::UIUpper: prefab = onScreenParticlePrefab_UIUpper.Get(); break;
    case RenderLayer::UIOverlay: prefab = onScreenParticlePrefab_UIOverlay.Get(); break;
    case RenderLayer::UI: prefab = onScreenParticlePrefab_UI.Get(); break;
    default:
      engine::Debug::LogError("render layer not implemented: " + std::to_string(static_cast<int32_t>(renderLayer)));
      return;
  }
  engine::Camera* c = camera.Get();
  if (!prefab || !c) return;
  engine::GameObject* go = engine::Object::Instantiate(prefab, c->transform());
  engine::Transform* t = go->transform();
  t->rotation(engine::Quaternion::identity());
  // One unit further along its own forward axis, in front of what the camera shows at depth 0.
  t->position(at + t->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f));
  // The prefabs are kept inactive, so the copy has to be switched on to be seen.
  go->SetActive(true);
  // Each effect goes into one list only: with a known lifetime its end time is stored (spawned at
  // 12.0 with a delay of 1.0 gives 13.0), otherwise the object itself is watched until it is gone.
  if (const std::optional<float> selfDestroy = selfDestroyDelay_ ? selfDestroyDelay_(go) : std::nullopt)
    spawnedGOLifeTime.push_back(engine::Time::time() + *selfDestroy);
  else
    spawnedGOs.emplace_back(go);
}

bool QvSpawn2DParticleOnClick::SomethingToDraw() {
  const float now = engine::Time::time();
  size_t passed = 0;
  while (passed < spawnedGOLifeTime.size() && spawnedGOLifeTime[passed] <= now) ++passed;
  // Only the expired run at the front is removed. With end times 13.0 and 12.5, nothing goes at
  // 12.8; both go once 13.0 is reached.
  spawnedGOLifeTime.erase(spawnedGOLifeTime.begin(), spawnedGOLifeTime.begin() + static_cast<std::ptrdiff_t>(passed));
  // Entries whose objects are gone are dropped, so the list does not grow with every tap.
  std::erase_if(spawnedGOs, [](const engine::Ref<engine::GameObject>& go) { return !go; });
  return !spawnedGOLifeTime.empty() || !spawnedGOs.empty() || emissionRateOverDistanceMul > 0.0f;
}

// Runs after SomethingToDraw. With nothing to draw the component leaves the overlay items and
// keeps its last renderLayer, which the next tap then uses.
void QvSpawn2DParticleOnClick::UpdateLayer(bool draw) {
  CUI_OverlayManager* overlay = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIOverlay() : nullptr;
  const bool inStack = overlay && overlay->IsItemInManage(this);
  if (!draw) {
    if (inStack) overlay->RemoveOverlayItem(this);
    return;
  }
  const bool lobby = CLobbyManager::Instance() != nullptr;
  const bool scene = lobby || CBUI_Camera::Instance() != nullptr;
  // The component's own entry must not count as a popup: with a count of 1 that is this item, the
  // effects go back to the scene's layer instead of holding themselves on the overlay layer.
  const bool alone = !overlay || overlay->ItemCount() == 0 || (overlay->ItemCount() == 1 && inStack);
  engine::GameObject* dummy = nullptr;
  if (scene && alone) {
    if (inStack) overlay->RemoveOverlayItem(this);
    renderLayer = lobby ? RenderLayer::UIUpper : RenderLayer::UI;
    dummy = lobby ? UIUpperDummy.Get() : UIDummy.Get();
  } else {
    if (overlay && !inStack) overlay->AddOverlayItem(this);
    renderLayer = RenderLayer::UIOverlay;
    dummy = UIOverlayDummy.Get();
  }
  if (engine::ParticleSystem* trail = onHoldParticle.Get(); trail && dummy) trail->gameObject()->layer(dummy->layer());
}

QvSpawn2DParticleOnClick::Pointer QvSpawn2DParticleOnClick::ReadPointer() {
  Pointer p;
  const auto& touches = engine::InputSystem::touchscreen().touches();
  if (!touches.empty()) {
    p.down = true;
    p.position = touches.front().position;
    p.moved = touches.front().phase == engine::TouchPhase::Moved;
    p.began = std::any_of(touches.begin(), touches.end(), [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
    // Forgetting the held button makes a button still down after the last touch ends count as a
    // new press, not as a drag from an old position.
    mouseHeld_ = false;
    return p;
  }
  // Without a touch the mouse stands in for the finger: its press is a tap, and its moves while
  // the left button is held are a drag.
  engine::Mouse& mouse = engine::InputSystem::mouse();
  const engine::InputControl* left = mouse.TryGetControl("leftButton");
  const bool held = left && left->IsPressed();
  const engine::Vector2 at = mouse.position();
  if (held) {
    p.down = true;
    p.position = at;
    p.began = left->wasPressedThisFrame() || !mouseHeld_;
    // The press frame is never a drag, even if the mouse jumped to the spot in that same frame.
    p.moved = !p.began && (at.x != lastMouse_.x || at.y != lastMouse_.y);
  }
  mouseHeld_ = held;
  lastMouse_ = at;
  return p;
}

void QvSpawn2DParticleOnClick::Update() {
  _instance = engine::Ref<QvSpawn2DParticleOnClick>(this);
  const Pointer pointer = ReadPointer();
  engine::Camera* c = camera.Get();
  engine::Vector3 w;
  if (c) {
    // With no pointer down the point is a placeholder; w is then unused, since began and moved are
    // set only while something is down.
    const engine::Vector2 screen = pointer.down ? pointer.position : engine::Vector2();
    w = c->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0.0f));
  }
  CLoadingScreen* loading = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr;
  const bool loadingShown = loading && loading->IsShowing();
  if (pointer.began && !loadingShown) Spawn(w);
  engine::ParticleSystem* trail = onHoldParticle.Get();
  if (pointer.moved && !loadingShown) {
    if (trail) {
      engine::Transform* tt = trail->transform();
      tt->position(w + tt->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f));
    }
    // Counts drag frames from a very low start: the first moved frame gives 0 and no emission, the
    // second gives 1 and restores the authored multiplier. The trail is thus moved to the finger
    // before it emits, and draws no line from where the last drag ended. A frame without movement
    // resets the count.
    shouldRenderFrameSum = shouldRenderFrameSum < 0 ? 0 : shouldRenderFrameSum + 1;
    emissionRateOverDistanceMul = shouldRenderFrameSum >= 1 ? originalEmmisionRateOverDistanceMul : 0.0f;
  } else {
    shouldRenderFrameSum = std::numeric_limits<int32_t>::min();
    emissionRateOverDistanceMul = 0.0f;
  }
  if (trail) trail->rateOverDistanceMultiplier = emissionRateOverDistanceMul;
  UpdateLayer(SomethingToDraw());
}
