#include "tutorial/QvInputAreaDarkenBlocker.h"

#include <cmath>
#include <memory>

#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(QvInputAreaDarkenBlocker);

namespace {
// The engine's approximate float comparison.
bool DarkenApproximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 8.0f * 1.401298e-45f);
}
}  // namespace

void QvInputAreaDarkenBlocker::Awake() {
  CSingleton<QvInputAreaDarkenBlocker>::Awake();
  ClearAll();
}

void QvInputAreaDarkenBlocker::SetToFullScreenInputBlockNow(float darkenIntensity) {
  requestedDarkenIntensity = darkenIntensity;
  if (engine::Behaviour* blocker = inputBlocker.Get()) blocker->enabled(true);
  if (engine::Image* catcher = UGUIinputBlocker.Get()) catcher->enabled(true);
}

void QvInputAreaDarkenBlocker::TweenToDarkenScreen(float duration) { StartCoroutine(DarkenRoutine(duration)); }

engine::IEnumerator QvInputAreaDarkenBlocker::DarkenRoutine(float duration) {
  engine::SpriteRenderer* cover = darkenBlocker.Get();
  std::shared_ptr<engine::Tween> fade;
  if (cover) {
    cover->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    ShowCover(true);
    // The colour stays black, so fading the alpha is the tween to black at the intensity.
    if (DarkenApproximately(duration, 0.0f))
      cover->color(engine::Color(0.0f, 0.0f, 0.0f, requestedDarkenIntensity));
    else
      fade = engine::DOFade(cover, requestedDarkenIntensity, duration);
  }
  // The end is raised from this task, never in the frame of the call.
  co_yield nullptr;
  while (fade && fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  OnDarkenFinish.Invoke();
}

void QvInputAreaDarkenBlocker::ClearAll() {
  if (engine::Behaviour* blocker = inputBlocker.Get()) blocker->enabled(false);
  ShowCover(false);
  if (engine::Image* catcher = UGUIinputBlocker.Get()) catcher->enabled(false);
}

void QvInputAreaDarkenBlocker::ShowCover(bool shown) {
  engine::SpriteRenderer* cover = darkenBlocker.Get();
  if (!cover) return;
  cover->enabled(shown);
  // A press area left behind a hidden cover would take the presses meant for the pages.
  if (auto* area = cover->GetComponent<engine::BoxCollider2D>()) area->enabled(shown);
}
