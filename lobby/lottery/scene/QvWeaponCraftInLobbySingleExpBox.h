#pragma once
// One forge-experience box: it grows in, holds, then shrinks while sliding away and is gone.
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class QvWeaponCraftInLobbySingleExpBox : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> BGSprite;
  engine::Ref<engine::Transform> animTransform;

  void Awake() override;
  void FadeIn();
  void FadeOut();
};
