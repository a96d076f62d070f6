#pragma once
// The airship event's sky: while the component is enabled the scene is backed by its own sky
// material; the scene's own comes back when it is disabled.
#include <memory>

#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"

class QvEventAirShipOverrideCurrentSceneSkyBoxMat : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::Material> targetSkyBoxMat;
  std::shared_ptr<engine::Material> originalSkyBoxMat;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
