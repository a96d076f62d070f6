#pragma once
// The recipe detail's quality marks: one mark per weapon quality, white for the qualities the
// recipe has produced and tinted for the others.
#include <vector>

#include "data/CActionReader.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Image;
}

class CL_ForgeRequest_QualityHistory : public engine::MonoBehaviour {
 public:
  // The mark of quality n at index n.
  std::vector<engine::Ref<engine::Image>> _qualityHistoryMarker;
  engine::Color _disabledTintColor{0.3f, 0.3f, 0.3f, 1.0f};

  void SetQualityHistory(const std::vector<EWeaponQuality>& qualities);

 private:
  void Bind();
};
