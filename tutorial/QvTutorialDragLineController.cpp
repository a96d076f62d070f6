/*
 * Animates a hint for a drag between two points. StartRenderLineNow stores the ends and their
 * coordinate space, builds the line and starts two endless coroutines: LineTask scrolls the
 * texture and keeps the arrow head at the end, while FingerTask loops through the finger's phases.
 * Both read the stored ends as they run, so UpdatePosition can move a running hint without
 * restarting it. Tweens made by FingerTask are tied to the finger's transform, which lets a
 * restart or destruction kill them together.
 */
#include "tutorial/QvTutorialDragLineController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/loop/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"

CLIENT_REGISTER_COMPONENT(QvTutorialDragLineController);

std::vector<engine::Vector3> QvTutorialDragLineController::LinePoints(engine::Vector2 fromPos, engine::Vector2 toPos,
                                                                      int32_t count) {
  // At least two points keep the divisor n - 1 above zero. From (0, 0) to (100, 50) with count 5,
  // t steps by 0.25 and the third point is (50, 25, 0).
  const int32_t n = std::max(count, 2);
  std::vector<engine::Vector3> points(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    points[static_cast<size_t>(i)] = {fromPos.x + (toPos.x - fromPos.x) * t, fromPos.y + (toPos.y - fromPos.y) * t,
                                      0.0f};
  }
  return points;
}

// The rings, arrow head and finger are placed through here, so they use the same coordinate space
// as the line.
void QvTutorialDragLineController::Place(engine::Transform* t, engine::Vector2 at) const {
  if (!t) return;
  if (worldSpace) {
    t->position(engine::Vector3(at));
  } else {
    t->localPosition(engine::Vector3(at));
  }
}

void QvTutorialDragLineController::PlaceRings() {
  if (hitRingPS) Place(hitRingPS->transform(), from);
  if (relaseRingPS) Place(relaseRingPS->transform(), to);
}

void QvTutorialDragLineController::RebuildLine() {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  line->positions = LinePoints(from, to, PointCount);
  line->enabled(true);
  // Set together with the points, since the flag decides how they are read. UpdatePosition
  // replaces only the points because it never changes the space.
  line->useWorldSpace = worldSpace;
}

void QvTutorialDragLineController::StartRenderLineNow(engine::Vector2 fromPos, engine::Vector2 toPos,
                                                      bool inWorldSpace) {
  from = fromPos;
  to = toPos;
  worldSpace = inWorldSpace;
  RebuildLine();
  // Two finger cycles at once would fight over the finger.
  if (lineCor_ && !lineCor_.IsDone()) StopCoroutine(lineCor_);
  if (fingerCor_ && !fingerCor_.IsDone()) StopCoroutine(fingerCor_);
  // Stopping the coroutine does not stop a tween it has started; left alive, the old one would
  // keep pulling the finger along the former path.
  if (fingerRenderer) engine::TweenManager::Kill(fingerRenderer.Get());
  lineCor_ = StartCoroutine(LineTask());
  fingerCor_ = StartCoroutine(FingerTask());
}

void QvTutorialDragLineController::UpdatePosition(engine::Vector2 fromPos, engine::Vector2 toPos) {
  auto sq = [](engine::Vector2 a, engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
  };
  // Squared distances are compared with 0.00001 squared, which avoids a square root. Both ends
  // must be still to skip the work; moving either one rebuilds the points.
  if (sq(fromPos, from) < 1e-10f && sq(toPos, to) < 1e-10f) return;
  from = fromPos;
  to = toPos;
  if (lineRenderer) lineRenderer->positions = LinePoints(from, to, PointCount);
  PlaceRings();
}

engine::IEnumerator QvTutorialDragLineController::LineTask() {
  while (true) {
    if (engine::LineRenderer* line = lineRenderer.Get()) {
      if (const auto& material = line->material()) {
        // Only the fraction is used as the offset, so it stays small however long the level runs:
        // at 12.3 s and speed 2, scroll is 24.6 and the offset 0.6. A negative speed also lands
        // between 0 and 1, as -0.3 becomes 0.7.
        const float scroll = engine::Time::timeSinceLevelLoad() * textureOffsetAnimSpeed;
        material->SetVector("_MainTex_ST", engine::Vector4{1.0f, 1.0f, scroll - std::floor(scroll), 0.0f});
      }
    }
    if (engine::Transform* head = arrowHeadRenderer.Get()) {
      Place(head, to);
      head->rotation(engine::Quaternion::LookRotation(engine::Vector3(to.x - from.x, to.y - from.y, 0.0f)));
    }
    co_yield nullptr;
  }
}

