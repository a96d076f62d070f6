/*
 * Turns pointer and shortcut input into calls on one card and moves the card's wrap to match.
 * Pointer events start and end a press; between them Update converts the mouse position to world
 * space and Drag tells the card whether it is inside or outside the bar's region. Drag only
 * records the target in mousepos, and LateUpdate eases the wrap towards it, or back home when
 * nothing is held.
 */
#include "battle/input/CBUI_CardController.h"

#include <algorithm>
#include <cmath>

#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_InputController.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

CLIENT_REGISTER_COMPONENT(CBUI_CardController);

namespace {
// Share of the remaining distance covered in one frame: at 60 frames per second it is 15 / 60 =
// 0.25. The clamp makes a frame longer than 1/15 second land on the target instead of
// overshooting.
float FollowFactor() { return std::clamp(engine::Time::unscaledDeltaTime() * 15.0f, 0.0f, 1.0f); }
engine::Vector3 Toward(engine::Vector3 from, engine::Vector3 to, float t) { return from + (to - from) * t; }
}  // namespace

void CBUI_CardController::StartControl(bool start) {
  controlling = start;
  if (!start) {
    holding = false;
    _isSelecting = false;
  }
}

// Replays a press, a drag out of the bar and a release in that order, so a shortcut takes the same
// path through the card as the pointer does.
void CBUI_CardController::SelectCard() {
  if (!controlling) return;
  if (CBUI_Card* card = Card.Get()) {
    card->OnCallMouseDown();
    card->OnCallMouseExit();
    card->OnCallMouseUp();
  }
  _isSelecting = true;
}

void CBUI_CardController::CancelCard() {
  if (CBUI_Card* card = Card.Get()) card->OnCallMouseEnter();
  _isSelecting = false;
}

void CBUI_CardController::ResetLocation() {
  if (engine::GameObject* wrap = CardWrap.Get()) wrap->transform()->localPosition(engine::Vector3{});
}

void CBUI_CardController::Press() {
  if (!controlling) return;
  holding = true;
  // Starts the target at the wrap's own place, so the card doesn't lurch towards an old pointer
  // position before the first Drag.
  if (engine::GameObject* wrap = CardWrap.Get()) mousepos = wrap->transform()->position();
  if (CBUI_Card* card = Card.Get()) card->OnCallMouseDown();
}

void CBUI_CardController::Drag(engine::Vector3 pointerWorld) {
  if (!controlling || !holding || !CardRegion) return;
  engine::Transform* regionY = CardRegion->RegionY.Get();
  engine::Transform* regionX1 = CardRegion->RegionX1.Get();
  engine::Transform* regionX2 = CardRegion->RegionX2.Get();
  if (!regionY || !regionX1 || !regionX2) return;
  mousepos = pointerWorld;
  CBUI_Card* card = Card.Get();
  if (!card) return;
  // Touching the top or a side marker already counts as outside; there is no lower limit. This
  // runs on every Update of a held card, not just on crossings, so the card's callbacks must bear
  // repeated calls.
  if (mousepos.y >= regionY->position().y || mousepos.x <= regionX1->position().x ||
      mousepos.x >= regionX2->position().x)
    card->OnCallMouseExit();
  else
    card->OnCallMouseEnter();
}

void CBUI_CardController::Release() {
  if (!controlling) return;
  holding = false;
  if (engine::GameObject* wrap = CardWrap.Get())
    if (engine::Transform* parent = wrap->transform()->parent()) mousepos = parent->position();
  if (CBUI_Card* card = Card.Get()) card->OnCallMouseUp();
}

void CBUI_CardController::HoverEnter() {
  if (CBUI_Card* card = Card.Get()) card->OnCallMouseHoverEnter();
}
void CBUI_CardController::HoverExit() {
  if (CBUI_Card* card = Card.Get()) card->OnCallMouseHoverExit();
}

void CBUI_CardController::OnPointerDown(engine::PointerEventData& eventData) {
  (void)eventData;
  pointerPressed_ = true;
  Press();
}
void CBUI_CardController::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  // A release whose press began elsewhere is ignored. pointerPressed_ follows the pointer itself,
  // while holding can end earlier, as when the card is dragged back into the bar.
  if (!pointerPressed_) return;
  pointerPressed_ = false;
  Release();
}
void CBUI_CardController::OnPointerEnter(engine::PointerEventData& eventData) {
  (void)eventData;
  if (!pointerPressed_) HoverEnter();
}
void CBUI_CardController::OnPointerExit(engine::PointerEventData& eventData) {
  (void)eventData;
  if (!pointerPressed_) HoverExit();
}

engine::Camera* CBUI_CardController::UICamera() const {
  engine::GameObject* go = gameObject();
  engine::Canvas* canvas = go ? go->GetComponentInParent<engine::Canvas>() : nullptr;
  return canvas ? canvas->worldCamera() : nullptr;
}

void CBUI_CardController::Update() {
  if (!pointerPressed_) return;
  const engine::Vector2 screen = engine::InputSystem::mouse().position();
  engine::GameObject* wrap = CardWrap.Get();
  const float depth = wrap ? wrap->transform()->position().z : 0.0f;
  engine::Vector3 world{screen.x, screen.y, depth};
  if (engine::Camera* camera = UICamera()) {
    // The ray's point at the wrap's depth.
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    // A ray almost parallel to the wrap's plane would divide by nearly zero, so the screen
    // position is kept. Otherwise, with the origin at z -10, a depth of 90 and direction z 1, t is
    // 100.
    if (std::abs(ray.direction.z) > 1e-6f) {
      const float t = (depth - ray.origin.z) / ray.direction.z;
      world = ray.origin + ray.direction * t;
    }
  }
  Drag(world);
}

void CBUI_CardController::LateUpdate() {
  if (!controlling) {
    // Control off: the card only eases back to its place.
    if (engine::GameObject* wrap = CardWrap.Get()) {
      engine::Transform* t = wrap->transform();
      t->localPosition(Toward(t->localPosition(), engine::Vector3{}, FollowFactor()));
    }
    return;
  }
  if (engine::GameObject* wrap = CardWrap.Get()) {
    engine::Transform* t = wrap->transform();
    if (holding) {
      if (CardRegion && CardRegion->OverlayZ) {
        // A held card is drawn to the overlay marker's depth, whatever z the pointer gave; without
        // that marker it stays where it is.
        mousepos.z = CardRegion->OverlayZ->position().z;
        t->position(Toward(t->position(), mousepos, FollowFactor()));
      }
    } else {
      t->localPosition(Toward(t->localPosition(), engine::Vector3{}, FollowFactor()));
    }
  }
  CInputManager* input = CGlobalManager::InputManager();
  if (!input || !input->IsActionPerformedThisFrame(CBUI_InputController::GetCardActionName(_cardIndex))) return;
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // While the player is already controlling an action, a card's shortcut only clears that
  // selection and resets the whole bar; choosing a card then takes another press.
  if (!selection || !selection->IsPlayerControlling()) {
    SelectCard();
    return;
  }
  selection->UIClearCard();
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ReFresh(true);
}
