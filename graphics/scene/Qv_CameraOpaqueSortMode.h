#pragma once
// Sets the main camera's opaque draw order to the chosen mode once it changes (a UI control picks
// the mode by name or by its dropdown index).
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraOpaqueSortMode.h"

class Qv_CameraOpaqueSortMode : public engine::MonoBehaviour {
 public:
  engine::OpaqueSortMode m_OpaqueSortMode = engine::OpaqueSortMode::Default;
  // The mode last applied.
  engine::OpaqueSortMode current_OpaqueSortMode = engine::OpaqueSortMode::Default;

  void SetOpaqueSortMode(engine::OpaqueSortMode targetOpaqueSortMode) { m_OpaqueSortMode = targetOpaqueSortMode; }
  // A dropdown's index: an index outside the modes is ignored.
  void SetOpaqueSortMode(int32_t dropDownUIPassValue);
  // The scene's main camera (the post-process framework's), looked up while none is kept.
  engine::Camera* MainCam();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Qv_CameraOpaqueSortMode, m_OpaqueSortMode)}; }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::Camera> _mainCam;
};
