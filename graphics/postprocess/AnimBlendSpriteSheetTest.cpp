/*
 * Each frame finds the renderer's material if needed, loads the listed textures once, advances the
 * blend factor and writes it to the material as two opposite intensities. When the factor passes
 * one, the two texture slots move along the sequence. Until that first switch the material shows
 * whatever textures it already had.
 */
#include "graphics/postprocess/AnimBlendSpriteSheetTest.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLookup.h"

CLIENT_REGISTER_COMPONENT(AnimBlendSpriteSheetTest);

void AnimBlendSpriteSheetTest::Update() {
  if (!target) {
    engine::Renderer* renderer = gameObject()->GetComponent<engine::Renderer>();
    if (renderer) target = renderer->material();
  }
  if (!target) return;
  if (!loaded_) {
    // Set before loading, so a name that fails to load is not tried again every frame.
    loaded_ = true;
    for (const std::string& id : allSpriteSequences)
      if (auto asset = CAssetLoader::GetAsset<engine::TextureAsset>(id)) {
        engine::TextureLookup::Register(asset->texture());
        shown_.push_back(asset->texture());
      }
  }
  // The floor of 0.01 s keeps a zero or negative switch time from dividing by zero or running the
  // fade backwards.
  blendFactor += engine::Time::deltaTime() / std::max(secondsToSwitchOneTexture, 0.01f);
  if (blendFactor > 1.0f) {
    // The overshoot is kept so the rhythm does not slip: 0.4 plus 0.8 leaves 0.2. However long the
    // frame, the sequence moves on by one texture.
    blendFactor = std::fmod(blendFactor, 1.0f);
    const int32_t n = static_cast<int32_t>(allSpriteSequences.size());
    if (n > 0) {
      // Wrapped into the list, whatever sign the count has reached.
      const auto at = [n](int32_t id) { return static_cast<size_t>(((id % n) + n) % n); };
      target->SetTexture(kMainTex, allSpriteSequences[at(currentSpriteSequenceID)]);
      ++currentSpriteSequenceID;
      target->SetTexture(kSecondTex, allSpriteSequences[at(currentSpriteSequenceID)]);
    }
  }
  target->SetFloat(kMainIntensity, 1.0f - blendFactor);
  target->SetFloat(kSecondIntensity, blendFactor);
}
