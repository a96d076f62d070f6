// The render-texture renderer: its set-up over frames, a second load replacing the first, a
// disabled renderer keeping the record for later, a template that never arrives, and the clean-up
// leaving no texture taken and no image pointing at one.
#include "graphics/scene/QvGenericRTRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "assets/loading/CSpriteAsset.h"

namespace {

// Builds a renderer on an inactive object with a camera, an extract root and two display images,
// and writes two small templates, ChibiA and ChibiB, to a temporary resources folder. Tests switch
// the object on when they want OnEnable to run.
class GenericRTRendererTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    // The cache is cleared along with the change of root, so a template remembered from an earlier
    // test cannot stand in for one written here.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    ASSERT_NE(Boot(), nullptr);
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    WriteTemplate("ChibiA");
    WriteTemplate("ChibiB");

    engine::GameObject* holder = engine::GameObject::Create("Renderer");
    cam = engine::GameObject::Create("RenderCamera")->AddComponent<engine::Camera>();
    // The extract root starts under the renderer, as the scene places it.
    root = engine::GameObject::Create("ExtractRoot")->transform();
    root->SetParent(holder->transform(), false);
    // Position and scale differ from the values the set-up writes, so a test can tell that the
    // root was really reset.
    root->localPosition({3.0f, 4.0f, 5.0f});
    root->localScale({2.0f, 2.0f, 2.0f});
    for (auto*& image : images) image = engine::GameObject::CreateUI("Display")->AddComponent<engine::RawImage>();
    // Switched off before the component is added: OnEnable would otherwise start a set-up before
    // the camera, root and images are assigned.
    holder->SetActive(false);
    renderer = holder->AddComponent<QvGenericRTRenderer>();
    renderer->resolutionX = 256;
    renderer->resolutionY = 128;
    renderer->renderCamera = engine::Ref<engine::Camera>(cam);
    renderer->extractRoot = engine::Ref<engine::Transform>(root);
    for (auto* image : images) renderer->targetDisplayerRawImages.emplace_back(image);
  }
  void TearDown() override {
    // Both caches are emptied and the root is reset before the base fixture goes down, so nothing
    // loaded from the temporary folder is carried into the next test.
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }
  // The file name has to match the id given to loadGOPrefab, and the name inside the text becomes
  // the name of the instance, which tells ChibiA from ChibiB.
  void WriteTemplate(const std::string& name) {
    std::ofstream(std::filesystem::path(resources_.path()) / (name + ".asset"), std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(name, engine::AssetKind::Template, "name: " + name + "\n"));
  }
  // Neither the position nor the scale equals the default of Data, so finding them on the instance
  // proves they were copied from the record.
  static QvGenericRTRenderer::Data Show(const std::string& id) { return {id, {1.0f, -2.0f, 0.5f}, {0.5f, 0.5f, 0.5f}}; }
  // Steps until the set-up task has ended (it ends only once its template arrived).
  bool SetUpDone() {
    // The limit of 200 steps turns a template that does not arrive into a failed assertion instead
    // of an endless loop.
    for (int i = 0; i < 200 && !renderer->loading.IsDone(); ++i) Step();
    return renderer->loading.IsDone();
  }

  engine::TempDir resources_;
  engine::Camera* cam = nullptr;
  engine::Transform* root = nullptr;
  engine::RawImage* images[2] = {};
  QvGenericRTRenderer* renderer = nullptr;
};

