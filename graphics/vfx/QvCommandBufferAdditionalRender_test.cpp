/*
 * Runs the extra-render manager inside an engine fixture and checks what ends up attached to the
 * camera. Requests go in through the manager's public calls, a rebuild follows from Step() or from
 * a direct RebuildCommandBuffers() call, and the camera's buffers are then flattened to text lines
 * and compared in order. Log captures and pool counts cover what leaves no draw behind: refused
 * requests, records handed back and buffers used again. gtest builds a new fixture for each test,
 * so every test starts with a new manager and empty pools.
 */
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/CommandBuffer.h"
#include "engine/testing/EngineFixture.h"

namespace {

using ExtraRenders = QvCommandBufferAdditionalRender;
using engine::CameraEvent;

class AdditionalRenderTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    camera = go->AddComponent<engine::Camera>();
    extra = go->AddComponent<ExtraRenders>();
  }
  // A model whose mesh has the given number of sub-meshes (material slots).
  engine::MeshRenderer* MakeModel(const std::string& name, int32_t subMeshes = 1) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->subMeshCount(subMeshes);
    go->AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // One material is assigned whatever the sub-mesh count. A three-part model still reports a
    // material count of 3 in the pooled-records test, so the count follows the mesh here and not
    // this assignment.
    r->sharedMaterial(std::make_shared<engine::Material>("mat_" + name));
    return r;
  }
  // An empty material name leaves the record's material null, which the refusal cases rely on.
  // Each call makes its own Material, so two records with the same material name never share an
  // instance. The record is taken from the pool when one is waiting, which lowers PooledCount().
  ExtraRenders::RecordPtr Record(engine::Renderer* r, const std::string& material, CameraEvent at = CameraEvent::AfterForwardOpaque) {
    auto record = extra->RequestOneAdditionalRenderInstance();
    record->renderer = engine::Ref<engine::Renderer>(r);
    if (!material.empty()) record->material = std::make_shared<engine::Material>(material);
    record->renderTiming = at;
    return record;
  }
  // The camera's draws as "event:renderer/material/sub-mesh" lines, in the order they run.
  std::vector<std::string> Draws() const {
    std::vector<std::string> out;
    // Buffers are walked in the order the camera reports them, then the draws inside each, so one
    // comparison covers both the order of events and the order within an event.
    for (const auto& a : engine::CameraCommandBuffers::GetCommandBuffers(*camera))
      for (const auto& d : a.buffer->draws())
        out.push_back(enumnames::Text(a.evt) + ":" + (d.renderer ? d.renderer->gameObject()->name() : "?") + "/" +
                      d.material->name() + "/" + std::to_string(d.submeshIndex));
    return out;
  }

  engine::Camera* camera = nullptr;
  ExtraRenders* extra = nullptr;
};

TEST_F(AdditionalRenderTest, EachFrameBuildsOneBufferPerEventWithOneOffsFirstAndDuplicatesOnce) {
  auto* hero = MakeModel("Hero");
  auto* foe = MakeModel("Foe");
  extra->AddSinglePersistenceAdditionalRender(Record(hero, "mat_Outline", CameraEvent::BeforeForwardAlpha));
  extra->AddSinglePersistenceAdditionalRender(Record(foe, "mat_Block"));
  // Same renderer and a material of the same name (another instance) at the same event: drawn once.
  extra->AddSinglePersistenceAdditionalRender(Record(foe, "mat_Block"));
  extra->DrawOnlyThisFrame(Record(hero, "mat_Block"));
  Step();  // the camera's pre-render step rebuilds

  // The outline was added first yet comes last, because its event runs later in the frame. Within
  // AfterForwardOpaque the one-off Hero draw precedes the persistent Foe draw although it was
  // queued after it. Four requests become three draws at two events, hence two buffers.
  EXPECT_EQ(Draws(), (std::vector<std::string>{"AfterForwardOpaque:Hero/mat_Block/0", "AfterForwardOpaque:Foe/mat_Block/0",
                                               "BeforeForwardAlpha:Hero/mat_Outline/0"}));
  EXPECT_EQ(extra->UsingCommandBuffers().size(), 2u);
  EXPECT_TRUE(extra->DrawOnlyThisFrameRequests().empty());

  // The next frame draws the persistent records only, from the same pooled buffers.
  const auto buffers = extra->UsingCommandBuffers();
  Step();
  EXPECT_EQ(Draws(), (std::vector<std::string>{"AfterForwardOpaque:Foe/mat_Block/0", "BeforeForwardAlpha:Hero/mat_Outline/0"}));
  // The copied list keeps the first frame's buffers alive, so a newly made buffer could not turn
  // up at an old address and pass as a reused one.
  for (const auto& b : extra->UsingCommandBuffers())
    EXPECT_NE(std::find(buffers.begin(), buffers.end(), b), buffers.end()) << "a buffer was made again";
}

