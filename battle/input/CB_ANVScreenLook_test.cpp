/*
 * Steps a red ring preview through the engine fixture and checks its marks on the HUD's field
 * layer: parent, number, colour, cap, hiding and removal.
 */
#include "battle/input/CB_ANVScreenLook.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Camera.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/geo/CGeo2D_Cricle.h"

namespace {

// Builds a HUD with its field layer, a floor to project onto, and a preview whose only mesh is the
// ring. The layer is created before the manager is added, and SetUp asserts that the manager found
// that same layer.
class PreviewScreenLookTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* hud = engine::GameObject::CreateUI("HUD");
    layer = engine::GameObject::CreateUI("FieldHUD", hud->transform())->transform();
    hud->AddComponent<CBUI_Manager>();
    ASSERT_EQ(CBUI_Manager::Instance()->FieldHudLayer(), layer);
    // Without a battle camera the screen shows a plan of this floor.
    auto* setting = engine::GameObject::Create("CameraSetting")->AddComponent<CB_CameraPerSceneSetting>();
    setting->CameraBound = engine::Rect(-10.0f, -10.0f, 20.0f, 20.0f);
    preview = engine::GameObject::Create("Preview");
    auto* ringGo = engine::GameObject::Create("Ring");
    ringGo->transform()->SetParent(preview->transform(), false);
    ringGo->AddComponent<engine::MeshFilter>();
    ringGo->AddComponent<engine::MeshRenderer>();
    ring = ringGo->AddComponent<CGeo2D_Cricle>();
    ring->sides = 64;
    ring->Init(2.0f, 0.2f, 1.0f, engine::Color(1, 0, 0, 1));
    look = preview->AddComponent<CB_ANVScreenLook>();
  }
  engine::Transform* layer = nullptr;
  engine::GameObject* preview = nullptr;
  CB_ANVScreenLook* look = nullptr;
  CGeo2D_Cricle* ring = nullptr;
};

TEST_F(PreviewScreenLookTest, MarksFollowThePreviewOnTheFieldLayer) {
  Step();
  ASSERT_TRUE(look->Holder());
  EXPECT_EQ(look->Holder()->transform()->parent(), layer);
  // Equality needs every vertex to be used by a triangle, visible and projected, and their number
  // to stay within the default cap of 480; a finer ring would be thinned.
  EXPECT_EQ(look->ShownMarks(), static_cast<int32_t>(ring->meshFilter->mesh->vertices().size()));
  const auto marks = look->Holder()->GetComponentsInChildren<engine::Image>(false);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front()->color(), engine::Color(1, 0, 0, 1)) << "in the mesh's own colours";
  EXPECT_FALSE(marks.front()->raycastTarget()) << "the marks never take the pointer from the field";

  // Lowered after the marks exist, so the surplus ones must be deactivated: the search below
  // counts active images only.
  look->maxMarks = 20;
  Step();
  EXPECT_LE(look->ShownMarks(), 20);
  EXPECT_EQ(look->Holder()->GetComponentsInChildren<engine::Image>(false).size(), static_cast<size_t>(look->ShownMarks()));

  // No step follows, since OnDisable hides the holder at once.
  preview->SetActive(false);
  EXPECT_FALSE(look->Holder()->activeSelf()) << "a preview back in its pool leaves nothing on screen";
  // Taken before the preview goes, because look is destroyed with it and could not be asked
  // afterwards.
  engine::Ref<engine::GameObject> holder(look->Holder());
  engine::Object::Destroy(preview);
  Step();
  EXPECT_FALSE(holder);
}

}  // namespace
