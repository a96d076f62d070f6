#pragma once
// Sets the camera on the same object to one world unit per design pixel, then removes itself.
#include "engine/object/MonoBehaviour.h"

class CPixelPerfectCamera : public engine::MonoBehaviour {
 public:
  float m_screenWidth = 720.0f;
  float m_screenHeight = 1280.0f;

 protected:
  void Start() override;
};
