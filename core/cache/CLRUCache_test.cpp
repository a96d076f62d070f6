#include "core/cache/CLRUCache.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using Cache = CLRUCache<std::string, int>;

std::vector<std::string> Order(const Cache& c) {
  std::vector<std::string> keys;
  for (const auto& e : c) keys.push_back(e.first);
  return keys;
}

enum class Op { Add, Get, Try, Contains, Remove };
struct Step {
  Op op;
  std::string key;
};

struct EvictionCase {
  const char* name;
  int32_t capacity;
  std::vector<Step> steps;
  std::vector<std::string> order;  // most recently used first
};

TEST(CLRUCacheTest, EvictsTheLeastRecentlyUsed) {
  const std::vector<EvictionCase> cases = {
      {"insertions", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Add, "c"}}, {"c", "b"}},
      {"a read is use", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Get, "a"}, {Op::Add, "c"}}, {"c", "a"}},
      {"a try-get is use", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Try, "a"}, {Op::Add, "c"}}, {"c", "a"}},
      {"presence is not use", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Contains, "a"}, {Op::Add, "c"}}, {"c", "b"}},
      {"a missing try-get keeps the order", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Try, "x"}, {Op::Add, "c"}}, {"c", "b"}},
      {"refresh never evicts", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Add, "a"}}, {"a", "b"}},
      {"removal frees a place", 2, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Remove, "a"}, {Op::Add, "c"}}, {"c", "b"}},
      {"no limit", 0, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Add, "c"}, {Op::Add, "d"}}, {"d", "c", "b", "a"}},
      {"negative is no limit", -3, {{Op::Add, "a"}, {Op::Add, "b"}, {Op::Add, "c"}}, {"c", "b", "a"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Cache c(tc.capacity);
    for (const auto& s : tc.steps) {
      int v = 0;
      switch (s.op) {
        case Op::Add: c.Add(s.key, static_cast<int>(s.key[0])); break;
        case Op::Get: EXPECT_EQ(c.Get(s.key), s.key[0]); break;
        case Op::Try: c.TryGetValue(s.key, v); break;
        case Op::Contains: EXPECT_TRUE(c.ContainsKey(s.key)); break;
        case Op::Remove: EXPECT_TRUE(c.Remove(s.key)); break;
      }
    }
    EXPECT_EQ(Order(c), tc.order);
    EXPECT_EQ(c.Count(), static_cast<int32_t>(tc.order.size()));
  }
}

TEST(CLRUCacheTest, ResizeEvictsDownToTheCapacityAndZeroLiftsTheLimit) {
  Cache c(3);
  c.Add("a", 1);
  c.Add("b", 2);
  c.Add("c", 3);
  c.Resize(1);
  EXPECT_EQ(Order(c), std::vector<std::string>{"c"});
  c.Resize(0);
  c.Add("d", 4);
  c.Add("e", 5);
  c.Add("f", 6);
  EXPECT_EQ(Order(c), (std::vector<std::string>{"f", "e", "d", "c"}));
}

TEST(CLRUCacheTest, LookupsAndPairOperations) {
  Cache c(0);
  c.Add("a", 1);
  c.Add({"b", 2});
  c.Set("a", 10);  // a present key is refreshed with the new value
  EXPECT_EQ(c.Get("a"), 10);

  int v = 99;
  EXPECT_FALSE(c.TryGetValue("zz", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(c.TryGetValue("b", v));
  EXPECT_EQ(v, 2);
  EXPECT_THROW(c.Get("zz"), std::out_of_range);

  EXPECT_TRUE(c.Contains({"a", 10}));
  EXPECT_FALSE(c.Contains({"a", 1}));
  EXPECT_FALSE(c.Contains({"zz", 0}));
  EXPECT_FALSE(c.Remove("zz"));
  EXPECT_TRUE(c.Remove(Cache::Pair{"a", 12345}));  // by key alone
  EXPECT_FALSE(c.ContainsKey("a"));
  EXPECT_FALSE(c.IsReadOnly());

  auto values = c.Values();
  EXPECT_EQ(values, std::vector<int>{2});
  EXPECT_EQ(c.Keys(), std::vector<std::string>{"b"});
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.begin(), c.end());
}

TEST(CLRUCacheTest, CopyToInOrderOfUseAndItsErrors) {
  Cache c;
  c.Add("a", 1);
  c.Add("b", 2);
  c.Add("c", 3);
  std::vector<Cache::Pair> out(4);
  c.CopyTo(&out, 1);
  EXPECT_EQ(out[1].first, "c");
  EXPECT_EQ(out[2].first, "b");
  EXPECT_EQ(out[3].first, "a");

  struct ErrorCase {
    std::vector<Cache::Pair>* array;
    int32_t index;
    const char* message;
  };
  std::vector<Cache::Pair> three(3);
  for (const auto& e : std::vector<ErrorCase>{
           {nullptr, 0, "The array cannot be null."},
           {&three, -1, "The starting array index cannot be negative."},
           {&three, 1, "The destination array has fewer elements than the collection."},
       }) {
    try {
      c.CopyTo(e.array, e.index);
      ADD_FAILURE() << "no error for " << e.message;
    } catch (const std::exception& ex) {
      EXPECT_STREQ(ex.what(), e.message);
    }
  }
}

TEST(CLRUCacheTest, ChangeDuringEnumerationIsAnError) {
  Cache c;
  c.Add("a", 1);
  c.Add("b", 2);
  auto it = c.begin();
  c.Add("c", 3);
  EXPECT_THROW(++it, std::logic_error);
  auto it2 = c.begin();
  c.Get("a");  // a read moves entries too
  EXPECT_THROW(*it2, std::logic_error);
}

TEST(CLRUCacheTest, TupleKeysCompareElementByElement) {
  using Key = std::tuple<std::string, int, bool, std::string>;
  CLRUCache<Key, int> c(2);
  c.Add({"u1", 1, true, "x,y"}, 1);
  c.Add({"u1", 2, true, "x,y"}, 2);
  EXPECT_TRUE(c.ContainsKey({"u1", 1, true, "x,y"}));
  EXPECT_FALSE(c.ContainsKey({"u1", 1, false, "x,y"}));
  c.Add({"u1", 3, true, ""}, 3);
  EXPECT_FALSE(c.ContainsKey({"u1", 1, true, "x,y"}));
}

}  // namespace
