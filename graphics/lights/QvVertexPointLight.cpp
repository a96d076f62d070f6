/*
 * Keeps a light registered with the manager while it is enabled, and ranks lights by importance.
 * The enable, start, disable and destroy callbacks all go through Join and Leave, where
 * isCurrentlyActive prevents a second registration or removal.
 */
#include "graphics/lights/QvVertexPointLight.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/lights/QvVertexPointLightManager.h"

CLIENT_REGISTER_COMPONENT(QvVertexPointLight);

bool QvVertexPointLight::willAffectRendering() const {
  if (!enabled()) return false;
  // One positive radius is enough to keep the light; alpha plays no part in the colour test below.
  if (fullIntensityRadius <= 0.0f && fallOffRange <= 0.0f) return false;
  if (color.r == 0.0f && color.g == 0.0f && color.b == 0.0f) return false;
  return FinalIntensity() > 0.0f;
}

float QvVertexPointLight::calculateLightImportance(const QvVertexPointLight& pointLight) {
  const engine::Color& c = pointLight.color;
  // The fall-off range counts half: a full radius of 1 with a range of 2 weighs 1 + 0.5 × 2 = 2.
  return (c.r / 255.0f + c.g / 255.0f + c.b / 255.0f) * pointLight.FinalIntensity() *
         (pointLight.fullIntensityRadius + 0.5f * pointLight.fallOffRange);
}

// The signs are reversed, so an ascending sort puts the most important light first.
int32_t QvVertexPointLight::CompareTo(const QvVertexPointLight& obj) const {
  const float mine = calculateLightImportance(*this);
  const float theirs = calculateLightImportance(obj);
  if (mine > theirs) return -1;
  if (mine < theirs) return 1;
  return 0;
}

// A light enabled before its manager exists joins at its start step.
void QvVertexPointLight::OnEnable() { Join(); }
void QvVertexPointLight::Start() { Join(); }
void QvVertexPointLight::OnDisable() { Leave(); }
void QvVertexPointLight::OnDestroy() { Leave(); }

void QvVertexPointLight::Join() {
  QvVertexPointLightManager* manager = QvVertexPointLightManager::Instance();
  // Without a manager the flag stays false, which lets Start try again after OnEnable.
  if (!manager || isCurrentlyActive) return;
  manager->ActivatePointLight(this);
  isCurrentlyActive = true;
}

void QvVertexPointLight::Leave() {
  QvVertexPointLightManager* manager = QvVertexPointLightManager::Instance();
  if (!manager || !isCurrentlyActive) return;
  manager->DeactivatePointLight(this);
  isCurrentlyActive = false;
}
