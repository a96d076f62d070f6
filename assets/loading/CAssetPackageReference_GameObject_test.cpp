/*
 * Exercises placeholders that fetch a template by id and put an instance of it under a parent
 * transform. The templates are encoded into a temporary folder that stands as the built-in
 * resources, so no bundle has to be served. Each test starts routines on a separate host object,
 * steps frames until they end, and then looks at the flags, the instance and the callbacks. SetUp
 * boots the global manager before it touches the bundle front end, because the front end is
 * reached through that manager.
 */
#include "assets/loading/CAssetPackageReference_GameObject.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CAssetPackageReference_Root.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "assets/loading/CObjProxy.h"
#include "core/app/CGlobalManager.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

namespace {

using Placeholder = CAssetPackageReference_GameObject;

// A page body whose root carries a proxy, with two placeholders inside: one that propagation
// loads and one that it must leave alone.
constexpr const char* kBody = R"(name: Body
components: [{type: CObjLoaderProxy}]
children:
  - name: Inner
    components: [{type: CAssetPackageReference_GameObject, fields: {AssetPakageId: Leaf, GameObjectName: InnerLeaf}}]
  - name: Skip
    active: false
    components: [{type: CAssetPackageReference_GameObject, fields: {AssetPakageId: Leaf, ShouldByPropagate: false}}]
)";

// Runs the routines on an object of its own, so destroying a placeholder's object during a load
// does not stop the routine under test.
class Host : public engine::MonoBehaviour {};

