#include "engine/base/SlimList.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/JsonUtility.h"
#include "engine/base/RecordFields.h"

namespace {

using engine::SlimList;

// Every edit the mappings and their callers make, applied to a list of texts and to std::vector
// alike: texts long enough to own heap blocks show (under the sanitizers) any item that is moved
// twice, left undestroyed or read after its block was freed.
TEST(SlimList, BehavesAsStdVectorForItemsThatOwnMemory) {
  std::mt19937 rng(29);
  SlimList<std::string> list;
  std::vector<std::string> model;
  for (int step = 0; step < 4000; ++step) {
    const std::string v = "item with a heap block of its own " + std::to_string(rng() % 1000);
    switch (rng() % 10) {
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
        SlimList<std::string> copy = list;
        copy.push_back(v);
        list = copy;
        list.pop_back();
        break;
      }
      case 7: {  // a moved-from list is empty and usable
        SlimList<std::string> moved = std::move(list);
        EXPECT_TRUE(list.empty());
        list.push_back("x");
        list = std::move(moved);
        break;
      }
      case 8:
        list.reserve(model.size() + rng() % 4);
        break;
      case 9:  // an item of the list itself, added while the block has to grow
        if (!model.empty()) {
          list.shrink_to_fit();
          list.push_back(list.front());
          model.push_back(model.front());
        }
        break;
    }
    ASSERT_EQ(std::vector<std::string>(list.begin(), list.end()), model) << "step " << step;
    ASSERT_GE(list.capacity(), list.size());
  }
}

TEST(SlimList, EmptyListsHoldNoBlockAndItemsAreReleased) {
  static_assert(sizeof(SlimList<std::string>) == sizeof(void*));
  SlimList<std::string> none;
  EXPECT_EQ(none.capacity(), 0u);
  EXPECT_EQ(none.begin(), none.end());
  SlimList<std::string> copy = none;
  copy.reserve(0);
  EXPECT_EQ(copy.capacity(), 0u) << "copying or reserving nothing makes no block";

  auto shared = std::make_shared<int>(5);
  {
    SlimList<std::shared_ptr<int>> holders(3, shared);
    EXPECT_EQ(shared.use_count(), 4);
    holders.erase(holders.begin());
    EXPECT_EQ(shared.use_count(), 3) << "an erased item is destroyed";
    holders.resize(1);
    EXPECT_EQ(shared.use_count(), 2);
    holders.clear();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_GE(holders.capacity(), 1u) << "clear keeps the block, as std::vector does";
    holders.emplace_back(shared);
    holders.shrink_to_fit();
    EXPECT_EQ(holders.capacity(), 1u);
  }
  EXPECT_EQ(shared.use_count(), 1) << "the list's end destroys its items";

  SlimList<std::string> texts{"a", "b"};
  texts.reserve(5);
  EXPECT_EQ(texts.capacity(), 5u) << "reserve is exact: lists are filled once at their final size";
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(texts.at(2), std::out_of_range);
}

// An item whose making throws while the list grows: the list keeps its items and its block, and
// the new block is given back (the sanitizer build reports it otherwise).
struct Picky {
  std::string text;
  explicit Picky(std::string t) : text(std::move(t)) {
    if (text.empty()) throw std::invalid_argument("empty");
  }
};

TEST(SlimList, AnItemThatFailsToBeMadeLeavesTheListAsItWas) {
  SlimList<Picky> list;
  list.emplace_back("a long enough text to own a heap block");
  ASSERT_EQ(list.capacity(), 1u);
  EXPECT_THROW(list.emplace_back(""), std::invalid_argument);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.capacity(), 1u);
  EXPECT_EQ(list[0].text, "a long enough text to own a heap block");
  list.emplace_back("b");
  EXPECT_EQ(list.size(), 2u);
}

struct Tagged {
  SlimList<std::string> tags;
  SlimList<int32_t> levels;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Tagged, tags), CLIENT_FIELD(Tagged, levels)}; }
};

TEST(SlimList, MappingsTreatItAsAList) {
  static_assert(record::List<SlimList<std::string>> && !record::FixedArray<SlimList<std::string>>);
  Tagged t;
  t.tags = {"main", "side"};
  t.levels = {1, 50};
  EXPECT_EQ(engine::JsonUtility::ToJson(t), R"({"tags":["main","side"],"levels":[1,50]})");
}

}  // namespace
