#include "core/base/LinqExtensions.h"

#include <gtest/gtest.h>

#include <any>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/base/IListExtensions.h"
#include "core/base/ProjExtensions.h"
#include "engine/base/Random.h"

namespace {

// A source that counts how often it is opened, how many items it handed out and how often it was
// closed (its producer's frame ended, at the end or when the consumer stopped early).
struct LinqProbe {
  int opens = 0, pulls = 0, closes = 0;
};
struct LinqProbeCloser {
  std::shared_ptr<LinqProbe> probe;
  ~LinqProbeCloser() { ++probe->closes; }
};
LazyGenerator<int> LinqProbeRun(std::shared_ptr<LinqProbe> probe, std::vector<int> items, bool failOnOpen) {
  ++probe->opens;
  LinqProbeCloser closer{probe};
  if (failOnOpen) throw std::runtime_error("cannot open");
  for (int v : items) {
    ++probe->pulls;
    co_yield v;
  }
}
LazySequence<int> ProbedSource(std::shared_ptr<LinqProbe> probe, std::vector<int> items, bool failOnOpen = false) {
  return LazySequence<int>([=] { return LinqProbeRun(probe, items, failOnOpen); });
}
template <class Seq>
std::vector<int> TakeLinq(const Seq& seq, size_t n = 1000) {
  // ++ pulls the next item: the consumer stops without asking for more than n.
  std::vector<int> out;
  for (auto it = seq.begin(); it != seq.end(); ++it) {
    out.push_back(*it);
    if (out.size() == n) break;
  }
  return out;
}

TEST(LinqLazyOperatorsTest, NothingRunsBeforeIterationAndEachIterationStartsAfresh) {
  auto probe = std::make_shared<LinqProbe>();
  int made = 0, examined = 0;
  auto factory = [&] { return 100 + made++; };
  auto seq = LinqExtensions::Examine(LinqExtensions::Prepend(ProbedSource(probe, {1, 2, 3, 4, 5}), factory),
                                     [&](int) { ++examined; });
  EXPECT_EQ(probe->opens, 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(examined, 0);

  // Two items of six: the factory's item and the first of the source; the rest is never examined,
  // and stopping closes the source.
  EXPECT_EQ(TakeLinq(seq, 2), (std::vector<int>{100, 1}));
  EXPECT_EQ(examined, 2);
  EXPECT_EQ(probe->opens, 1);
  EXPECT_EQ(probe->pulls, 1);
  EXPECT_EQ(probe->closes, 1);

  // Again from the start: the factory runs again, the source is opened again.
  EXPECT_EQ(TakeLinq(seq), (std::vector<int>{101, 1, 2, 3, 4, 5}));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(probe->opens, 2);
  EXPECT_EQ(probe->closes, 2);

  // A source given by reference is seen as it is when iterated.
  std::vector<int> list{1};
  auto appended = LinqExtensions::AppendWith(list, 9);
  list.push_back(2);
  EXPECT_EQ(TakeLinq(appended), (std::vector<int>{1, 2, 9}));
}

TEST(LinqLazyOperatorsTest, PrependAndAppendInEveryFormOfTheirAddedPart) {
  const std::vector<int> source{1, 2};
  const std::vector<int> more{7, 8};
  struct Case {
    const char* name;
    std::vector<int> got, expected;
  };
  const std::vector<Case> cases{
      {"prepend item", TakeLinq(LinqExtensions::Prepend(source, 0)), {0, 1, 2}},
      {"prepend factory", TakeLinq(LinqExtensions::Prepend(source, [] { return 5; })), {5, 1, 2}},
      {"prepend sequence", TakeLinq(LinqExtensions::Prepend(source, more)), {7, 8, 1, 2}},
      {"append item", TakeLinq(LinqExtensions::AppendWith(source, 0)), {1, 2, 0}},
      {"append factory", TakeLinq(LinqExtensions::AppendWith(source, [] { return 5; })), {1, 2, 5}},
      {"append sequence", TakeLinq(LinqExtensions::AppendWith(source, std::vector<int>{7, 8})), {1, 2, 7, 8}},
      {"prepend-if flag on", TakeLinq(LinqExtensions::PrependIf(source, true, more)), {7, 8, 1, 2}},
      {"prepend-if flag off", TakeLinq(LinqExtensions::PrependIf(source, false, 0)), {1, 2}},
      {"prepend-if predicate", TakeLinq(LinqExtensions::PrependIf(source, [] { return true; }, 0)), {0, 1, 2}},
      {"append-if flag off", TakeLinq(LinqExtensions::AppendIf(source, false, more)), {1, 2}},
      {"append-if predicate false", TakeLinq(LinqExtensions::AppendIf(source, [] { return false; }, 0)), {1, 2}},
      {"append-if predicate true", TakeLinq(LinqExtensions::AppendIf(source, [] { return true; }, [] { return 3; })),
       {1, 2, 3}},
      {"empty source", TakeLinq(LinqExtensions::AppendWith(std::vector<int>{}, more)), {7, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

  // A flag is the value at the call; a predicate is asked anew in every iteration.
  bool on = true;
  auto byFlag = LinqExtensions::AppendIf(source, on, 0);
  auto byPredicate = LinqExtensions::AppendIf(source, [&] { return on; }, 0);
  on = false;
  EXPECT_EQ(TakeLinq(byFlag), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(TakeLinq(byPredicate), (std::vector<int>{1, 2}));
}

TEST(LinqLazyOperatorsTest, WhenTheAddedPartsAndConditionsRun) {
  // The prepended part comes before the source is opened, so a source that fails when opened
  // fails at the second pull, and the failure reaches the consumer.
  {
    auto probe = std::make_shared<LinqProbe>();
    auto seq = LinqExtensions::Prepend(ProbedSource(probe, {1}, true), 0);
    auto it = seq.begin();
    EXPECT_EQ(*it, 0);
    EXPECT_EQ(probe->opens, 0);
    EXPECT_THROW(++it, std::runtime_error);
    EXPECT_EQ(probe->closes, 1);
  }
  // A predicate over the source may walk the source itself; the source is then opened again for
  // its items, and the predicate is decided before that.
  {
    auto probe = std::make_shared<LinqProbe>();
    int asked = 0;
    auto seq = LinqExtensions::PrependIf(
        ProbedSource(probe, {1, 2, 3}),
        [&](const LazySequence<int>& s) {
          ++asked;
          EXPECT_EQ(probe->opens, 0);
          return TakeLinq(s).size() == 3;
        },
        0);
    EXPECT_EQ(TakeLinq(seq), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(probe->opens, 2);
    EXPECT_EQ(probe->closes, 2);
  }
  // AppendIf asks its predicate, and runs its factory, only after the source is exhausted and
  // closed; a consumer that stops early never has it asked.
  {
    auto probe = std::make_shared<LinqProbe>();
    int asked = 0, closesWhenAsked = -1;
    auto seq = LinqExtensions::AppendIf(
        ProbedSource(probe, {1, 2}),
        [&] {
          ++asked;
          closesWhenAsked = probe->closes;
          return true;
        },
        [&] { return probe->closes * 10; });
    EXPECT_EQ(TakeLinq(seq, 1), (std::vector<int>{1}));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(probe->closes, 1);
    EXPECT_EQ(TakeLinq(seq), (std::vector<int>{1, 2, 20}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(closesWhenAsked, 2);
  }
  // A failing callback closes the open source before it reaches the consumer.
  {
    auto probe = std::make_shared<LinqProbe>();
    auto seq = LinqExtensions::Examine(ProbedSource(probe, {1, 2, 3}), [](int v) {
      if (v == 2) throw std::logic_error("bad item");
    });
    auto it = seq.begin();
    EXPECT_EQ(*it, 1);
    EXPECT_THROW(++it, std::logic_error);
    EXPECT_EQ(probe->closes, 1);
    EXPECT_TRUE(it == seq.end());
  }
}

struct LinqShape {
  virtual ~LinqShape() = default;
};
struct LinqCircle : LinqShape {
  explicit LinqCircle(int r) : radius(r) {}
  int radius;
};
struct LinqSquare : LinqShape {};

TEST(LinqLazyOperatorsTest, ConvertAndFilterCastUntypedItems) {
  std::vector<std::any> untyped{std::any{}, std::string("x"), 4, 2.5, 9};
  EXPECT_EQ(TakeLinq(LinqExtensions::FilterCast<int>(untyped)), (std::vector<int>{4, 9}));
  auto sizes = LinqExtensions::Convert<int>(untyped, [](const std::any& a) { return a.has_value() ? 1 : 0; });
  EXPECT_EQ(TakeLinq(sizes), (std::vector<int>{0, 1, 1, 1, 1}));

  std::vector<std::shared_ptr<LinqShape>> shapes{nullptr, std::make_shared<LinqCircle>(3), std::make_shared<LinqSquare>(),
                                                 std::make_shared<LinqCircle>(5)};
  std::vector<int> radii;
  for (const auto& c : LinqExtensions::FilterCast<std::shared_ptr<LinqCircle>>(shapes)) radii.push_back(c->radius);
  EXPECT_EQ(radii, (std::vector<int>{3, 5}));
}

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

  // A list that is not a vector sorts to the same order, by the comparison or the element's own.
  std::deque<std::pair<int, char>> queue{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
  LinqExtensions::Sort(queue, [](const auto& x, const auto& y) { return x.first - y.first; });
  EXPECT_TRUE(std::equal(queue.begin(), queue.end(), items.begin(), items.end()));
  std::deque<int> plain{4, 1, 3};
  LinqExtensions::Sort(plain);
  EXPECT_EQ(plain, (std::deque<int>{1, 3, 4}));

  // Populate fills the existing places only.
  std::vector<int> slots(3, 0), none0;
  LinqExtensions::Populate(slots, 7);
  LinqExtensions::Populate(none0, 7);
  EXPECT_EQ(slots, (std::vector<int>{7, 7, 7}));
  EXPECT_TRUE(none0.empty());

  // A set with the caller's equality: names that differ only in case are one.
  auto lower = [](std::string t) {
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  auto noCase = LinqExtensions::ToHashSet(
      std::vector<std::string>{"Aria", "ARIA", "Bo"}, [&](const std::string& t) { return std::hash<std::string>{}(lower(t)); },
      [&](const std::string& a, const std::string& b) { return lower(a) == lower(b); });
  EXPECT_EQ(noCase.size(), 2u);
  EXPECT_TRUE(noCase.count("aRiA"));

  std::string key;
  int value = 0;
  KeyValuePairExtension::Deconstruct(std::pair<std::string, int>{"k", 3}, key, value);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(value, 3);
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
