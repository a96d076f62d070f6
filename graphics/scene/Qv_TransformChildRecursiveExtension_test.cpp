// The scene-object helpers: tree searches and walks, renderer meshes and the project's layers.
#include "graphics/scene/Qv_TransformChildRecursiveExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/animation/CB_AnimationSequence_CharRender.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/QvProjectLayerStringUtil.h"
#include "graphics/scene/Qv_RendererExtension.h"

namespace {

class SceneObjectUtilTest : public engine::testing::EngineFixture {
 protected:
  // Children are added in call order, and the tests rely on it: the child made first roots the
  // earlier subtree.
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
};

TEST_F(SceneObjectUtilTest, BreadthFirstPrefersTheShallowHitDepthFirstTheEarlierSubtree) {
  // Root ─ A ─ X (deep)      the deep X comes first in depth-first order,
  //      └ X (direct)        the direct X is the breadth-first answer.
  auto* root = engine::GameObject::Create("Root");
  auto* a = Child(root, "A");
  auto* deep = Child(a, "X");
  auto* direct = Child(root, "X");
  // Below sits under an inactive object, so finding it shows that the search passes through
  // inactive nodes instead of stopping at them.
  auto* hidden = Child(direct, "Hidden");
  hidden->SetActive(false);
  auto* below = Child(hidden, "Below");
  using E = Qv_TransformChildRecursiveExtension;
  EXPECT_EQ(E::FindChildBreathFirstRecursive(root->transform(), "X"), direct->transform());
  EXPECT_EQ(E::FindDepthreathFirstRecursive(root->transform(), "X"), deep->transform());
  EXPECT_EQ(E::FindChildBreathFirstRecursive(root->transform(), "Below"), below->transform());
  EXPECT_EQ(E::FindDepthreathFirstRecursive(root->transform(), "Root"), nullptr) << "the parent itself is not searched";
  EXPECT_EQ(E::FindChildBreathFirstRecursive(nullptr, "X"), nullptr);

  std::vector<std::string> seen;
  E::RunOnChildrenRecursive(root, [&seen](engine::GameObject* go) { seen.push_back(go->name()); });
  // The first X is the deep one: A's subtree is finished before the direct X is visited, and a
  // parent comes before its children.
  EXPECT_EQ(seen, (std::vector<std::string>{"Root", "A", "X", "X", "Hidden", "Below"})) << "inactive ones too";
  // The callback would empty the list, so a size still at 6 shows that it was not run for a null
  // object.
  E::RunOnChildrenRecursive(nullptr, [&seen](engine::GameObject*) { seen.clear(); });
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SceneObjectUtilTest, ClearingAParentLeavesANewChildAloneAtOnceAndDestroysTheOldAtTheFramesEnd) {
  auto* anchor = engine::GameObject::Create("Anchor");
  // A Ref tests true while its object lives and false once it is destroyed, so the old children
  // can be checked after the step without touching a dead pointer.
  engine::Ref<engine::GameObject> first(Child(anchor, "Old1"));
  engine::Ref<engine::GameObject> second(Child(anchor, "Old2"));
  Child(second.Get(), "Below");
  using E = Qv_TransformChildRecursiveExtension;
  E::DetachAndDestroyChildren(anchor->transform());
  // There is no Step between the clearing and this line, so the child count of 1 below shows that
  // the call itself detached the old children.
  auto* fresh = Child(anchor, "New");
  ASSERT_EQ(anchor->transform()->childCount(), 1);
  EXPECT_EQ(anchor->transform()->GetChild(0), fresh->transform()) << "the new model is the only child straight away";
  ASSERT_TRUE(first && second) << "destruction waits for the end of the frame";
  EXPECT_EQ(first->transform()->parent(), nullptr);
  // Ends the frame, which is when the pending destruction takes place.
  Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(anchor->transform()->childCount(), 1);
  // Passing null just has to return; there is no result to check.
  E::DetachAndDestroyChildren(nullptr);
}

TEST_F(SceneObjectUtilTest, SharedMeshesOfEachRendererKind) {
  auto mesh = std::make_shared<engine::Mesh>();
  auto* skinned = engine::GameObject::Create("Body")->AddComponent<engine::SkinnedMeshRenderer>();
  Qv_RendererExtension::AssignSharedMesh(skinned, mesh);
  EXPECT_EQ(skinned->sharedMesh, mesh);
  EXPECT_EQ(Qv_RendererExtension::ExtractSharedMesh(skinned), mesh);

  // A plain renderer's mesh is stored in, and read from, the MeshFilter on the same object, while
  // a skinned renderer keeps it in its own sharedMesh.
  auto* prop = engine::GameObject::Create("Prop");
  auto* filter = prop->AddComponent<engine::MeshFilter>();
  auto* plain = prop->AddComponent<engine::MeshRenderer>();
  Qv_RendererExtension::AssignSharedMesh(plain, mesh);
  EXPECT_EQ(filter->mesh, mesh);
  EXPECT_EQ(Qv_RendererExtension::ExtractSharedMesh(plain), mesh);
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(Qv_RendererExtension::ExtractSharedMesh(bare), nullptr) << "no filter, no mesh";

  // The capture starts here, so the count of 2 is one error from the null read and one from the
  // null write.
  engine::LogCapture log;
  EXPECT_EQ(Qv_RendererExtension::ExtractSharedMesh(nullptr), nullptr);
  Qv_RendererExtension::AssignSharedMesh(nullptr, mesh);
  EXPECT_EQ(log.Count(engine::LogType::Error, "neither a mesh nor a skinned mesh renderer"), 2u);
}

TEST_F(SceneObjectUtilTest, AnIllusionMaterialTakesEverySlotOfTheRenderer) {
  auto illusion = std::make_shared<engine::Material>("illusion");
  struct Case {
    size_t slots;
    size_t expected;
  };
  // A renderer without slots still ends with one: 0 becomes 1, while 1 and 3 keep their count.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    auto* r = engine::GameObject::Create("Body")->AddComponent<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> own;
    for (size_t i = 0; i < c.slots; ++i) own.push_back(std::make_shared<engine::Material>("own" + std::to_string(i)));
    r->sharedMaterials(own);
    QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(r, illusion);
    // The vectors compare their shared_ptrs by address, so each slot must hold this very material
    // and not an equal copy.
    EXPECT_EQ(r->sharedMaterials(), std::vector<std::shared_ptr<engine::Material>>(c.expected, illusion)) << c.slots << " slots";
  }
}

TEST_F(SceneObjectUtilTest, EveryProjectLayerIsNamedAndFoundByItsName) {
  using U = QvProjectLayerStringUtil;
  for (int32_t v = 0; v <= 10; ++v) {
    const auto layer = static_cast<U::LayerInProject>(v);
    const int32_t number = U::GetLayer(layer);
    // Stops the test on -1, which is no layer number to hand to LayerToName.
    ASSERT_GE(number, 0) << U::LayerName(layer);
    EXPECT_EQ(engine::LayerMask::LayerToName(number), U::LayerName(layer));
  }
  // The enumerator is spelled UI3D because a C++ identifier cannot begin with a digit; the
  // engine's layer is called 3DUI.
  EXPECT_EQ(U::GetLayer(U::LayerInProject::UI3D), engine::LayerMask::NameToLayer("3DUI"));
  engine::LogCapture log;
  // 11 is one past the last value of the loop above: it gives -1 and one logged error.
  EXPECT_EQ(U::GetLayer(static_cast<U::LayerInProject>(11)), -1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

}  // namespace