TEST_F(AdditionalRenderTest, SubMeshVisibilityAndMaterialRulesDecideWhatIsDrawn) {
  struct Case {
    const char* name;
    bool renderAll;
    int32_t onlyIndex;
    bool rendererOn;
    bool alwaysRender;
    int32_t subMeshes;
    bool recordHasMaterial;
    std::vector<int32_t> drawnSubMeshes;
  };
  // With renderAll set the index is ignored, so 5 on a three-part mesh still draws 0, 1 and 2.
  // Without it the index must be below the material count: index 1 on a one-part mesh draws
  // nothing.
  const Case cases[] = {
      {"one sub-mesh", false, 0, true, false, 1, true, {0}},
      {"all sub-meshes", true, 5, true, false, 3, true, {0, 1, 2}},
      {"the second of three", false, 1, true, false, 3, true, {1}},
      {"index past the renderer's materials", false, 1, true, false, 1, true, {}},
      {"culled renderer", false, 0, false, false, 1, true, {}},
      {"culled but always drawn", true, 0, false, true, 2, true, {0, 1}},
      {"record without material", false, 0, true, false, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture per case starts the error count at zero.
    engine::LogCapture logs;
    auto* model = MakeModel("Model", c.subMeshes);
    model->enabled(c.rendererOn);
    auto record = Record(model, c.recordHasMaterial ? "mat_Extra" : "");
    record->renderAllSubMeshes = c.renderAll;
    record->onlyRenderMeshIndex = c.onlyIndex;
    record->alwaysRenderEvenNotVisible = c.alwaysRender;
    // A one-off is used up by the rebuild, so no request carries over into the next case.
    extra->DrawOnlyThisFrame(record);
    extra->RebuildCommandBuffers();
    std::vector<std::string> expected;
    for (int32_t sub : c.drawnSubMeshes) expected.push_back("AfterForwardOpaque:Model/mat_Extra/" + std::to_string(sub));
    EXPECT_EQ(Draws(), expected);
    // Only the missing material is reported as an error; a culled renderer or an index out of
    // range is skipped without one.
    EXPECT_EQ(logs.Count(engine::LogType::Error), c.recordHasMaterial ? 0u : 1u);
    engine::Object::DestroyImmediate(model->gameObject());
  }
}

TEST_F(AdditionalRenderTest, BadRequestsAreRefusedOneByOneAndTheRestOfTheFrameIsBuilt) {
  engine::LogCapture logs;
  auto* hero = MakeModel("Hero");
  // The three bad requests are queued ahead of the good one, so the good draw appears only if each
  // refusal skips its own request and the loop carries on.
  extra->DrawOnlyThisFrame(nullptr);
  extra->DrawOnlyThisFrame(Record(hero, ""));
  extra->DrawOnlyThisFrame(Record(nullptr, "mat_Block"));
  extra->DrawOnlyThisFrame(Record(hero, "mat_Block"));
  extra->RebuildCommandBuffers();
  EXPECT_EQ(Draws(), std::vector<std::string>{"AfterForwardOpaque:Hero/mat_Block/0"});
  for (const char* text : {"newRequest is null, abort sendSingleRequestToFinalCommandBufferList()",
                           "newRequest.material is null, abort sendSingleRequestToFinalCommandBufferList()",
                           "newRequest.renderer is null, abort sendSingleRequestToFinalCommandBufferList()"})
    EXPECT_EQ(logs.Count(engine::LogType::Error, text), 1u) << text;

  // Handing back nothing, or removing a record that is not listed, changes nothing.
  const size_t pooled = extra->PooledCount();
  extra->ReleaseOneAdditionalRenderInstance(nullptr);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "trying to enqueue a null AdditionalRender, abort action"), 1u);
  auto stray = Record(hero, "mat_Block");
  extra->RemoveSinglePersistenceAdditionalRender(stray);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "RemoveSinglePersistenceAdditionalRender() failed, abort"), 1u);
  // The null release adds nothing and the failed removal does not pool the stray record, so the
  // one record taken by Record() accounts for the whole difference.
  EXPECT_EQ(extra->PooledCount(), pooled - 1) << "only the stray record left the pool";
}

