#include "core/base/LinqExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "core/base/IListExtensions.h"
#include "core/base/ProjExtensions.h"
#include "engine/base/Random.h"

namespace {

TEST(LinqExtensionsTest, ForEachVisitsInOrderAndReturnsTheSource) {
  std::vector<std::pair<std::string, bool>> source{{"a", true}, {"b", false}, {"c", true}};
  std::string seen;
  auto& same = LinqExtensions::ForEach(source, [&](const auto& p) { seen += p.first; });
  EXPECT_EQ(&same, &source);
  EXPECT_EQ(seen, "abc");
  std::vector<int32_t> indices;
  LinqExtensions::ForEach(source, [&](auto& p, int32_t i) {
    indices.push_back(i);
    p.second = !p.second;
  });
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(source[0].second);
  // A failing action stops the walk and reaches the caller.
  int calls = 0;
  EXPECT_THROW(LinqExtensions::ForEach(source, [&](const auto&) {
                 if (++calls == 2) throw std::runtime_error("stop");
               }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);
}

TEST(LinqExtensionsTest, SetsListsAndSort) {
  std::vector<int64_t> ids{5, 3, 5};
  auto set = LinqExtensions::ToHashSet(ids);
  EXPECT_EQ(set.size(), 2u);
  LinqExtensions::AddRange(set, std::vector<int64_t>{3, 9});
  EXPECT_EQ(set.size(), 3u);
  std::vector<std::string> mails{"m1"};
  LinqExtensions::AddRange(mails, std::vector<std::string>{"m2", "m3"});
  EXPECT_EQ(mails, (std::vector<std::string>{"m1", "m2", "m3"}));

  const std::vector<int>* none = nullptr;
  std::vector<int> one{1}, empty;
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(none));
  EXPECT_TRUE(LinqExtensions::IsNullOrEmpty(&empty));
  EXPECT_FALSE(LinqExtensions::IsNullOrEmpty(&one));
  EXPECT_FALSE(LinqExtensions::IsNullOrEmpty(one));

  std::vector<std::pair<int, char>> items{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
  LinqExtensions::Sort(items, [](const auto& x, const auto& y) { return x.first - y.first; });
  std::string order;
  for (auto& i : items) order += i.second;
  EXPECT_EQ(order, "bedac");
}

TEST(ProjExtensionsTest, SetAddNoContainsAndRemoveUntil) {
  std::map<std::string, int> dict{{"a", 1}};
  ProjExtensions::Set(dict, "a", 2);
  ProjExtensions::Set(dict, "b", 3);
  EXPECT_EQ(dict, (std::map<std::string, int>{{"a", 2}, {"b", 3}}));

  struct SetCase {
    int32_t idx;
    std::vector<std::string> expected;
  };
  for (const auto& c : std::vector<SetCase>{
           {1, {"x", "v", "z"}}, {2, {"x", "y", "v"}}, {3, {"x", "y", "z", "v"}}, {10, {"x", "y", "z", "v"}}}) {
    std::vector<std::string> list{"x", "y", "z"};
    ProjExtensions::Set(list, c.idx, std::string("v"));
    EXPECT_EQ(list, c.expected) << c.idx;
  }

  std::vector<std::string> three{"x", "y", "z"};
  EXPECT_THROW(ProjExtensions::Set(three, -1, std::string("v")), std::out_of_range);
  EXPECT_THROW(ProjExtensions::RemoveUntil(three, -1), std::out_of_range);
  EXPECT_EQ(three.size(), 3u);

  std::vector<std::string> deps;
  ProjExtensions::AddNoContains(deps, std::vector<std::string>{"a", "b", "a"});
  ProjExtensions::AddNoContains(deps, std::string("b"));
  ProjExtensions::AddNoContains(deps, std::string("c"));
  EXPECT_EQ(deps, (std::vector<std::string>{"a", "b", "c"}));

  struct CutCase {
    int32_t len;
    size_t size;
  };
  for (const auto& c : std::vector<CutCase>{{7, 5}, {5, 5}, {2, 2}, {0, 0}}) {
    std::vector<int> list{1, 2, 3, 4, 5};
    ProjExtensions::RemoveUntil(list, c.len);
    EXPECT_EQ(list.size(), c.size) << c.len;
    if (c.len == 2) {
      EXPECT_EQ(list, (std::vector<int>{1, 2}));
    }
  }
}

TEST(IListExtensionsTest, ToStringListAndShuffle) {
  EXPECT_EQ(IListExtensions::ToStringList(nullptr), "");
  EXPECT_EQ(IListExtensions::ToStringList(std::vector<std::string>{"a", "b"}), "a,b");
  EXPECT_EQ(IListExtensions::ToStringList(std::vector<std::string>{}), "");

  // Lists of 0 or 1 items draw nothing.
  for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{7}}) {
    engine::Random::InitState(3);
    auto before = engine::Random::state();
    IListExtensions::Shuffle(list);
    auto after = engine::Random::state();
    EXPECT_EQ(before.s3, after.s3);
  }
  // The same swaps by hand: j in [i, count) for each i below count - 1.
  std::vector<int> list{1, 2, 3, 4, 5, 6}, byHand = list;
  engine::Random::InitState(42);
  IListExtensions::Shuffle(list);
  engine::Random::InitState(42);
  for (int32_t i = 0; i < 5; ++i) std::swap(byHand[i], byHand[engine::Random::Range(i, 6)]);
  EXPECT_EQ(list, byHand);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
