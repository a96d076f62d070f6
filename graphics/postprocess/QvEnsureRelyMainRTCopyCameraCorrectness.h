#pragma once
// Keeps the camera of the main-texture copy's reading pass as that pass needs it: switched off (the
// post-process framework draws it by hand), drawing only the layers of `forceCullingMask`, at
// depth 0, every frame.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Camera;
}

class QvEnsureRelyMainRTCopyCameraCorrectness : public engine::MonoBehaviour {
 public:
  int32_t forceCullingMask = 0;
  engine::Ref<engine::Camera> cam;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvEnsureRelyMainRTCopyCameraCorrectness, forceCullingMask)};
  }

  // Puts the camera (the one on this object when not set) in the pass's state.
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void Update() override { Apply(); }
};