TEST_F(AdditionalRenderTest, WithoutPermissionNothingIsAttachedAndOneOffsStillGoBackToThePool) {
  auto* hero = MakeModel("Hero");
  auto outline = Record(hero, "mat_Outline");
  extra->AddSinglePersistenceAdditionalRender(outline);
  Step();
  ASSERT_EQ(engine::CameraCommandBuffers::commandBufferCount(*camera), 1);

  extra->AllowRender = false;
  extra->DrawOnlyThisFrame(Record(hero, "mat_Block"));
  // Counted after Record() has taken its record out, so the rise by one after Step() is that same
  // record coming back undrawn.
  const size_t pooled = extra->PooledCount();
  Step();
  EXPECT_EQ(engine::CameraCommandBuffers::commandBufferCount(*camera), 0) << "every buffer is taken off the camera";
  EXPECT_TRUE(extra->DrawOnlyThisFrameRequests().empty());
  EXPECT_EQ(extra->PooledCount(), pooled + 1);
  // Blocking the draws leaves the persistent list as it was, so the outline needs no second Add
  // once rendering is allowed again.
  EXPECT_EQ(extra->PersistentRenders(), ExtraRenders::RecordList{outline});

  extra->AllowRender = true;
  extra->RemoveSinglePersistenceAdditionalRender(outline);
  Step();
  EXPECT_EQ(engine::CameraCommandBuffers::commandBufferCount(*camera), 0);
  // The test still holds its own pointer to the record, which is how the reset can be seen after
  // removal. A caller that keeps such a pointer would likewise find its fields cleared.
  EXPECT_EQ(outline->material, nullptr) << "a removed record is reset in the pool";
}

TEST_F(AdditionalRenderTest, PooledRecordsReadTheirNewRendererAndTheFrameStopsGrowingOnceWarm) {
  auto* withMaterial = MakeModel("Hero");
  auto* threeParts = MakeModel("Armour", 3);
  auto record = Record(threeParts, "mat_Block");
  EXPECT_EQ(record->RendererMaterialCount(), 3);
  extra->ReleaseOneAdditionalRenderInstance(record);
  auto again = Record(withMaterial, "mat_Block");
  ASSERT_EQ(again, record) << "the pool hands the record out again";
  // The reset has to clear the cached count too: the record last read 3 from the armour, and a
  // kept value would let sub-mesh indices 1 and 2 through for a one-part model.
  EXPECT_EQ(again->_rendererMaterialCount, -1);
  EXPECT_EQ(again->RendererMaterialCount(), 1);
  extra->ReleaseOneAdditionalRenderInstance(again);

  // Two one-offs a frame: after the first frame the pools hold what the frames need.
  for (int frame = 0; frame < 4; ++frame) {
    // The pool holds one record at the start, so frame 0 takes it and makes a second. From then on
    // both requests are met from the pool, and the count after each frame stays at 2.
    extra->DrawOnlyThisFrame(Record(withMaterial, "mat_Block"));
    extra->DrawOnlyThisFrame(Record(withMaterial, "mat_Edge", CameraEvent::AfterForwardAlpha));
    Step();
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(extra->PooledCount(), 2u) << "frame " << frame;
    // The two buffers, one per event, remain in use on the camera after the frame, so none is
    // waiting in the pool.
    EXPECT_EQ(extra->PooledCommandBufferCount(), 0u) << "frame " << frame;
  }
}

TEST_F(AdditionalRenderTest, OneOffRequestsOfFramesTheCameraDidNotDrawDoNotPileUp) {
  auto* hero = MakeModel("Hero");
  camera->enabled(false);
  for (int frame = 0; frame < 5; ++frame) {
    // Record() runs before the queue drops the previous frame's request, so two records take
    // turns. Frame 0 makes A, frame 1 makes B and releases A, frame 2 takes A and releases B.
    // After five frames one is queued and one is pooled.
    extra->DrawOnlyThisFrame(Record(hero, "mat_Block"));
    Step();
  }
  EXPECT_EQ(extra->DrawOnlyThisFrameRequests().size(), 1u);
  EXPECT_EQ(extra->PooledCount(), 1u) << "each frame hands the previous frame's record back";
  camera->enabled(true);
  extra->DrawOnlyThisFrame(Record(hero, "mat_Block"));
  Step();
  EXPECT_EQ(Draws(), std::vector<std::string>{"AfterForwardOpaque:Hero/mat_Block/0"});
}

TEST_F(AdditionalRenderTest, TheCallerDrawsItsOwnRendererWhileEnabled) {
  engine::LogCapture logs;
  auto* model = MakeModel("Statue");
  auto* caller = model->gameObject()->AddComponent<QvCommandBufferAdditionalRenderCaller>();
  // Its fields are set before it first wakes in a template; here it is enabled again after.
  caller->enabled(false);
  caller->additionalRenderMat.name = "mat_Glow";
  caller->enabled(true);
  // Adding the component already enabled it once and placed a record. Disabling removed that one,
  // so a single record is left, now made with the named material.
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  const auto record = extra->PersistentRenders().front();
  EXPECT_EQ(record->renderer.Get(), model);
  EXPECT_TRUE(record->renderAllSubMeshes);
  Step();
  EXPECT_EQ(Draws(), std::vector<std::string>{"AfterForwardOpaque:Statue/mat_Glow/0"});
  caller->enabled(false);
  EXPECT_TRUE(extra->PersistentRenders().empty());
  // Two enables and two disables in total, counting the enable that came with AddComponent.
  EXPECT_EQ(logs.Count(engine::LogType::Log, "ADD"), 2u);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "Remove"), 2u);
}

}  // namespace
