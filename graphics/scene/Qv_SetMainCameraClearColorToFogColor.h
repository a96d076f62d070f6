#pragma once
// Clears the main 3D camera to the colour the scenery fades into, under the scenery's tints, so
// the sky and the faded distance meet without a seam.
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/render/Camera.h"

class Qv_SetMainCameraClearColorToFogColor : public CSingleton<Qv_SetMainCameraClearColorToFogColor> {
 public:
  engine::Ref<engine::Camera> mainCamera;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_SetMainCameraClearColorToFogColor, mainCamera)};
  }

 protected:
  void LateUpdate() override;
};
