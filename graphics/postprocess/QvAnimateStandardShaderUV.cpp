/*
 * Each frame the component fills the empty entries of mats, advances the accumulated offsets and
 * writes them into those materials. The group variant takes its materials from a referenced
 * renderer and, after animating, puts the same instances into the matching slots of its targets.
 * Both rely on mats running parallel to targetMaterialIndexs: entry i is the material of slot
 * targetMaterialIndexs[i], or null until it is found.
 */
#include "graphics/postprocess/QvAnimateStandardShaderUV.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"

CLIENT_REGISTER_COMPONENT(QvAnimateStandardShaderUV);
CLIENT_REGISTER_COMPONENT(QvAnimateStandardShaderUVGroup);

namespace {

// Within one repeat, keeping the sign (-0.25 stays -0.25, 1.25 becomes 0.25).
engine::Vector2 UVWithinOneRepeat(engine::Vector2 v) { return {std::fmod(v.x, 1.0f), std::fmod(v.y, 1.0f)}; }

bool UVIsZero(engine::Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

// One null entry per chosen slot makes the next Update look the materials up again. The
// accumulated offsets are not reset, so scrolling resumes where it stopped.
void QvAnimateStandardShaderUV::OnEnable() { mats.assign(targetMaterialIndexs.size(), nullptr); }

void QvAnimateStandardShaderUV::OnDisable() { mats.clear(); }

void QvAnimateStandardShaderUV::FillMaterials(engine::Renderer* source) {
  if (!source) return;
  std::vector<std::shared_ptr<engine::Material>> own;
  // The second bound matters when the index list has been shortened since mats was sized.
  for (size_t i = 0; i < mats.size() && i < targetMaterialIndexs.size(); ++i) {
    if (mats[i]) continue;
    // Taking the own instances copies every slot once; later frames reuse them.
    if (own.empty()) own = source->materials();
    const int32_t index = targetMaterialIndexs[i];
    // An index outside the renderer's slots leaves its entry null, and the lookup is tried again
    // on the next frame.
    if (index >= 0 && static_cast<size_t>(index) < own.size()) mats[i] = own[static_cast<size_t>(index)];
  }
}

void QvAnimateStandardShaderUV::AnimateOffsets() {
  const float dt = (useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime()) * overallSpeed;
  // Without the wrap the sum would keep growing and lose float precision; 0.9 + 0.2 is stored as
  // 0.1 instead, which looks the same on a repeating texture.
  finalMainUVOffset = UVWithinOneRepeat(finalMainUVOffset + mainUVOffsetSpeed * dt);
  finalSecondaryUVOffset = UVWithinOneRepeat(finalSecondaryUVOffset + secondaryUVoffsetSpeed * dt);
  finalMaskUVOffset = UVWithinOneRepeat(finalMaskUVOffset + maskUVOffssetSpeed * dt);
  finalLerpByVerticalUVOffset = UVWithinOneRepeat(finalLerpByVerticalUVOffset + lerpByVerticalUV_OffsetSpeed * dt);
  finalDistortionUVOffsetSpeed = UVWithinOneRepeat(finalDistortionUVOffsetSpeed + distortionUVOffsetSpeed * dt);
  for (const auto& m : mats) {
    if (!m) continue;
    if (!UVIsZero(mainUVOffsetSpeed)) m->SetTextureOffset(kMainTex, finalMainUVOffset);
    if (!UVIsZero(secondaryUVoffsetSpeed)) m->SetTextureOffset(kSecondTex, finalSecondaryUVOffset);
    if (!UVIsZero(maskUVOffssetSpeed)) m->SetTextureOffset(kMaskTex, finalMaskUVOffset);
    if (!UVIsZero(lerpByVerticalUV_OffsetSpeed)) m->SetTextureOffset(kEdgeFadeOutTex, finalLerpByVerticalUVOffset);
    if (!UVIsZero(finalDistortionUVOffsetSpeed)) m->SetTextureOffset(kDistortionTex, finalDistortionUVOffsetSpeed);
  }
}

void QvAnimateStandardShaderUV::Update() {
  FillMaterials(GetComponent<engine::Renderer>());
  AnimateOffsets();
}

void QvAnimateStandardShaderUVGroup::Update() {
  // Covers an index list that was empty on enabling and has been filled since.
  if (mats.empty()) mats.assign(targetMaterialIndexs.size(), nullptr);
  FillMaterials(sourceMaterialsGet.Get());
  AnimateOffsets();
  for (const auto& ref : applyToTargets) {
    engine::Renderer* target = ref.Get();
    if (!target) continue;
    // This is a copy of the target's slot list, changed and set back whole, so the slots that are
    // not animated keep their materials.
    std::vector<std::shared_ptr<engine::Material>> shared = target->sharedMaterials();
    for (size_t i = 0; i < mats.size() && i < targetMaterialIndexs.size(); ++i) {
      const int32_t index = targetMaterialIndexs[i];
      if (mats[i] && index >= 0 && static_cast<size_t>(index) < shared.size()) shared[static_cast<size_t>(index)] = mats[i];
    }
    target->sharedMaterials(shared);
  }
}
