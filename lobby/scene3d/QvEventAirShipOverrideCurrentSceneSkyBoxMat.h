#pragma once
// The airship event's sky: while the component is enabled the scene is backed by its own sky
// material (named in the template); the scene's own comes back when it is disabled.
#include <memory>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialResource.h"

class QvEventAirShipOverrideCurrentSceneSkyBoxMat : public engine::MonoBehaviour {
 public:
  engine::MaterialRef targetSkyBoxMat;
  std::shared_ptr<engine::Material> originalSkyBoxMat;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvEventAirShipOverrideCurrentSceneSkyBoxMat, targetSkyBoxMat)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
