/*
 * Checks a compile-time field list: Sample joins its base's list with its own entries, and the
 * tests read the result as constants, then walk it with a visitor that writes, one that only reads
 * and one that can stop early. Keys supplies the expected order for the walks. The static_asserts
 * at the end pin how member types are classified, so a break there stops the build rather than
 * failing a test.
 */
#include "engine/base/RecordFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Base {
  int32_t id = 0;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Base, id).Number(1)}; }
};

struct Sample : Base {
  int32_t Level = 0;
  std::string name;
  float rate = 0;
  bool hidden = false;
  static inline int32_t s_shared = 0;

  static constexpr auto Fields() {
    using S = Sample;
    // The base's list goes first, so id has index 0, then Level 1, name 2, rate 3, hidden 4,
    // s_shared 5 and the second id 6. The Get indices and visit counts below rest on this order.
    return record::Concat(Base::Fields(),
                          record::FieldList{CLIENT_FIELD(S, Level).Key("lv").Number(2), CLIENT_FIELD(S, name).Number(3),
                                     CLIENT_FIELD(S, rate).Mark(record::kNoReuse),
                                     CLIENT_FIELD(S, hidden).Mark(record::kIgnore), CLIENT_FIELD(S, s_shared),
                                     CLIENT_FIELD(S, id).Key("inherited")});
  }
};

struct Empty {
  static constexpr auto Fields() { return record::FieldList{}; }
};

template <class F>
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  // The comma fold appends from left to right, which keeps the list's order; an empty list leaves
  // keys empty.
  record::Apply([&](const auto&... f) { (keys.emplace_back(f.key), ...); }, F::Fields());
  return keys;
}

TEST(RecordFields, KeysDefaultToTheMemberNameAndCarryNumbersAndMarkers) {
  EXPECT_EQ(Keys<Sample>(), (std::vector<std::string>{"id", "lv", "name", "rate", "hidden", "s_shared", "inherited"}));
  constexpr auto level = record::Get<1>(record::kFields<Sample>);
  static_assert(level.key == "lv" && level.number == 2 && level.ReuseValue() && !level.Ignored());
  constexpr auto rate = record::Get<3>(record::kFields<Sample>);
  // A field without Number reads as 0, and kNoReuse clears ReuseValue without making the field
  // ignored.
  static_assert(rate.number == 0 && !rate.ReuseValue() && !rate.Ignored());
  constexpr auto hidden = record::Get<4>(record::kFields<Sample>);
  static_assert(hidden.Ignored() && hidden.ReuseValue());
}

TEST(RecordFields, VisitHandsOverTheMembersThemselvesInOrder) {
  Sample s;
  s.id = 4;
  // The static outlives each Sample, so it must start at 0 for the += 10 below to give exactly 10.
  Sample::s_shared = 0;
  std::vector<std::string> seen;
  record::VisitFields(s, [&](const auto& field, auto& member) {
    seen.emplace_back(field.key);
    using M = std::remove_cvref_t<decltype(member)>;
    // The visitor is instantiated for every member type, so the branches must be if constexpr:
    // assigning "set" to an int32_t would not compile.
    if constexpr (std::is_same_v<M, int32_t>) member += 10;
    if constexpr (std::is_same_v<M, std::string>) member = "set";
  });
  // Equal lists also show that hidden is visited: VisitFields itself does not act on kIgnore.
  EXPECT_EQ(seen, Keys<Sample>());
  // id is declared twice (under its name and as "inherited"), so it is visited twice.
  EXPECT_EQ(s.id, 24);
  EXPECT_EQ(s.Level, 10);
  EXPECT_EQ(s.name, "set");
  EXPECT_EQ(Sample::s_shared, 10);

  const Sample& view = s;
  int32_t sum = 0;
  record::VisitFields(view, [&](const auto&, const auto& member) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, int32_t>) sum += member;
  });
  // In list order: id 24, Level 10, s_shared 10, and id again 24 as "inherited".
  EXPECT_EQ(sum, 24 + 10 + 10 + 24);
  Sample::s_shared = 0;
}

TEST(RecordFields, AVisitorThatAnswersStopsAtTheFirstYes) {
  Sample s;
  int calls = 0;
  auto findKey = [&](std::string_view key) {
    // Each search counts from zero, so the counts below belong to one walk.
    calls = 0;
    return record::VisitFields(s, [&](const auto& field, auto&) {
      ++calls;
      return field.key == key;
    });
  };
  EXPECT_TRUE(findKey("lv"));
  // id answers no and lv answers yes, so the other five fields are not visited.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(findKey("missing"));
  // Without a match all seven fields are tried and the result is false.
  EXPECT_EQ(calls, 7);
  Empty e;
  // The visitor would answer true, but with no fields it is never called.
  EXPECT_FALSE(record::VisitFields(e, [](const auto&, auto&) { return true; }));
}

// What each kind of member value is, as every mapping sees it.
using record::ScalarKind;
static_assert(record::List<std::vector<int32_t>> && !record::FixedArray<std::vector<int32_t>>);
static_assert(record::FixedArray<record::Array<int32_t>> && !record::List<record::Array<int32_t>>);
static_assert(record::Sequence<std::vector<Sample>> && record::Sequence<record::Array<std::string>>);
// A string holds characters yet counts as a single value, not a sequence.
static_assert(!record::Sequence<std::string> && !record::Sequence<int32_t>);
static_assert(std::is_same_v<record::ItemOf<record::Array<float>>, float>);
static_assert(std::is_same_v<record::ItemOf<std::vector<std::shared_ptr<Sample>>>, std::shared_ptr<Sample>>);
static_assert(record::SharedRecord<std::shared_ptr<Sample>> && !record::SharedRecord<std::shared_ptr<int32_t>>);
static_assert(record::Shared<std::shared_ptr<int32_t>> && !record::Shared<Sample>);
static_assert(std::is_same_v<record::PointeeOf<std::shared_ptr<Sample>>, Sample>);
static_assert(record::Record<Sample> && record::Record<Empty> && !record::Record<std::string>);
static_assert(record::kScalarKind<bool> == ScalarKind::Bool && record::kScalarKind<int32_t> == ScalarKind::Int32 &&
              record::kScalarKind<int64_t> == ScalarKind::Int64 && record::kScalarKind<float> == ScalarKind::Float &&
              record::kScalarKind<double> == ScalarKind::Double && record::kScalarKind<std::string> == ScalarKind::Text &&
              record::kScalarKind<std::optional<std::string>> == ScalarKind::OptionalText &&
              record::kScalarKind<ScalarKind> == ScalarKind::Enum);
// There is no fallback to a near type: uint32_t is not taken as Int32, and an optional counts only
// around a string.
static_assert(record::kScalarKind<uint32_t> == ScalarKind::None && record::kScalarKind<std::optional<int32_t>> == ScalarKind::None &&
              record::kScalarKind<Sample> == ScalarKind::None && record::kScalarKind<std::vector<bool>> == ScalarKind::None);
// The kind must be among those listed; double does not pass as Float.
static_assert(record::ScalarOf<float, ScalarKind::Int32, ScalarKind::Float> && !record::ScalarOf<double, ScalarKind::Float>);

}  // namespace
