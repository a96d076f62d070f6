#include "engine/base/SmallList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/JsonUtility.h"
#include "engine/base/RecordFields.h"

namespace {

using engine::SmallList;

// Every edit the mappings and their callers make, applied to a list and to std::vector alike,
// across the step from the items held inline to a heap block and back to short lengths.
TEST(SmallList, BehavesAsStdVectorAcrossInlineAndHeapStorage) {
  std::mt19937 rng(13);
  SmallList<int32_t> list;
  std::vector<int32_t> model;
  for (int step = 0; step < 4000; ++step) {
    const int32_t v = static_cast<int32_t>(rng() % 1000) - 500;
    switch (rng() % 9) {
      case 0:
      case 1:
      case 2:
        list.push_back(v);
        model.push_back(v);
        break;
      case 3:  // the list reader drops items from the front to keep the last ones
        if (!model.empty()) {
          size_t n = rng() % (model.size() + 1);
          list.erase(list.begin(), list.begin() + n);
          model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(n));
        }
        break;
      case 4: {
        size_t n = rng() % 9;
        list.resize(n, v);
        model.resize(n, v);
        break;
      }
      case 5: {
        size_t at = model.empty() ? 0 : rng() % model.size();
        list.insert(list.begin() + at, v);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), v);
        break;
      }
      case 6: {  // copies are independent of their source
        SmallList<int32_t> copy = list;
        copy.push_back(v);
        list = copy;
        list.pop_back();
        break;
      }
      case 7: {  // a moved-from list is empty and usable
        SmallList<int32_t> moved = std::move(list);
        EXPECT_TRUE(list.empty());
        list.push_back(1);
        list = std::move(moved);
        break;
      }
      case 8:
        list.reserve(model.size() + rng() % 4);
        break;
    }
    ASSERT_EQ(std::vector<int32_t>(list.begin(), list.end()), model) << "step " << step;
    ASSERT_GE(list.capacity(), list.size());
  }
}

TEST(SmallList, ReserveIsExactAndShortListsNeedNoHeap) {
  SmallList<int32_t> a{1, 2, 3};
  EXPECT_EQ(a.capacity(), SmallList<int32_t>::kInline);
  a.reserve(7);
  EXPECT_EQ(a.capacity(), 7u);
  EXPECT_EQ(a, (std::vector<int32_t>{1, 2, 3}));
  SmallList<int16_t> s(6, 7);  // six 16-bit items fit inline as well
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_EQ(s.at(5), 7);
  EXPECT_THROW(s.at(6), std::out_of_range);
  SmallList<float> f(4, 0.5f);
  EXPECT_EQ(f.capacity(), 4u);
  static_assert(sizeof(SmallList<int32_t>) == 16);
}

struct Curve {
  SmallList<int32_t> Levels;
  SmallList<float> Rates;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Curve, Levels), CLIENT_FIELD(Curve, Rates)}; }
};

TEST(SmallList, RecordMappingsTreatItAsAList) {
  static_assert(record::List<SmallList<int32_t>>);
  Curve c;
  c.Levels = {1, 50, 100, 150};
  c.Rates = {0.5f};
  EXPECT_EQ(engine::JsonUtility::ToJson(c), R"({"Levels":[1,50,100,150],"Rates":[0.5]})");
}

}  // namespace
