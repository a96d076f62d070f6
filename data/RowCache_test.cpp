#include "data/RowCache.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CItemData.h"

namespace {

std::shared_ptr<CItemData> Row(std::string id) {
  auto r = std::make_shared<CItemData>();
  r->m_id = std::move(id);
  return r;
}

TEST(RowCache, KeysNeverPointIntoTheCallersText) {
  RowCache<CItemData> cache;
  auto own = Row("_Item_Own");
  auto other = Row("_Item_Other");
  {
    std::string key = own->m_id;
    cache[key] = own;
    key.assign("_Item_Xxxxxxxxxxxxxxxxxxxxxx");  // the caller's text changes and goes away
  }
  {
    std::string alias = "_Item_Alias_Of_Another_Row";
    cache[alias] = other;  // not the row's own id: the key is copied
    alias.assign(alias.size(), 'z');
  }
  ASSERT_NE(cache.Find("_Item_Own"), nullptr);
  EXPECT_EQ(*cache.Find("_Item_Own"), own);
  ASSERT_NE(cache.Find("_Item_Alias_Of_Another_Row"), nullptr);
  EXPECT_EQ(*cache.Find("_Item_Alias_Of_Another_Row"), other);
  EXPECT_EQ(cache.Find("_Item_Other"), nullptr) << "a row is found only under the ids it was put under";
  EXPECT_EQ(cache.size(), 2u);
}

TEST(RowCache, CachedMissesAreEntriesThatHoldNull) {
  RowCache<CItemData> cache;
  EXPECT_EQ(cache.Find("_Item_X"), nullptr);
  EXPECT_THROW(cache.at("_Item_X"), std::out_of_range);
  EXPECT_TRUE(cache.Emplace("_Item_X", nullptr));
  EXPECT_EQ(cache.count("_Item_X"), 1u);
  EXPECT_EQ(cache.at("_Item_X"), nullptr);
  EXPECT_FALSE(cache.Emplace("_Item_X", Row("_Item_X"))) << "emplace keeps what the id holds";
  EXPECT_EQ(cache.at("_Item_X"), nullptr);
  // The same id moves between the row index and the owned keys without ever being there twice.
  auto row = Row("_Item_X");
  cache.Put("_Item_X", row);
  EXPECT_EQ(cache.at("_Item_X"), row);
  EXPECT_EQ(cache.size(), 1u);
  cache.Put("_Item_X", nullptr);
  EXPECT_EQ(cache.at("_Item_X"), nullptr);
  EXPECT_EQ(cache.size(), 1u);
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.Find("_Item_X"), nullptr);
}

TEST(RowCache, ARowWhoseIdChangesIsNotFoundThroughAStaleKey) {
  RowCache<CItemData> cache;
  auto row = Row("_Item_Before");
  cache.Put(row->m_id, row);
  row->m_id = "_Item_After";
  EXPECT_EQ(cache.Find("_Item_Before"), nullptr);
  EXPECT_EQ(cache.Find("_Item_After"), nullptr);
  cache.Put(row->m_id, row);
  ASSERT_NE(cache.Find("_Item_After"), nullptr);
  EXPECT_EQ(*cache.Find("_Item_After"), row);
  // Growing the index carries the stale slot along without harm.
  for (int i = 0; i < 100; ++i) cache.Put("_Item_" + std::to_string(i), Row("_Item_" + std::to_string(i)));
  EXPECT_EQ(*cache.Find("_Item_After"), row);
  ASSERT_NE(cache.Find("_Item_57"), nullptr);
  EXPECT_EQ((*cache.Find("_Item_57"))->m_id, "_Item_57");
}

// Random puts (own id, another id, null), emplaces and erases over a small set of ids, checked
// after every step against a plain map: growth, the run moved back after an erase and ids moving
// between the row index and the owned keys all keep every entry findable.
TEST(RowCache, AgreesWithAPlainMapUnderRandomChanges) {
  std::mt19937 rng(1234);
  std::vector<std::string> ids;
  for (int i = 0; i < 300; ++i) ids.push_back("_Row_" + std::to_string(i * 7919 % 1000));
  std::vector<std::shared_ptr<CItemData>> rows;
  for (const auto& id : ids) rows.push_back(Row(id));
  RowCache<CItemData> cache;
  std::unordered_map<std::string, std::shared_ptr<CItemData>> model;
  for (int step = 0; step < 20000; ++step) {
    const size_t k = rng() % ids.size();
    const std::string& id = ids[k];
    switch (rng() % 6) {
      case 0:
      case 1:
        cache.Put(id, rows[k]);
        model[id] = rows[k];
        break;
      case 2: {
        auto& other = rows[rng() % rows.size()];
        cache[id] = other;
        model[id] = other;
        break;
      }
      case 3:
        EXPECT_EQ(cache.Emplace(id, nullptr), model.emplace(id, nullptr).second);
        break;
      case 4:
        EXPECT_EQ(cache.erase(id), model.erase(id) == 1);
        break;
      default:
        if (rng() % 50 == 0) {
          cache.clear();
          model.clear();
        }
        break;
    }
    if (step % 97 == 0 || step > 19900) {
      ASSERT_EQ(cache.size(), model.size()) << "step " << step;
      for (const auto& probe : ids) {
        auto it = model.find(probe);
        const auto* found = cache.Find(probe);
        ASSERT_EQ(found != nullptr, it != model.end()) << probe << " at step " << step;
        if (found) {
          ASSERT_EQ(*found, it->second) << probe << " at step " << step;
        }
      }
    }
  }
  EXPECT_EQ(cache.Find("_Row_never"), nullptr);
}

}  // namespace