// Templates among the built-in resources; the bundle front end is up with an empty id list.
class PackageReferenceTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    // A fatal failure leaves SetUp here and keeps the test body from running, so the manager's
    // parts are not used after a failed boot.
    ASSERT_NE(Boot(), nullptr);
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    engine::Resources::SetRoot(resources.path());
    // The tests reuse the ids Body and Leaf with a new folder each time, so an asset cached
    // earlier under the same id must not answer.
    engine::Resources::ClearCache();
    WriteTemplate("Body", kBody);
    WriteTemplate("Leaf", "name: Leaf\n");
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    // The root is shared by the whole process while the folder belongs to this fixture, so leaving
    // it set would point later tests at this path.
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }
  void WriteTemplate(const std::string& id, const std::string& text) {
    // The template's text sits in a single sub-asset named "Template". The file is opened as
    // binary so that no newline translation changes the encoded bytes.
    engine::DataAsset asset{id, {std::make_shared<engine::TextAsset>(engine::TextAsset{"Template", text})}};
    std::ofstream(resources.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Without an object the placeholder gets a new one. Passing one lets several placeholders share
  // it, or sit at a chosen place in a tree.
  Placeholder* MakePlaceholder(const std::string& id, engine::GameObject* on = nullptr) {
    if (!on) on = engine::GameObject::Create("page");
    auto* p = on->AddComponent<Placeholder>();
    p->AssetPakageId = id;
    // The instance goes under the placeholder's own object, which is why a test can count
    // instances by counting children.
    p->GameObjectParent = on->transform();
    return p;
  }
  // Gives up after 600 frames and returns false, so a routine that hangs fails the caller's
  // assertion instead of blocking the run.
  bool Run(engine::IEnumerator routine) {
    auto task = host->StartCoroutine(std::move(routine));
    for (int i = 0; i < 600 && !task.IsDone(); ++i) Step();
    return task.IsDone();
  }

  engine::TempDir resources;
  Host* host = nullptr;
};

TEST_F(PackageReferenceTest, APlaceholderLoadsOnceAndConcurrentCallsWaitForTheFirst) {
  int emptyCalls = 0;
  auto* empty = MakePlaceholder("");
  auto routine = empty->LoadAndInstantiate([&] { ++emptyCalls; });
  // Stepped by hand, with no host: a first MoveNext that returns false means the routine ran to
  // its end without yielding.
  EXPECT_FALSE(routine.MoveNext()) << "an empty id is loaded at once";
  EXPECT_TRUE(empty->IsLoaded());
  EXPECT_EQ(empty->GameObject(), nullptr);
  EXPECT_EQ(emptyCalls, 1);

  std::vector<std::string> order;
  auto* leaf = MakePlaceholder("Leaf");
  auto first = host->StartCoroutine(leaf->LoadAndInstantiate([&] { order.push_back("first"); }));
  // Both calls start before a frame is stepped, so the second finds the first still loading. The
  // callback order shows that it waited, and the child count below shows that it made no instance
  // of its own.
  auto second = host->StartCoroutine(leaf->LoadAndInstantiate([&] { order.push_back("second"); }));
  EXPECT_TRUE(leaf->IsLoading());
  for (int i = 0; i < 600 && !(first.IsDone() && second.IsDone()); ++i) Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  ASSERT_NE(leaf->GameObject(), nullptr);
  EXPECT_EQ(leaf->GameObject()->name(), "Leaf") << "the template's name when none is given";
  EXPECT_EQ(leaf->gameObject()->transform()->childCount(), 1) << "one instance";
  EXPECT_FALSE(leaf->IsLoading());

  // Loaded: the callback runs at once; a failed load also counts as loaded, with no instance.
  int again = 0;
  ASSERT_TRUE(Run(leaf->LoadAndInstantiate([&] { ++again; })));
  EXPECT_EQ(again, 1);
  auto* missing = MakePlaceholder("NoSuchTemplate");
  ASSERT_TRUE(Run(missing->LoadAndInstantiate()));
  EXPECT_TRUE(missing->IsLoaded());
  EXPECT_EQ(missing->GameObject(), nullptr);
}

TEST_F(PackageReferenceTest, PropagationAndRootsLoadNestedPlaceholdersThatAskForIt) {
  auto* body = MakePlaceholder("Body");
  body->PropagateChild = true;
  body->GameObjectName = "PageBody";
  // Another object's field pointed at a component of the instance; a missing field is skipped.
  auto* pointer = engine::GameObject::Create("pointer")->AddComponent<CObjProxy>();
  // Both entries name the same target, so this also checks that the unknown field does not keep
  // the good one from being set. The template's root carries the CObjLoaderProxy that the field
  // ends up holding.
  body->ReferenceAssign = {{engine::Ref<engine::Component>(pointer), "loader"}, {engine::Ref<engine::Component>(pointer), "noSuchField"}};
  ASSERT_TRUE(Run(body->LoadAndInstantiate()));
  engine::GameObject* made = body->GameObject();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "PageBody");
  EXPECT_EQ(pointer->loader.Get(), made->GetComponent<CObjLoaderProxy>());

  auto* inner = made->transform()->Find("Inner")->gameObject()->GetComponent<Placeholder>();
  // Find reaches this child although it is inactive, so the state of its placeholder can be read.
  auto* skip = made->transform()->Find("Skip")->gameObject()->GetComponent<Placeholder>();
  EXPECT_TRUE(inner->IsLoaded());
  ASSERT_NE(inner->GameObject(), nullptr);
  EXPECT_EQ(inner->GameObject()->name(), "InnerLeaf");
  EXPECT_FALSE(skip->IsLoaded()) << "not loaded by propagation";

  // A root over the same kind of tree leaves it alone too, and loads once.
  auto* page = engine::GameObject::Create("rootPage");
  auto* root = page->AddComponent<CAssetPackageReference_Root>();
  // This one sits on the root's own object, while the next two share a child object. Since only
  // one of those two opts out, the flag is shown to count for each placeholder and not for the
  // whole object.
  auto* own = MakePlaceholder("Leaf", page);
  auto* child = engine::GameObject::Create("child");
  child->transform()->SetParent(page->transform(), false);
  auto* nested = MakePlaceholder("Leaf", child);
  auto* left = MakePlaceholder("Leaf", child);
  left->ShouldByPropagate = false;
  ASSERT_TRUE(Run(root->LoadAndInstantiate()));
  EXPECT_TRUE(root->IsLoaded());
  EXPECT_TRUE(own->IsLoaded());
  EXPECT_TRUE(nested->IsLoaded());
  EXPECT_FALSE(left->IsLoaded());
  // A new routine is needed because the earlier one has run out; this one must return without a
  // single yield.
  auto routine = root->LoadAndInstantiate();
  EXPECT_FALSE(routine.MoveNext()) << "a loaded root ends at once";
}

TEST_F(PackageReferenceTest, AnInactiveInstanceLeavesTheTemplateInactiveForLaterInstances) {
  auto* first = MakePlaceholder("Leaf");
  first->SetInactiveWhenInstantiate = true;
  ASSERT_TRUE(Run(first->LoadAndInstantiate()));
  ASSERT_NE(first->GameObject(), nullptr);
  EXPECT_FALSE(first->GameObject()->activeSelf());
  // This placeholder does not ask for an inactive instance but still gets one: the first load
  // switched off the shared template, and later instances copy that state.
  auto* second = MakePlaceholder("Leaf");
  ASSERT_TRUE(Run(second->LoadAndInstantiate()));
  ASSERT_NE(second->GameObject(), nullptr);
  EXPECT_FALSE(second->GameObject()->activeSelf());

  // A placeholder whose object goes away during the load ends as loaded, and calls back.
  bool called = false;
  auto* doomed = MakePlaceholder("Body");
  auto task = host->StartCoroutine(doomed->LoadAndInstantiate([&] { called = true; }));
  // Destroyed right after the start, with no frame stepped between. The task belongs to the host
  // and goes on, so the callback must still come or a caller waiting for it would hang.
  engine::Object::Destroy(doomed->gameObject());
  for (int i = 0; i < 600 && !task.IsDone(); ++i) Step();
  EXPECT_TRUE(called);
}

}  // namespace
