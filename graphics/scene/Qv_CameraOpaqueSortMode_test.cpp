/*
 * Picks modes by dropdown index, steps a frame and compares the camera's mode with the component's
 * record of it.
 */
#include "graphics/scene/Qv_CameraOpaqueSortMode.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace {

using engine::OpaqueSortMode;

class OpaqueSortModeTest : public engine::testing::EngineFixture {};

TEST_F(OpaqueSortModeTest, TheMainCameraTakesTheChosenModeOnceItChanges) {
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  // MainCam asks the post-process manager for its framework and the framework for its camera, so
  // all of them have to exist before the lookup below.
  eye->AddComponent<QvGeneralPostProcessFramework>();
  eye->AddComponent<QvTKPostProcessMaterialControl>();
  eye->AddComponent<Qv_PostProcessManager>();
  auto* sort = engine::GameObject::Create("Sort")->AddComponent<Qv_CameraOpaqueSortMode>();
  ASSERT_EQ(sort->MainCam(), camera);

  struct Case {
    int32_t dropdown;
    OpaqueSortMode applied;
  };
  // The cases share one component, so their order matters: 7 and -1 are ignored and keep the
  // NoDistanceSort chosen by 2, and 0 then returns to Default.
  const Case cases[] = {{1, OpaqueSortMode::FrontToBack}, {2, OpaqueSortMode::NoDistanceSort}, {7, OpaqueSortMode::NoDistanceSort},
                        {-1, OpaqueSortMode::NoDistanceSort}, {0, OpaqueSortMode::Default}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropdown);
    sort->SetOpaqueSortMode(c.dropdown);
    Step();
    EXPECT_EQ(engine::CameraOpaqueSortMode::Get(*camera), c.applied);
    EXPECT_EQ(sort->current_OpaqueSortMode, c.applied);
  }

  // Only a change is applied: a mode set on the camera by someone else stays until the choice moves.
  engine::CameraOpaqueSortMode::Set(*camera, OpaqueSortMode::FrontToBack);
  // Choice and applied mode are both Default here, so Update returns before it reaches the camera.
  Step();
  EXPECT_EQ(engine::CameraOpaqueSortMode::Get(*camera), OpaqueSortMode::FrontToBack);
  sort->SetOpaqueSortMode(OpaqueSortMode::NoDistanceSort);
  Step();
  EXPECT_EQ(engine::CameraOpaqueSortMode::Get(*camera), OpaqueSortMode::NoDistanceSort);
}

}  // namespace
