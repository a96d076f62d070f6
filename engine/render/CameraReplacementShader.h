#pragma once
// The shader a camera draws its objects with instead of their own materials' shaders: every
// object, or with a tag only the objects whose shader carries that tag. Kept in a table beside
// the cameras, as their command buffers are; the software picture does not apply it, so it is
// state that tools and tests read. A destroyed camera's entry is dropped when the table changes.
#include <optional>
#include <string>

namespace engine {

class Camera;

class CameraReplacementShader {
 public:
  struct Replacement {
    std::string shader;
    // Empty: every object is drawn with the shader.
    std::string replacementTag;
  };

  static void SetReplacementShader(Camera& camera, std::string shader, std::string replacementTag);
  static void ResetReplacementShader(Camera& camera);
  // The camera's replacement, or none.
  static std::optional<Replacement> Get(const Camera& camera);
};

}  // namespace engine
