#include "engine/render/QualitySettings.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {
QualitySettings::SkinWeights g_skinWeights = QualitySettings::SkinWeights::FourBones;
void ResetQuality() { g_skinWeights = QualitySettings::SkinWeights::FourBones; }
const ResetRegistry::Registration kReset_QualitySettings{"QualitySettings", &ResetQuality};
}  // namespace

QualitySettings::SkinWeights QualitySettings::skinWeights() { return g_skinWeights; }
void QualitySettings::skinWeights(SkinWeights value) { g_skinWeights = value; }

}  // namespace engine
