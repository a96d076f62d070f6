#pragma once
// Sets the camera on the same object to one world unit per design pixel, then removes itself.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CPixelPerfectCamera : public engine::MonoBehaviour {
 public:
  float m_screenWidth = 720.0f;
  float m_screenHeight = 1280.0f;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CPixelPerfectCamera, m_screenHeight)}; }

 protected:
  void Start() override;
};
