// The component that keeps its object's renderer at one order within its layer.
#include "graphics/scene/QvSetRendererSortingOrderInLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

class SortingOrderInLayerTest : public engine::testing::EngineFixture {};

// Each case builds an object from template text, lets one frame run, disturbs the order and lets
// another run.
TEST_F(SortingOrderInLayerTest, EachKindOfRendererIsHeldAtTheOrderEveryFrameFromItsTemplate) {
  // The template reader gives the component its order and the renderers theirs.
  struct Case {
    const char* renderer;
    int32_t authored;
  };
  // No authored order equals 7, so reading 7 later shows that the component wrote it.
  for (const Case& c : {Case{"MeshRenderer", 3}, Case{"SkinnedMeshRenderer", -2}, Case{"SpriteRenderer", 1}}) {
    std::string error;
    const std::string text = std::string("name: Fx\ncomponents:\n  - {type: ") + c.renderer + ", fields: {sortingOrder: " +
                             std::to_string(c.authored) + "}}\n  - {type: QvSetRendererSortingOrderInLayer, fields: {newOrderInLayer: 7}}\n";
    auto tpl = engine::ObjectTemplate::Parse("fx", text, "fx.yaml", error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* fx = tpl->Instantiate();
    // Looks the renderer up on each call, in the same order as the component does, so one check
    // serves all three kinds.
    auto order = [fx]() -> int32_t {
      if (auto* r = fx->GetComponent<engine::Renderer>()) return r->sortingOrder();
      if (auto* s = fx->GetComponent<engine::SpriteRenderer>()) return s->sortingOrder();
      // Neither an authored order nor 7, so an object that came without its renderer fails the
      // checks.
      return -100;
    };
    // Instantiating alone doesn't apply the order; that waits for Update.
    EXPECT_EQ(order(), c.authored) << c.renderer << ": the renderer's own order until the first frame";
    Step();
    EXPECT_EQ(order(), 7) << c.renderer;
    // Whatever sets it meanwhile, the next frame puts it back.
    if (auto* r = fx->GetComponent<engine::Renderer>()) r->sortingOrder(0);
    if (auto* s = fx->GetComponent<engine::SpriteRenderer>()) s->sortingOrder(0);
    Step();
    EXPECT_EQ(order(), 7) << c.renderer;
    // The object is removed before the next case builds its own.
    engine::Object::Destroy(fx);
    Step();
  }
}

// The first frame finds nothing to cache and the second must find the renderer added in between.
TEST_F(SortingOrderInLayerTest, AnObjectWithoutARendererIsLeftAloneUntilOneComes) {
  engine::GameObject* go = engine::GameObject::Create("Empty");
  auto* keep = go->AddComponent<QvSetRendererSortingOrderInLayer>();
  keep->newOrderInLayer = 4;
  Step();
  // The empty reference is what makes the next Update search again.
  EXPECT_FALSE(keep->r);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  Step();
  // The cache must hold the very renderer that was added, and the order reaches it in the same
  // frame it is found.
  EXPECT_EQ(keep->r.Get(), r);
  EXPECT_EQ(r->sortingOrder(), 4);
}

}  // namespace
