#pragma once
// A small coloured point light that the shaders evaluate per vertex (spell glows, torches,
// explosions). It joins the scene's point-light manager while it is enabled; the manager chooses
// the lights the shaders see and publishes them.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvVertexPointLight : public engine::MonoBehaviour {
 public:
  // Full strength up to this distance...
  float fullIntensityRadius = 0.0f;
  // ...then falling linearly to nothing over this much more.
  float fallOffRange = 1.0f;
  engine::Color color = engine::Color::white();
  float intensity = 1.0f;
  float finalIntensityControl = 1.0f;
  // The share of the light that the characters tinted as a whole receive.
  float affectDynamicCharPercentage = 0.5f;
  // Whether the light is in the manager's list (one entry per light).
  bool isCurrentlyActive = false;

  float FinalIntensity() const { return intensity * finalIntensityControl; }
  // False for a disabled light, one without reach, a black one or one without intensity.
  bool willAffectRendering() const;
  // How much the light matters when not every light can be published.
  static float calculateLightImportance(const QvVertexPointLight& pointLight);
  // -1 when this light matters more than the other, 1 when less, 0 when as much: an ascending
  // sort puts the most important light first.
  int32_t CompareTo(const QvVertexPointLight& obj) const;

  static constexpr auto Fields() {
    using L = QvVertexPointLight;
    return record::FieldList{CLIENT_FIELD(L, fullIntensityRadius), CLIENT_FIELD(L, fallOffRange),
                             CLIENT_FIELD(L, color),               CLIENT_FIELD(L, intensity),
                             CLIENT_FIELD(L, finalIntensityControl), CLIENT_FIELD(L, affectDynamicCharPercentage)};
  }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Join();
  void Leave();
};
