#pragma once
// Keeps the camera on the same object at the design resolution's aspect ratio: the viewport is
// narrowed (screen wider than the design) or lowered (screen taller), and black bars cover the
// rest of the screen.
#include "engine/base/RecordFields.h"
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Texture2D.h"

class CScreenResCorrection : public engine::MonoBehaviour {
 public:
  bool m_drawBlackStrip = true;
  float defaultWidth = 720.0f;
  float defaultHeight = 1280.0f;
  // The screen size last handled.
  int32_t width = 0;
  int32_t height = 0;
  // 0 same aspect as the design, 1 wider (bars left and right), 2 taller (bars top and bottom).
  int32_t screenCase = 0;
  // The bars, in GUI coordinates.
  engine::Rect a;
  engine::Rect b;
  std::shared_ptr<engine::Texture2D> texture;

  // Re-reads the screen size and, when it changed, places the viewport and the bars.
  void CheckScreenSize();

  static constexpr auto Fields() {
    using C = CScreenResCorrection;
    return record::FieldList{CLIENT_FIELD(C, m_drawBlackStrip), CLIENT_FIELD(C, defaultWidth), CLIENT_FIELD(C, defaultHeight)};
  }

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};
