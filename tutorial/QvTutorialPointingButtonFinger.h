#pragma once
// The pointing finger: it sits on the corner of the target's area that faces the screen centre,
// mirrored to point at the area, and fades in once.
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "ui/tutorial/QvTutorialBounds.h"

class QvTutorialPointingButtonFinger : public engine::Cloneable<QvTutorialPointingButtonFinger, engine::MonoBehaviour> {
 public:
  bool fadeinDone = false;
  engine::Ref<engine::GameObject> fingerVisual;
  engine::Ref<engine::SpriteRenderer> fingerSprite;

  static constexpr auto Fields() {
    using R = QvTutorialPointingButtonFinger;
    return record::FieldList{CLIENT_FIELD(R, fingerVisual), CLIENT_FIELD(R, fingerSprite)};
  }

  void UpdateAccordingToBound(const QvTutorialBounds& area);

  // Where the finger goes for an area, and the scale it is given from the one it has.
  struct Placement {
    engine::Vector3 position;
    engine::Vector3 scale;
  };
  static Placement PlacementFor(const QvTutorialBounds& area, engine::Vector3 scale);

 protected:
  void Awake() override;
};
