/*
 * Runs the pre-loader against small template assets written to a temporary resource folder. A
 * probe component on one template counts the start and end calls and, at the end call, notes what
 * state its copy is in. The tests drive Load either by hand, to count its steps, or as a coroutine
 * until it is done, and then look at the probe's notes, the scene and the cache.
 */
#include "battle/core/CAssetPreloader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "battle/core/CB_Camera.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/RecordFields.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

// A pre-loaded effect that notes what it saw when its copy was about to go.
class PreloadProbe : public engine::MonoBehaviour, public CAssetPreloader::Preloader {
 public:
  // Static, because the copy that carries the probe is destroyed before the test reads the
  // results.
  static inline int starts = 0, ends = 0;
  static inline bool childOnAtEnd = false;
  static inline bool renderersOnAtEnd = false;
  static inline engine::Vector3 placedAt;
  void OnPreLoadStart() override { ++starts; }
  void OnPreLoadEnd() override {
    ++ends;
    childOnAtEnd = transform()->GetChild(0)->gameObject()->activeSelf() && gameObject()->activeSelf();
    renderersOnAtEnd = true;
    // Passing true takes in renderers on inactive objects, so one left on a switched-off child
    // would still be checked.
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
      renderersOnAtEnd = renderersOnAtEnd && r->enabled();
    placedAt = transform()->position();
  }
  static constexpr auto Fields() { return record::FieldList{}; }
};
CLIENT_REGISTER_COMPONENT(PreloadProbe);

class PreloaderTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(builtIn.path());
    engine::Resources::ClearCache();
    PreloadProbe::starts = PreloadProbe::ends = 0;
    // The asset is called fx_Plain but its object Plain, and the tests look up the copy by the
    // object's name. Root and child are both authored inactive.
    Write("fx_Plain", "name: Plain\nactive: false\nchildren: [{name: Child, active: false}]\n");
    // Renderers of every kind authored switched off: a mesh, a sprite.
    Write("fx_Probe",
          "name: Probe\ncomponents: [{type: PreloadProbe}]\nchildren: [{name: Spark, active: false, components: "
          "[{type: MeshRenderer, fields: {enabled: false}}, {type: SpriteRenderer, fields: {enabled: false}}]}]\n");
    preloader = engine::GameObject::Create("_BattleSystem")->AddComponent<CAssetPreloader>();
  }
  void TearDown() override {
    // The caches are emptied and the root reset before the base teardown, so that the next test
    // does not meet this one's assets.
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& body) {
    std::ofstream(builtIn.path() + "/" + name + ".asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(name, engine::AssetKind::Template, body));
  }
  engine::TempDir builtIn;
  CAssetPreloader* preloader = nullptr;
};

TEST_F(PreloaderTest, WithoutACameraOrIdsNothingIsMade) {
  preloader->ids = {"fx_Probe"};
  engine::IEnumerator none = preloader->Load();
  // Load ends at its camera check, before it reads the list.
  EXPECT_FALSE(none.MoveNext()) << "no battle camera: nothing to load";
  EXPECT_EQ(PreloadProbe::starts, 0);

  engine::GameObject::Create("Rig")->AddComponent<CB_Camera>();
  preloader->ids.clear();
  engine::IEnumerator empty = preloader->Load();
  // The loop has nothing to do, but the yield between placing and removing is still reached, hence
  // one step and then the end.
  EXPECT_TRUE(empty.MoveNext());
  EXPECT_FALSE(empty.MoveNext()) << "an empty list ends after one step";
}

TEST_F(PreloaderTest, EachAssetIsPlacedAtTheCameraSwitchedOnAndRemovedTogether) {
  CB_Camera* rig = engine::GameObject::Create("Rig")->AddComponent<CB_Camera>();
  rig->transform()->position(engine::Vector3(5, 0, 5));
  // fx_Missing is never written: Load has to skip it and still reach fx_Probe after it.
  preloader->ids = {"fx_Plain", "fx_Missing", "fx_Probe"};
  engine::LogCapture log;
  auto task = preloader->StartCoroutine(preloader->Load());
  ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(PreloadProbe::starts, 1);
  EXPECT_EQ(PreloadProbe::ends, 1);
  EXPECT_TRUE(PreloadProbe::childOnAtEnd) << "every child object is switched on";
  EXPECT_TRUE(PreloadProbe::renderersOnAtEnd) << "and every renderer on it";
  EXPECT_EQ(PreloadProbe::placedAt, engine::Vector3(5, 0, 5));
  // Allows one more step for the destroyed copies to leave the scene before they are looked up.
  Step();
  EXPECT_EQ(engine::GameObject::Find("Plain"), nullptr) << "a copy without a pre-loader is removed too";
  EXPECT_EQ(engine::GameObject::Find("Probe"), nullptr);
  EXPECT_TRUE(CAssetLoader::IsObjectOnCache("fx_Plain"));

  auto clean = preloader->Clean();
  // Clean has no yield, so the first MoveNext both empties the cache and reports the end.
  EXPECT_FALSE(clean.MoveNext());
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache("fx_Plain"));
}

}  // namespace
