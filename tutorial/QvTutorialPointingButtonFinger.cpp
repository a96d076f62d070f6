#include "tutorial/QvTutorialPointingButtonFinger.h"

#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(QvTutorialPointingButtonFinger);

void QvTutorialPointingButtonFinger::Awake() {
  if (engine::SpriteRenderer* sprite = fingerSprite.Get()) sprite->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
}

QvTutorialPointingButtonFinger::Placement QvTutorialPointingButtonFinger::PlacementFor(const QvTutorialBounds& area,
                                                                                     engine::Vector3 scale) {
  const float nx = area.center.x / 960.0f, ny = area.center.y / 540.0f;
  const float cx = area.center.x, cy = area.center.y, cz = area.center.z;
  const float ex = area.extents.x, ey = area.extents.y;
  if (nx < 0 && ny < 0) return {{cx + ex, cy + ey, cz}, {-1.0f, -1.0f, scale.z}};
  if (nx > 0 && ny > 0) return {{cx - ex, cy - ey, cz}, scale};
  if (nx < 0 && ny > 0) return {{cx + ex, cy - ey, cz}, {-1.0f, scale.y, scale.z}};
  if (nx > 0 && ny < 0) return {{cx - ex, cy + ey, cz}, {scale.x, -1.0f, scale.z}};
  if (ny >= 0) return {{cx - ex, cy - ey, cz}, scale};
  return {{cx - ex, cy + ey, cz}, {scale.x, -1.0f, scale.z}};
}

void QvTutorialPointingButtonFinger::UpdateAccordingToBound(const QvTutorialBounds& area) {
  engine::GameObject* visual = fingerVisual.Get();
  if (!visual) return;
  engine::Transform* t = visual->transform();
  const Placement placed = PlacementFor(area, t->localScale());
  t->localScale(placed.scale);
  // The widget's root stands at the layer's centre: local places are the layer's coordinates.
  t->localPosition({placed.position.x, placed.position.y, 0.0f});
  if (!visual->activeSelf()) visual->SetActive(true);
  if (fadeinDone) return;
  fadeinDone = true;
  if (engine::SpriteRenderer* sprite = fingerSprite.Get()) engine::DOFade(sprite, 1.0f, 0.5f)->SetDelay(0.25f);
}
