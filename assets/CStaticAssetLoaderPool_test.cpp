#include "assets/CStaticAssetLoaderPool.h"

#include <gtest/gtest.h>

namespace {
struct Icon {
  static std::shared_ptr<Icon> FromDataAsset(const engine::DataAsset&) { return std::make_shared<Icon>(); }
};
}  // namespace

TEST(CStaticAssetLoaderPool, ReleaseDropsTheAssetAndKeepsTheRequest) {
  using Pool = CStaticAssetLoaderPool<Icon>;
  Pool::ReleaseAll();
  auto request = Pool::Get();
  ASSERT_NE(request, nullptr);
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
  EXPECT_NE(Pool::Get(), again) << "an empty pool makes a new request";
  Pool::Release(again);
  Pool::ReleaseAll();
}