engine::IEnumerator QvTutorialDragLineController::FingerTask() {
  // StartRenderLineNow does not place the rings itself, so this sets them before the first burst;
  // later moves come through UpdatePosition.
  PlaceRings();
  // The phases tween one value from 0 to 1; each waits for its tween before the next.
  auto t = std::make_shared<float>(0.0f);
  // Resets the shared value and starts a tween on it. The value is held by shared pointer because
  // the tween's getter and setter live outside this coroutine's frame. Phases 3 and 5 attach no
  // update and use the tween purely as a timer.
  auto run = [this, t](float duration, engine::Ease ease) {
    *t = 0.0f;
    auto tween = engine::TweenManager::To<float>([t] { return *t; }, [t](const float& v) { *t = v; }, 1.0f, duration);
    // Dies with the finger, and is killed with the widget (see OnDestroy).
    tween->SetTarget(fingerRenderer.Get());
    if (ease != engine::Ease::Unset) tween->SetEase(ease);
    return tween;
  };
  auto lerp = [](engine::Vector2 a, engine::Vector2 b, float k) {
    return engine::Vector2{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
  };
  // Colour dims together with alpha: 0.5 gives (0.5, 0.5, 0.5, 0.5).
  auto fade = [this](float a) {
    if (engine::SpriteRenderer* image = fingerSpriteRenderer.Get()) image->color(engine::Color{a, a, a, a});
  };
  auto offset = [](engine::Vector2 p, float dx, float dy) { return engine::Vector2{p.x + dx, p.y + dy}; };
  // One cycle lasts about 3.2 s: 0.6 + 0.18 + 0.5 + 1.0 + 0.2 + 0.7. The finger is looked up anew
  // each time round, and the task ends if it is gone.
  while (true) {
    engine::Transform* finger = fingerRenderer.Get();
    if (!finger) co_return;
    // 1: appear above and right of the start, fading in.
    {
      // These ends are fixed when the phase starts. With the drag starting at (0, 0), the finger
      // goes from (100, 200) to (0, 50) and is at (50, 125) when the value is 0.5.
      const engine::Vector2 a = offset(from, 100.0f, 200.0f);
      const engine::Vector2 b = offset(from, 0.0f, 50.0f);
      Place(finger, a);
      auto tween = run(0.6f, engine::Ease::Unset);
      tween->OnUpdate([this, finger, t, a, b, lerp, fade] {
        Place(finger, lerp(a, b, *t));
        fade(*t);
      });
      while (tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
    }
    // 2: touch down.
    {
      // The tween must match the space Place uses, or the finger would head for the wrong point.
      // The scale tween below has the same duration, so only the move is waited for.
      auto move = worldSpace ? engine::DOMove(finger, engine::Vector3(from), 0.18f)
                             : engine::DOLocalMove(finger, engine::Vector3(from), 0.18f);
      engine::DOScale(finger, 0.8f, 0.18f);
      while (move->IsActive() && !move->IsComplete()) co_yield nullptr;
    }
    // 3: press, with the burst at the start.
    {
      if (hitRingPS) hitRingPS->Play();
      auto tween = run(0.5f, engine::Ease::Linear);
      while (tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
    }
    // 4: drag to the end.
    {
      auto tween = run(1.0f, engine::Ease::Unset);
      // The ends are read on each update, so a drag moved by UpdatePosition is followed midway.
      // From (0, 0) to (200, 100), a value of 0.25 puts the finger at (50, 25).
      tween->OnUpdate([this, finger, t, lerp] { Place(finger, lerp(from, to, *t)); });
      while (tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
    }
    // 5: hold.
    {
      auto tween = run(0.2f, engine::Ease::Linear);
      while (tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
    }
    // 6: release, lifting away and fading out.
    {
      if (relaseRingPS) relaseRingPS->Play();
      // Undoes the 0.8 of the touch-down, so the next cycle starts at full size. The fade reaches
      // 0 by the end of this phase, which hides the jump back to the start.
      engine::DOScale(finger, 1.0f, 0.18f);
      const engine::Vector2 a = offset(to, 25.0f, 50.0f);
      const engine::Vector2 b = offset(to, 50.0f, 100.0f);
      auto tween = run(0.7f, engine::Ease::OutQuad);
      tween->OnUpdate([this, finger, t, a, b, lerp, fade] {
        Place(finger, lerp(a, b, *t));
        fade(1.0f - *t);
      });
      while (tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
    }
  }
}

void QvTutorialDragLineController::OnDestroy() {
  // The finger's tweens call back into this widget.
  if (fingerRenderer) engine::TweenManager::Kill(fingerRenderer.Get());
}
