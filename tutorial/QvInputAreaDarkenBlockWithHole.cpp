/*
 * Frames one open horizontal band with four input-blocking panels and fades them to black. Awake
 * gathers the panels into two lists that the other methods loop over, so it has to run before
 * them. A caller places the panels with StartBlockExceptHoleNow, darkens them with
 * TweenToDarkenScreen, hears of the end through OnDarkenFinish and hides them with ClearAll.
 */
#include "tutorial/QvInputAreaDarkenBlockWithHole.h"

#include <cmath>
#include <memory>

#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(QvInputAreaDarkenBlockWithHole);

namespace {
// The engine's approximate float comparison.
bool HoleDarkenApproximately(float a, float b) {
  // The tolerance grows with the larger value, and its tiny floor lets 0 match 0; a duration of
  // 0.01 is far outside it and still gets a real fade.
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 8.0f * 1.401298e-45f);
}

void HolePanelY(engine::RectTransform* rect, float y) {
  if (!rect) return;
  const engine::Vector3 at = rect->localPosition();
  rect->localPosition(engine::Vector3(at.x, y, at.z));
}
}  // namespace

void QvInputAreaDarkenBlockWithHole::Awake() {
  CSingleton<QvInputAreaDarkenBlockWithHole>::Awake();
  allUGUIImages = {topUGUIImage, bottomUGUIImage, leftUGUIImage, rightUGUIImage};
  allRectTransforms = {topRectTransform, bottomRectTransform, leftRectTransform, rightRectTransform};
  if (engine::RectTransform* holder = rootHolder.Get()) holder->gameObject()->SetActive(false);
}

void QvInputAreaDarkenBlockWithHole::StartBlockExceptHoleNow(engine::Rect area) {
  // An area with y -50 and height 120 puts the top panel at 70 and the bottom one at -50, leaving
  // 120 units open.
  HolePanelY(topRectTransform.Get(), area.y + area.height);
  HolePanelY(bottomRectTransform.Get(), area.y);
  HolePanelY(leftRectTransform.Get(), -kSideAway);
  HolePanelY(rightRectTransform.Get(), kSideAway);
  for (engine::Collider2D* side : {leftInputCollider.Get(), rightInputCollider.Get()})
    if (side) side->offset = engine::Vector2(side->offset.x, kSideColliderOffsetY);
  for (const auto& ref : allUGUIImages)
    if (engine::Image* image = ref.Get()) {
      // Alpha goes back to zero here because ClearAll leaves the colours of the last fade in
      // place.
      image->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
      image->enabled(true);
    }
  for (const auto& ref : allRectTransforms)
    if (engine::RectTransform* rect = ref.Get()) rect->gameObject()->SetActive(true);
  if (engine::RectTransform* holder = rootHolder.Get()) holder->gameObject()->SetActive(true);
}

void QvInputAreaDarkenBlockWithHole::TweenToDarkenScreen(float duration, float darkenUsage) {
  StartCoroutine(DarkenRoutine(duration, darkenUsage));
}

engine::IEnumerator QvInputAreaDarkenBlockWithHole::DarkenRoutine(float duration, float darkenUsage) {
  const engine::Color dark(0.0f, 0.0f, 0.0f, darkenUsage);
  std::vector<std::shared_ptr<engine::Tween>> fades;
  for (const auto& ref : allUGUIImages) {
    engine::Image* image = ref.Get();
    if (!image) continue;
    if (HoleDarkenApproximately(duration, 0.0f)) {
      image->color(dark);
      continue;
    }
    fades.push_back(engine::DOColor(image, dark, duration));
  }
  // The end is raised from this task, never in the frame of the call.
  co_yield nullptr;
  // A killed fade is no longer active, so it cannot hold the event back; with a zero duration the
  // list is empty and the one yield above is the whole wait.
  for (const auto& fade : fades)
    while (fade && fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  OnDarkenFinish.Invoke();
}

void QvInputAreaDarkenBlockWithHole::ClearAll() {
  for (const auto& ref : allRectTransforms)
    if (engine::RectTransform* rect = ref.Get()) rect->gameObject()->SetActive(false);
  if (engine::RectTransform* holder = rootHolder.Get()) holder->gameObject()->SetActive(false);
}
