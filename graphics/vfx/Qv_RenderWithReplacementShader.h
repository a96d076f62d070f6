#pragma once
// Draws a camera's objects with one shader (every object, or only those whose shader carries the
// tag) while switched on; the camera's own materials come back when it is switched off or the
// component is disabled. The camera is the one set, else the scene's main camera.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"

class Qv_RenderWithReplacementShader : public engine::MonoBehaviour {
 public:
  std::string ReplacementShader;
  engine::Ref<engine::Camera> targetCamera;
  bool shouldUseReplacementShader = true;
  bool shouldUseSpecificReplaceMentTag = false;
  std::string replacementTag = "RenderType";

  void SetEnableReplacementShader(bool value) { shouldUseReplacementShader = value; }

  static constexpr auto Fields() {
    using R = Qv_RenderWithReplacementShader;
    return record::FieldList{CLIENT_FIELD(R, ReplacementShader), CLIENT_FIELD(R, targetCamera),
                             CLIENT_FIELD(R, shouldUseReplacementShader), CLIENT_FIELD(R, shouldUseSpecificReplaceMentTag),
                             CLIENT_FIELD(R, replacementTag)};
  }

 protected:
  void Update() override { Apply(shouldUseReplacementShader); }
  void OnDisable() override { Apply(false); }

 private:
  void Apply(bool on);
  engine::Camera* TargetCamera();
  engine::Ref<engine::Camera> mainCamera_;
};
