#pragma once
// Scales a sprite renderer every frame so that its sprite covers the screen's shape: the set
// number over the sprite's size, widened by the screen's width over its height.
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"

class QvScaleSpriteRendererToFullScreen : public engine::MonoBehaviour {
 public:
  // The renderer on the same object when none is set.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  float magicNumber = 1.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvScaleSpriteRendererToFullScreen, spriteRenderer),
                             CLIENT_FIELD(QvScaleSpriteRendererToFullScreen, magicNumber)};
  }

 protected:
  void Update() override;
};
