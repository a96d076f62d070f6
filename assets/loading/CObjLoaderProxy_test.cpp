/*
 * Drives proxies against a fake front end that publishes one bundle with one template, and checks
 * when instances appear, which references are held and what gets logged. The fixture publishes the
 * bundle, initializes the manager and then maps the path, so a proxy made by MakeProxy finds its
 * template by assetName. Tests either let autoLoad start the work over stepped frames or pass
 * false and run Load themselves. Routines expected to finish without waiting are checked by
 * calling MoveNext once.
 */
#include "assets/loading/CObjLoaderProxy.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/CObjProxy.h"
#include "assets/loading/CUI_DownloadBar.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

namespace {

using engine::LogType;

constexpr const char* kBox = R"(name: Box
components: [{type: CUI_DownloadBar}]
children:
  - name: Panel
    children:
      - name: Title
        components: [{type: CUI_DownloadBar}]
)";

// A bundle "ui/box" with the template "Box", mapped for proxies under the path "Box".
class ObjLoaderProxyTest : public bundletest::FrontEndTest {
 protected:
  // The bundle has to be in the net before the list is published. The map entry is written by
  // hand, so the asset path "Box" leads to the bundle "ui/box".
  void SetUp() override {
    FrontEndTest::SetUp();
    net.AddBundle("ui/box", bundletest::Bundle({}, "b", {{"Box", engine::AssetKind::Template, kBox}}));
    PublishWithIdList(net);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    abm->proxyMap->Set("Box", "ui/box");
  }
  // The fields are set after AddComponent, so code that runs inside that call still sees their
  // defaults.
  CObjLoaderProxy* MakeProxy(const std::string& name, const std::string& asset, bool autoLoad = true) {
    auto* proxy = engine::GameObject::Create(name)->AddComponent<CObjLoaderProxy>();
    proxy->assetName = asset;
    proxy->autoLoad = autoLoad;
    return proxy;
  }
  std::optional<int32_t> Refs() { return AssetBundleManager::Instance().References("ui/box"); }
};

TEST_F(ObjLoaderProxyTest, ProxiesWhoseTemplatesArriveTogetherInstantiateInConsecutiveFrames) {
  std::vector<CObjLoaderProxy*> proxies{MakeProxy("a", "Box"), MakeProxy("b", "Box"), MakeProxy("c", "Box")};
  // -1 marks a proxy whose instance has not been seen yet, so the first frame noted for it is
  // never overwritten.
  std::vector<int32_t> frames(3, -1);
  ASSERT_TRUE(RunUntil([&] {
    for (size_t i = 0; i < proxies.size(); ++i)
      if (frames[i] < 0 && proxies[i]->go()) frames[i] = engine::Time::frameCount();
    return std::all_of(frames.begin(), frames.end(), [](int32_t f) { return f >= 0; });
  }));
  std::set<int32_t> distinct(frames.begin(), frames.end());
  ASSERT_EQ(distinct.size(), 3u);
  // Three distinct frames that span 2 leave no gap, for example 7, 8 and 9.
  EXPECT_EQ(*distinct.rbegin() - *distinct.begin(), 2) << "one instantiation a frame";
  for (auto* proxy : proxies) {
    ASSERT_NE(proxy->prefab(), nullptr);
    EXPECT_EQ(proxy->go()->transform()->parent(), proxy->transform());
  }
  // The download is shared, but each of the three proxies holds its own reference.
  EXPECT_EQ(Refs(), 3);
  EXPECT_EQ(Requests("ui/box"), 1) << "equal requests merge";

  // Gone proxies give their bundle references back; the instance goes with its parent.
  engine::Ref<engine::GameObject> made(proxies[0]->go());
  engine::Object::Destroy(proxies[0]->gameObject());
  // A frame has to pass between Destroy and the checks on the instance and the count.
  Step();
  EXPECT_FALSE(made);
  EXPECT_EQ(Refs(), 2);
  // One that never loaded gives back nothing of the others' references.
  engine::Object::Destroy(MakeProxy("idle", "Box", false)->gameObject());
  Step();
  EXPECT_EQ(Refs(), 2);
  // Clean destroys the instance at once and forgets the template; Load makes it again.
  proxies[1]->Clean();
  EXPECT_EQ(proxies[1]->go(), nullptr);
  EXPECT_EQ(proxies[1]->prefab(), nullptr);
  // With the template forgotten, Load has to fetch it again. The instance may come in a later
  // frame than the end of Load, hence the second wait.
  ASSERT_TRUE(Run(proxies[1]->Load()));
  ASSERT_TRUE(RunUntil([&] { return proxies[1]->go() != nullptr; }));
}

