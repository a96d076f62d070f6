#pragma once
// The face of a character model: its animated face (blinks, mouth shapes while talking) or a
// fixed face texture shown in its place. Nothing is drawn; the fixed face, the blink flag and the
// updates asked for are the state a renderer or a test reads.
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_CharFaceAnimationController : public engine::MonoBehaviour {
 public:
  // The fixed face (a texture id), empty while the face animates.
  std::string overrideFace;
  bool autoBlink = true;
  int32_t updatesRun = 0;

  // Back to the animated face.
  void ResetFace() {
    overrideFace.clear();
    autoBlink = true;
  }
  // A fixed face texture, with or without automatic blinks.
  void OverrideFace(const std::string& texture, bool withAutoBlink) {
    overrideFace = texture;
    autoBlink = withAutoBlink;
  }
  // One update of the face at once (what a freshly dressed model asks for).
  void UpdateNow() { ++updatesRun; }

  static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(Qv_CharFaceAnimationController, autoBlink)}; }
};
