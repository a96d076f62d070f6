#include "tutorial/QvInputAreaDarkenBlocker.h"

#include <cmath>
#include <memory>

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
  engine::Image* cover = darkenBlocker.Get();
  const engine::Color dark(0.0f, 0.0f, 0.0f, requestedDarkenIntensity);
  std::shared_ptr<engine::Tween> fade;
  if (cover) {
    cover->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    cover->enabled(true);
    if (DarkenApproximately(duration, 0.0f))
      cover->color(dark);
    else
      fade = engine::DOColor(cover, dark, duration);
  }
  // The end is raised from this task, never in the frame of the call.
  co_yield nullptr;
  while (fade && fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  OnDarkenFinish.Invoke();
}

void QvInputAreaDarkenBlocker::ClearAll() {
  if (engine::Behaviour* blocker = inputBlocker.Get()) blocker->enabled(false);
  if (engine::Image* cover = darkenBlocker.Get()) cover->enabled(false);
  if (engine::Image* catcher = UGUIinputBlocker.Get()) catcher->enabled(false);
}