TEST_F(ObjLoaderProxyTest, TemplateOnlyProxiesDelaysAndRepeatedLoads) {
  auto* keep = MakeProxy("keep", "Box");
  keep->noInstanGo = true;
  ASSERT_TRUE(RunUntil([&] { return keep->prefab() != nullptr; }));
  EXPECT_EQ(keep->go(), nullptr);
  // SetPrefab without instantiating ends in its first step, even in a frame another proxy used.
  auto again = keep->SetPrefab(keep->prefab());
  // False from the first MoveNext means the routine ended without yielding, so it never waited for
  // a turn to instantiate.
  EXPECT_FALSE(again.MoveNext());

  // A loaded template: Load loads the atlases and does not ask the front end again.
  const int before = Requests("ui/box");
  auto routine = keep->Load();
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(abm->LoadingProxyNum(), 0);
  EXPECT_EQ(Requests("ui/box"), before);

  // 0.5 s of delay at 30 frames a second.
  auto* late = MakeProxy("late", "Box");
  late->startDelay = 0.5f;
  int frames = 0;
  // The wait ends once the load is in flight or already done. The cap of 100 frames turns a proxy
  // that never starts into a failed check instead of a hang.
  while (abm->LoadingProxyNum() == 0 && late->prefab() == nullptr && frames < 100) {
    Step(1.0f / 30.0f);
    ++frames;
  }
  // 0.5 s at 30 frames a second is 15 frames. Up to two more are accepted for the frames around
  // the start and end of the delay.
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 17);

  // A path the proxy map lacks: logged, no template, and a later Load tries again.
  engine::LogCapture log;
  auto* missing = MakeProxy("missing", "Nowhere", false);
  ASSERT_TRUE(Run(missing->Load()));
  ASSERT_TRUE(Run(missing->Load()));
  EXPECT_EQ(missing->prefab(), nullptr);
  // One error for each of the two Load calls shows that the failure is not remembered. autoLoad is
  // off, so no third attempt disturbs the count.
  EXPECT_EQ(log.Count(LogType::Error, "[LoadByProxy] missing, ab:, asset:Nowhere, ret:null"), 2u);
}

TEST_F(ObjLoaderProxyTest, ObjectProxiesHandOutComponentsOfTheInstance) {
  // With autoLoad off, the instance exists only because the first object proxy's Load runs the
  // loader. The other two then use the same instance.
  auto* proxy = MakeProxy("holder", "Box", false);
  auto* root = engine::GameObject::Create("pointer")->AddComponent<CObjProxy>();
  root->loader = proxy;
  auto* title = root->gameObject()->AddComponent<CObjProxy>();
  title->loader = proxy;
  title->nodePath = "Panel/Title";
  auto* absent = root->gameObject()->AddComponent<CObjProxy>();
  absent->loader = proxy;
  absent->nodePath = "Panel/Nothing";

  CUI_DownloadBar* atRoot = nullptr;
  CUI_DownloadBar* atTitle = nullptr;
  // Starts as a non-null value that is never dereferenced, so the null expected below proves that
  // the callback ran.
  CUI_DownloadBar* atAbsent = reinterpret_cast<CUI_DownloadBar*>(1);
  ASSERT_TRUE(Run(root->Load<CUI_DownloadBar>([&](CUI_DownloadBar* bar) { atRoot = bar; })));
  ASSERT_TRUE(Run(title->Load<CUI_DownloadBar>([&](CUI_DownloadBar* bar) { atTitle = bar; })));
  ASSERT_TRUE(Run(absent->Load<CUI_DownloadBar>([&](CUI_DownloadBar* bar) { atAbsent = bar; })));
  ASSERT_NE(proxy->go(), nullptr);
  EXPECT_EQ(atRoot, proxy->go()->GetComponent<CUI_DownloadBar>());
  ASSERT_NE(atTitle, nullptr);
  EXPECT_EQ(atTitle->gameObject()->name(), "Title");
  EXPECT_EQ(atAbsent, nullptr);
}

TEST_F(ObjLoaderProxyTest, AtlasListsEndWhenEveryLoadHasEndedEvenForAtlasesThatCannotLoad) {
  engine::LogCapture log;
  // Run has to see the routine end although the atlas never arrives. A list that waited for
  // success would hang its caller.
  ASSERT_TRUE(Run(CObjLoaderProxy::LoadAtlasList({"NoSuchAtlas"}, false)));
  EXPECT_EQ(log.Count(LogType::Error, "缺少图集: NoSuchAtlas"), 1u);
  EXPECT_FALSE(SpriteAtlasExManager::Instance()->IsCacheAtlas("NoSuchAtlas"));
  auto none = CObjLoaderProxy::LoadAtlasList({}, true);
  EXPECT_FALSE(none.MoveNext());
}

}  // namespace
