#pragma once
// Cross-fades a sequence of textures on the material of the renderer beside it: the main texture
// fades out while the next one fades in over `secondsToSwitchOneTexture`, then the next becomes the
// main one and the sequence moves on, round and round. The sequence's textures are loaded once and
// kept listed for the renderer while the component lives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Material;
class Texture2D;
}

class AnimBlendSpriteSheetTest : public engine::MonoBehaviour {
 public:
  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kSecondTex = "_SecondAlphaAddTex";
  static constexpr const char* kMainIntensity = "_MainTexIntensity";
  static constexpr const char* kSecondIntensity = "_SecondAlphaAddIntensity";

  // The renderer's own material, taken on the first frame.
  std::shared_ptr<engine::Material> target;
  float secondsToSwitchOneTexture = 1.0f;
  // The textures of the sequence, by name.
  std::vector<std::string> allSpriteSequences;
  float blendFactor = 0.0f;
  int32_t currentSpriteSequenceID = 100;

  static constexpr auto Fields() {
    using C = AnimBlendSpriteSheetTest;
    return record::FieldList{CLIENT_FIELD(C, secondsToSwitchOneTexture), CLIENT_FIELD(C, allSpriteSequences),
                             CLIENT_FIELD(C, blendFactor), CLIENT_FIELD(C, currentSpriteSequenceID)};
  }

 protected:
  void Update() override;

 private:
  std::vector<std::shared_ptr<const engine::Texture2D>> shown_;
  bool loaded_ = false;
};
