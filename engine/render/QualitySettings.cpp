/*
 * Holds the process-wide quality values in file-local globals that the static getters and setters
 * read and write directly, so a changed value stays until a caller puts it back or the registered
 * reset runs.
 */
#include "engine/render/QualitySettings.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
QualitySettings::SkinWeights g_skinWeights = QualitySettings::SkinWeights::FourBones;
QualitySettings::AnisotropicFiltering g_anisotropic = QualitySettings::AnisotropicFiltering::Enable;
float g_lodBias = 1.0f;
int32_t g_masterTextureLimit = 0;
int32_t g_antiAliasing = 0;
// Repeats the initial values above; a default changed in only one of the two places would make the
// state after a reset differ from the one at startup.
void ResetQuality() {
  g_antiAliasing = 0;
  g_lodBias = 1.0f;
  g_masterTextureLimit = 0;
  g_skinWeights = QualitySettings::SkinWeights::FourBones;
  g_anisotropic = QualitySettings::AnisotropicFiltering::Enable;
}
const ResetRegistry::Registration kReset_QualitySettings{"QualitySettings", &ResetQuality};
}  // namespace

QualitySettings::SkinWeights QualitySettings::skinWeights() { return g_skinWeights; }
void QualitySettings::skinWeights(SkinWeights value) { g_skinWeights = value; }
QualitySettings::AnisotropicFiltering QualitySettings::anisotropicFiltering() { return g_anisotropic; }
void QualitySettings::anisotropicFiltering(AnisotropicFiltering value) { g_anisotropic = value; }
float QualitySettings::lodBias() { return g_lodBias; }
void QualitySettings::lodBias(float value) { g_lodBias = value; }
int32_t QualitySettings::masterTextureLimit() { return g_masterTextureLimit; }
void QualitySettings::masterTextureLimit(int32_t value) { g_masterTextureLimit = value; }
int32_t QualitySettings::antiAliasing() { return g_antiAliasing; }
// Nothing is rounded to a nearby count: 4 stays 4, but 3, 16 or -1 switches multisampling off.
void QualitySettings::antiAliasing(int32_t value) { g_antiAliasing = value == 2 || value == 4 || value == 8 ? value : 0; }

}  // namespace engine