// Both cases run on the same renderer, so the second also shows that a set-up works again after a
// full clean-up, with the extract root already at the scene root.
TEST_F(GenericRTRendererTest, SetUpShowsTheTemplateThroughTheCameraInEveryImage) {
  struct Case {
    bool drawing3D;
    int32_t depth;
  };
  for (const Case c : {Case{false, 0}, Case{true, 16}}) {
    SCOPED_TRACE(c.drawing3D);
    renderer->isDrawing3D = c.drawing3D;
    renderer->gameObject()->SetActive(true);
    // Enabling has already called Restart with the record held so far; this call stops that set-up
    // if it still runs and begins again with ChibiA.
    renderer->loadGOPrefab(Show("ChibiA"));
    ASSERT_TRUE(SetUpDone());

    engine::RenderTexture* rt = renderer->renderTexture;
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 256);
    EXPECT_EQ(rt->height(), 128);
    EXPECT_EQ(renderer->renderTextureDepth(), c.depth);
    EXPECT_EQ(cam->targetTexture(), rt);
    EXPECT_TRUE(cam->enabled());
    for (auto* image : images) EXPECT_EQ(image->renderTexture(), rt);

    engine::GameObject* shown = renderer->spawnedGO.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->parent(), root);
    EXPECT_EQ(shown->transform()->localPosition(), (engine::Vector3{1.0f, -2.0f, 0.5f}));
    EXPECT_EQ(shown->transform()->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
    // The root began under the holder at {3, 4, 5} with scale 2, and must end without a parent, at
    // zero and with scale 1.
    EXPECT_EQ(root->parent(), nullptr) << "the extract root moves to the scene root";
    EXPECT_EQ(root->localPosition(), (engine::Vector3{}));
    EXPECT_EQ(root->localScale(), (engine::Vector3{1.0f, 1.0f, 1.0f}));

    renderer->gameObject()->SetActive(false);
    // OnDisable has run CleanUp by now; the step lets the destruction of the instance take effect
    // before spawnedGO is checked.
    Step();
    EXPECT_EQ(renderer->renderTexture, nullptr);
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0) << "disabling gives the texture back";
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(cam->targetTexture(), nullptr);
    for (auto* image : images) EXPECT_EQ(image->renderTexture(), nullptr) << "no image shows a texture given back";
    EXPECT_EQ(renderer->spawnedGO.Get(), nullptr);
  }
}

TEST_F(GenericRTRendererTest, ASecondLoadStopsTheFirstAndOnlyTheSecondIsShown) {
  renderer->gameObject()->SetActive(true);
  renderer->loadGOPrefab(Show("ChibiA"));
  ASSERT_TRUE(SetUpDone());
  // A Ref of its own keeps following the first instance after the renderer's spawnedGO has moved
  // on to the next one.
  engine::Ref<engine::GameObject> first = renderer->spawnedGO;
  ASSERT_NE(first.Get(), nullptr);

  // The second load comes while its own first step is still waiting, then again at once.
  renderer->loadGOPrefab(Show("ChibiA"));
  renderer->loadGOPrefab(Show("ChibiB"));
  // No step lies between the load and this count, so a set-up takes its texture within
  // loadGOPrefab itself. The stopped load took one and CleanUp returned it, which leaves the one
  // for ChibiB; a count of 2 would mean a leak.
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 1) << "the stopped set-up gave its texture back";
  ASSERT_TRUE(SetUpDone());
  Step();
  EXPECT_EQ(first.Get(), nullptr) << "the earlier instance is destroyed";
  ASSERT_NE(renderer->spawnedGO.Get(), nullptr);
  // rfind with position 0 tests for a prefix, so the check still holds if the instance name
  // carries something after the template name.
  EXPECT_EQ(renderer->spawnedGO->name().rfind("ChibiB", 0), 0u) << renderer->spawnedGO->name();
  EXPECT_EQ(root->childCount(), 1);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 1);
}

