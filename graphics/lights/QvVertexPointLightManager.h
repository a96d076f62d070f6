#pragma once
// The scene's one point-light manager: it keeps the enabled vertex point lights, publishes the 32
// that matter most every late frame as two global vector arrays and a count, and answers what
// colour the lights add at a point, for renderers that tint a whole character at once.
#include <cstdint>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"

class QvVertexPointLight;

class QvVertexPointLightManager : public CSingleton<QvVertexPointLightManager> {
 public:
  static constexpr int32_t MAX_VERTEX_POINTLIGHT_COUNT = 32;

  // Multiplies every light of the scene.
  engine::Color globalPointLightMultiplier = engine::Color::white();
  bool isReady = false;
  // Every enabled light; longer than 32 when the scene has more.
  std::vector<engine::Ref<QvVertexPointLight>> activeVertexPointLightList;
  // Per slot: colour in x, y, z and the attenuation multiplier in w.
  std::vector<engine::Vector4> _globalVertexPointLightColorXYZ_MulW_List;
  // Per slot: world position in x, y, z and the attenuation addend in w.
  std::vector<engine::Vector4> _globalVertexPointLightPosXYZ_AddW_List;

  static int32_t ColorListID();
  static int32_t PosListID();
  static int32_t CountID();

  // Adds the light unless the list holds it already.
  void ActivatePointLight(QvVertexPointLight* newPointLight);
  // Removes the light; a light that is not in the list is only logged.
  void DeactivatePointLight(QvVertexPointLight* pointLightToDisable);
  // The colour every light adds at the point (all of them, not only the published ones).
  engine::Color CalculateAdditiveLightColorAtWorldPos(engine::Vector3 worldPos);
  // Whether that colour can differ from one point to another: not while no light is there, when
  // every point gets the same (so a renderer need not measure where its middle is).
  bool ColourDependsOnPlace() const;
  static void SetGlobalActiveVertexLightCount(int32_t count);
  // The attenuation (multiplier, addend): strength = clamp(m × d + a, 0, 1) at distance d.
  static engine::Vector2 convertFullIntensityRadius_FallOffRangeToMAD(float FullIntensityRadius, float FallOffRange);

  // The late frame's publishing, callable on its own.
  void PublishLights();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvVertexPointLightManager, globalPointLightMultiplier)};
  }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void initIfNotReady();
  void initArrayIfNotReady();
};
