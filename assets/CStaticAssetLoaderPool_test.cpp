/*
 * Checks that a pooled loader request returns as the same object, without its asset but with its
 * resources flag. One test sets the fields by hand, the other fills them through a real load. Each
 * asset type has its own pool, so the two tests do not share requests.
 */
#include "assets/CStaticAssetLoaderPool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

namespace {
// The smallest type used here as a loader's asset: it needs just FromDataAsset to build itself
// from resources.
struct Icon {
  static std::shared_ptr<Icon> FromDataAsset(const engine::DataAsset&) { return std::make_shared<Icon>(); }
};
}  // namespace

TEST(CStaticAssetLoaderPool, ReleaseDropsTheAssetAndKeepsTheRequest) {
  using Pool = CStaticAssetLoaderPool<Icon>;
  // The pool lives as long as the thread, so requests left from earlier use are dropped first.
  Pool::ReleaseAll();
  auto request = Pool::Get();
  ASSERT_NE(request, nullptr);
  // Release empties the variable, so the plain address is kept to recognise the object later.
  auto* raw = request.get();
  auto icon = std::make_shared<Icon>();
  request->obj = icon;
  request->UseInResources = true;
  Pool::Release(request);
  EXPECT_EQ(request, nullptr);
  Pool::Release(request);  // an empty variable: nothing happens
  EXPECT_EQ(icon.use_count(), 1) << "the pool holds no reference to the asset";

  auto again = Pool::Get();
  EXPECT_EQ(again.get(), raw) << "the released request is reused";
  EXPECT_EQ(again->obj, nullptr);
  EXPECT_TRUE(again->UseInResources) << "the resources flag stays for the next load";
  // The one pooled request is still held by again, so Get has to make another.
  EXPECT_NE(Pool::Get(), again) << "an empty pool makes a new request";
  Pool::Release(again);
  Pool::ReleaseAll();
}

namespace {
struct PooledPicture {
  std::string name;
  static std::shared_ptr<PooledPicture> FromDataAsset(const engine::DataAsset& data) {
    auto p = std::make_shared<PooledPicture>();
    p->name = data.name;
    return p;
  }
};

// A released request keeps its resources flag and comes back without its asset; the next
// holder's load fills the same object.
TEST(CStaticAssetLoaderPool, RequestsComeBackWithoutTheirAsset) {
  engine::TempDir resources;
  engine::DataAsset asset;
  asset.name = "pic";
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"p", "x"}));
  // The temporary stream closes at the end of this statement, before the load reads the file.
  std::ofstream(resources.path() + "/pic.asset", std::ios::binary) << engine::Resources::Encode(asset);
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();

  auto request = CStaticAssetLoaderPool<PooledPicture>::Get();
  ASSERT_TRUE(request);
  auto* raw = request.get();
  // With useBundle false the load needs no bundle front end, and a plain loop can drive it to its
  // end.
  auto task = request->GetAsset("pic", false);
  while (task.MoveNext()) {
  }
  ASSERT_TRUE(request->obj);
  EXPECT_EQ(request->obj->name, "pic");
  EXPECT_TRUE(request->UseInResources);
  CStaticAssetLoaderPool<PooledPicture>::Release(request);
  EXPECT_EQ(request, nullptr);
  CStaticAssetLoaderPool<PooledPicture>::Release(request);  // an empty variable: nothing

  auto again = CStaticAssetLoaderPool<PooledPicture>::Get();
  EXPECT_EQ(again.get(), raw);
  EXPECT_EQ(again->obj, nullptr);
  EXPECT_TRUE(again->UseInResources);
  CStaticAssetLoaderPool<PooledPicture>::Release(again);
  CStaticAssetLoaderPool<PooledPicture>::ReleaseAll();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
}  // namespace