TEST_F(GenericRTRendererTest, ADisabledRendererKeepsTheRecordAndSetsUpWhenEnabled) {
  // The holder is still inactive here: loadGOPrefab stores the record, then Restart returns before
  // it starts a coroutine or takes a texture.
  renderer->loadGOPrefab(Show("ChibiB"));
  EXPECT_EQ(renderer->data.loadGOPrefabID, "ChibiB");
  EXPECT_FALSE(renderer->loading) << "no set-up on a disabled renderer";
  EXPECT_EQ(renderer->renderTexture, nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);

  // OnEnable calls Restart, which now passes the active check and uses the record stored above.
  renderer->gameObject()->SetActive(true);
  ASSERT_TRUE(SetUpDone());
  ASSERT_NE(renderer->spawnedGO.Get(), nullptr);
  EXPECT_EQ(renderer->spawnedGO->name().rfind("ChibiB", 0), 0u);

  // The extract root now stands at the scene root: destroying the renderer takes it along.
  engine::Ref<engine::Transform> rootRef(root);
  engine::Ref<engine::GameObject> shown = renderer->spawnedGO;
  // The root is no longer a child of the renderer, so it does not go with the hierarchy; OnDestroy
  // has to destroy it. The Refs read null afterwards, where the raw root pointer could no longer
  // be used.
  engine::Object::Destroy(renderer->gameObject());
  Step();
  EXPECT_EQ(rootRef.Get(), nullptr);
  EXPECT_EQ(shown.Get(), nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  for (auto* image : images) EXPECT_EQ(image->renderTexture(), nullptr);
}

TEST_F(GenericRTRendererTest, ATemplateThatNeverArrivesShowsTheEmptyTextureUntilCleanedUp) {
  renderer->gameObject()->SetActive(true);
  renderer->loadGOPrefab(Show("NoSuchTemplate"));
  // Thirty frames show that the set-up keeps waiting: the texture stays assigned and no instance
  // appears, since templateArrived_ is never raised.
  StepFrames(30);
  EXPECT_FALSE(renderer->loading.IsDone()) << "the set-up waits for its template";
  ASSERT_NE(renderer->renderTexture, nullptr);
  for (auto* image : images) EXPECT_EQ(image->renderTexture(), renderer->renderTexture);
  EXPECT_EQ(renderer->spawnedGO.Get(), nullptr);

  // Called directly while the object stays active. CleanUp does not restart anything, so the
  // handle is empty afterwards and the texture count falls to 0.
  renderer->CleanUp();
  EXPECT_FALSE(renderer->loading);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  for (auto* image : images) EXPECT_EQ(image->renderTexture(), nullptr);
}

// The picture-asset loader drives the renderer with the asset's rig each time it is enabled,
// whether or not the asset flags its picture as animated; a missing asset leaves it untouched.
TEST_F(GenericRTRendererTest, TheAutoLoaderShowsThePictureAssetsRigEachTimeItIsEnabled) {
  // The picture is put into the scene cache under its id, so the auto loader can find it without
  // an asset file; just the rig ChibiB has to be read from the resources folder.
  auto* cache = engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  auto picture = std::make_shared<CSpriteAsset>();
  picture->live2DPrefabLoadID = "ChibiB";
  picture->livePrefab2DTransformPosition = {0.0f, 1.0f, 0.0f};
  picture->livePrefab2DTransformScale = {3.0f, 3.0f, 3.0f};
  cache->setObject<CSpriteAsset>("full_Chibi", picture);
  // The renderer must be active, or loadGOPrefab would store the record without showing it.
  renderer->gameObject()->SetActive(true);

  engine::GameObject* holder = engine::GameObject::Create("AutoLoader");
  // Inactive while the fields are filled, because OnEnable reads the asset id at once.
  holder->SetActive(false);
  auto* autoLoader = holder->AddComponent<QvGenericRTRenderer_AutoLive2DLoader>();
  autoLoader->live2DRenderer = engine::Ref<QvGenericRTRenderer>(renderer);
  autoLoader->UnitFullImageAssetId = "full_Chibi";
  holder->SetActive(true);
  // Checked without a step in between: a picture already in the cache reaches the renderer during
  // OnEnable.
  EXPECT_EQ(renderer->data.loadGOPrefabID, "ChibiB");
  ASSERT_TRUE(SetUpDone());
  ASSERT_NE(renderer->spawnedGO.Get(), nullptr);
  EXPECT_EQ(renderer->spawnedGO->transform()->localScale(), (engine::Vector3{3.0f, 3.0f, 3.0f}));

  // Enabled again with another asset id that names nothing: the renderer keeps what it shows.
  holder->SetActive(false);
  autoLoader->UnitFullImageAssetId = "full_Nobody";
  holder->SetActive(true);
  // Ten frames leave time for a late answer. With no asset the callback does not reach
  // loadGOPrefab, so neither the record nor the instance changes.
  StepFrames(10);
  EXPECT_EQ(renderer->data.loadGOPrefabID, "ChibiB");
  EXPECT_NE(renderer->spawnedGO.Get(), nullptr);
}

}  // namespace
