/*
 * Checks the silhouette draws end to end: an option is chosen, the caller turns living, visible
 * units into requests, and the camera's manager turns requests into command buffer draws. The
 * hand-built fixture reads those draws back as short strings, so a test compares whole frames,
 * order included. It also watches the record pool, which must not grow when the same frame is
 * asked for twice. The last test leaves frames aside and checks the wiring of the shipped battle
 * template instead.
 */
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"
#include "engine/render/CommandBuffer.h"

namespace {

using DepthBlockOption = QvDepthBlockRenderOption;

// A battle with one unit on each side, the camera's extra-render manager and the silhouette caller.
class DepthBlockTest : public viewtest::ViewFixture {
 protected:
  // The base fixture comes first because Spawn works on what it sets up. A failed assertion here
  // keeps the test body from running, so the bodies can use both units without checking them
  // again.
  void SetUp() override {
    ViewFixture::SetUp();
    hero = Spawn("Hero", EB_Team::Player1);
    foe = Spawn("Foe", EB_Team::Enemy);
    ASSERT_TRUE(hero && foe);
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    camera = eye->AddComponent<engine::Camera>();
    extra = eye->AddComponent<QvCommandBufferAdditionalRender>();
    caller = engine::GameObject::Create("DepthBlock")->AddComponent<QvDepthBlockRenderCommandBufferCaller>();
    // Names differ for the two sides and the outline, so a draw's material name alone tells which
    // kind it is.
    caller->depthBlockMaterialPlayer.name = "mat_BlockPlayer";
    caller->depthBlockMaterialEnemy.name = "mat_BlockEnemy";
    caller->depthBlockOutline.name = "mat_BlockEdge";
  }
  // Null when the unit has no view or the view no reference, so tests that go on to use the result
  // without a check rely on the spawned units having models.
  static engine::Renderer* ModelOf(const CB_UnitObject::UnitPtr& unit) {
    CB_UnitView* view = ViewOf(unit);
    return view && view->reference() ? view->reference()->rendererComponent.Get() : nullptr;
  }
  // One frame of requests and the camera's rebuild; the draws as "unit/material".
  std::vector<std::string> Frame() {
    // Requests go in before the rebuild, because the buffers read below hold what that rebuild
    // made of them.
    caller->RequestDepthBlockRenders();
    extra->RebuildCommandBuffers();
    std::vector<std::string> out;
    for (const auto& buffer : engine::CameraCommandBuffers::GetCommandBuffers(*camera, engine::CameraEvent::AfterForwardOpaque))
      for (const auto& d : buffer->draws())
        out.push_back(std::string(d.renderer.Get() == ModelOf(hero) ? "Hero" : "Foe") + "/" + d.material->name());
    return out;
  }

  CB_UnitObject::UnitPtr hero, foe;
  engine::Camera* camera = nullptr;
  QvCommandBufferAdditionalRender* extra = nullptr;
  QvDepthBlockRenderCommandBufferCaller* caller = nullptr;
};

// Runs the options from fewest to most draws: none, one fill per unit (2), then fill and edge per
// unit (4). The order within a frame is checked too: hero before foe, and fill before edge.
TEST_F(DepthBlockTest, TheChoiceSetsHowManySilhouetteDrawsEachUnitGets) {
  ASSERT_TRUE(ModelOf(hero) && ModelOf(foe));
  struct Case {
    DepthBlockOption option;
    std::vector<std::string> draws;
  };
  const Case cases[] = {
      {DepthBlockOption::Off, {}},
      {DepthBlockOption::ColorOnly, {"Hero/mat_BlockPlayer", "Foe/mat_BlockEnemy"}},
      {DepthBlockOption::ColorAndEdge, {"Hero/mat_BlockPlayer", "Hero/mat_BlockEdge", "Foe/mat_BlockEnemy", "Foe/mat_BlockEdge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumnames::Text(c.option));
    // Opened before the choice so that it catches the line the choice logs, and made anew for each
    // case so the count of 1 covers this choice alone.
    engine::LogCapture logs;
    QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(c.option);
    EXPECT_EQ(logs.Count(engine::LogType::Log, "DepthBlockRenderOption set to " + enumnames::Text(c.option)), 1u);
    EXPECT_EQ(Frame(), c.draws);
    // Every frame asks again, from the pool: the records of the frame before came back.
    EXPECT_EQ(Frame(), c.draws);
    // Two frames of ColorAndEdge ask for 8 draws in all, yet the pool must hold 4: the second
    // frame reused the records of the first.
    EXPECT_EQ(extra->PooledCount(), c.draws.size());
  }
}

TEST_F(DepthBlockTest, HiddenAndDeadUnitsGetNoSilhouetteAndCostNoRecords) {
  QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(DepthBlockOption::ColorAndEdge);
  // Switching off the renderer hides the hero without killing it, so this half tests visibility
  // and the Kill below tests death.
  ModelOf(hero)->enabled(false);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Foe/mat_BlockEnemy", "Foe/mat_BlockEdge"}));
  // Both entries are the foe's, its fill and its edge; the hidden hero adds none.
  EXPECT_EQ(caller->DepthBlockRenderList().size(), 2u);
  ModelOf(hero)->enabled(true);
  Kill(foe);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Hero/mat_BlockPlayer", "Hero/mat_BlockEdge"}));
  // A dead unit leaves the caller's unit list altogether.
  EXPECT_EQ(caller->AllUnitObjects().size(), 1u);
  EXPECT_EQ(extra->PooledCount(), 4u) << "the pool holds no more than the largest frame needed";
}

// The option is set to draw, so an empty result comes from the missing battle and not from the
// choice. The caller sits on an object of its own and can still be asked once the manager's object
// is destroyed.
TEST_F(DepthBlockTest, WithoutABattleNothingIsRequested) {
  QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(DepthBlockOption::ColorAndEdge);
  engine::Object::DestroyImmediate(manager->gameObject());
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(extra->DrawOnlyThisFrameRequests().empty());
}

// The battle system object as the battle loader makes it from the shipped template.
class ShippedBattleExtraRenderTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    // Drops what was cached under another root, so that the template is loaded from the client's
    // resources.
    engine::Resources::ClearCache();
  }
  // Puts the shared resource state back before the base fixture goes, so later tests don't find
  // this one's cached assets.
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
};

TEST_F(ShippedBattleExtraRenderTest, TheBattleCameraBuildsTheExtraDrawsAndTheSystemAsksForSilhouettes) {
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("_BattleSystem");
  ASSERT_TRUE(tpl);
  engine::GameObject* system = tpl->Instantiate();
  ASSERT_NE(system, nullptr);
  auto* caller = system->GetComponent<QvDepthBlockRenderCommandBufferCaller>();
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(caller->depthBlockMaterialPlayer.name, "mat_DepthBlockPlayer");
  EXPECT_EQ(caller->depthBlockMaterialEnemy.name, "mat_DepthBlockEnemy");
  EXPECT_EQ(caller->depthBlockOutline.name, "mat_DepthBlockOutline");
  // The path is relative to the instantiated system, so renaming or moving a node between it and
  // the camera in the template fails here.
  engine::Transform* eye = system->transform()->Find("BattleCamera/Offset/Camera");
  ASSERT_NE(eye, nullptr);
  auto* extra = eye->gameObject()->GetComponent<QvCommandBufferAdditionalRender>();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->cam.Get(), eye->gameObject()->GetComponent<engine::Camera>());
  EXPECT_EQ(QvCommandBufferAdditionalRender::Current(), extra) << "the requests of the battle go to its camera";
  engine::Object::DestroyImmediate(system);
}

}  // namespace
