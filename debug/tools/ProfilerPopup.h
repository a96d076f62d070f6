#pragma once
// A small translucent panel in the top right corner of a UI area that shows, twice a second, the
// frame rate, the process's memory figures, the last frame's draw calls and two cache sizes.
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/ProfilerRecorder.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Button;
class Font;
class Text;
}  // namespace engine

class ProfilerPopup : public engine::MonoBehaviour {
 public:
  static ProfilerPopup* Open(engine::GameObject* parent, std::shared_ptr<const engine::Font> font);
  // Bytes as megabytes of 1024 x 1024, to two decimals with ties to even, shortest form.
  static std::string Megabytes(int64_t bytes);
  // A number to two decimals with ties to even, in its shortest form ("59.94", "60").
  static std::string Rounded(double value);
  // The text of one pass, for the smoothed frame time given.
  std::string Figures(double smoothDeltaTime);

  engine::Ref<engine::Text> txt;
  engine::Ref<engine::Button> btn;
  engine::ProfilerRecorder systemMemoryRecorder, totalReservedMemory, totalUsedMemory, gcReservedMemory, gcUsedMemory,
      gfxUsedMemory, drawCallsCount, setPassCallsCount;

  void Start() override;
  void Update() override;

 private:
  engine::IEnumerator Profiler(engine::Text* label);
  std::ostringstream sb;
  // The frame time smoothed over recent frames, as the frame-rate figure wants it.
  double smoothDelta_ = 0.0;
};
