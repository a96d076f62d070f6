/*
 * Exercises the enum name tables, built by macro for plain, nested and flag enumerations and by
 * hand where the texts differ from the member names. The tables stand at global scope because they
 * specialise a global template, after the enums they name and before the tests that read them
 * through Parse, NameOf and Text. Some checks are static_asserts, so a failure there stops the
 * build.
 */
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class EShape : int32_t { NONE = 0, CIRCLE = 1, LINE = 2, SINGLE_LINE = 4 };
enum class EOne : int32_t { Only = 7 };
// All is the union of the other bits (1 | 2 | 4 = 7), so one value can match both a large member
// and several small ones.
enum class EMask : uint32_t { None = 0, Read = 1, Write = 2, Run = 4, All = 7 };
enum class EWire : int32_t { Red = 0, Blue = 1 };

struct Holder {
  enum class EInner : int32_t { a = 3, b = 1 };
};

}  // namespace

// Listed out of value order and across lines on purpose.
CLIENT_ENUM(EShape, LINE,
            NONE,   SINGLE_LINE,
            CIRCLE);
CLIENT_ENUM(EOne, Only);
CLIENT_ENUM_FLAGS(EMask, None, Read, Write, Run, All);
CLIENT_ENUM(Holder::EInner, a, b);

// Texts that differ from the members' names: the table written out.
template <>
struct EnumNameTable<EWire> {
  static constexpr EnumEntry<EWire> entries[] = {{EWire::Red, "red"}, {EWire::Blue, "blue"}};
};

namespace {

TEST(EnumNames, TheMacroNamesEachMemberAsWritten) {
  struct Case {
    EShape value;
    std::string_view name;
  };
  for (const auto& c : std::vector<Case>{
           {EShape::NONE, "NONE"}, {EShape::CIRCLE, "CIRCLE"}, {EShape::LINE, "LINE"}, {EShape::SINGLE_LINE, "SINGLE_LINE"}}) {
    EXPECT_EQ(enumnames::NameOf(c.value), c.name);
    EXPECT_EQ(enumnames::Parse<EShape>(c.name), c.value);
    EXPECT_EQ(enumnames::Text(c.value), c.name);
  }
  static_assert(EnumNameTable<EShape>::entries.size() == 4);
  // A member written qualified or with a value would name itself wrongly: the macro refuses it.
  static_assert(!enumnames::detail::PlainNames(enumnames::detail::Entries(std::array{EShape::LINE}, "EShape::LINE")));
  static_assert(!enumnames::detail::PlainNames(enumnames::detail::Entries(std::array{EShape::LINE}, "LINE=2")));
  static_assert(EnumNameTable<EShape>::entries[0].name == "LINE" && EnumNameTable<EShape>::entries[3].name == "CIRCLE");
  EXPECT_EQ(enumnames::Parse<EOne>("Only"), EOne::Only);
  EXPECT_EQ(enumnames::Text(Holder::EInner::b), "b");
  EXPECT_EQ(enumnames::Parse<Holder::EInner>("a"), Holder::EInner::a);
}

TEST(EnumNames, ParsingIsExactAndUnknownValuesAreNumbers) {
  for (std::string_view text : {"line", " LINE", "LINE ", "", "SINGLE", "LINE,NONE"})
    EXPECT_FALSE(enumnames::Parse<EShape>(text).has_value()) << text;
  // 3 is CIRCLE | LINE, but this table isn't marked as flags, so no combination is tried and Text
  // falls back to the number.
  EXPECT_FALSE(enumnames::NameOf(static_cast<EShape>(3)).has_value());
  EXPECT_EQ(enumnames::Text(static_cast<EShape>(3)), "3");
  EXPECT_EQ(enumnames::Text(static_cast<EShape>(-2)), "-2");
}

TEST(EnumNames, FlagsCombineTheLargestMembersFirst) {
  static_assert(enumnames::IsFlags<EMask>() && !enumnames::IsFlags<EShape>());
  EXPECT_EQ(enumnames::Text(EMask::All), "All");
  // All (7) doesn't fit into 3, so Write (2) is picked first, then Read (1); the picks are listed
  // in reverse, smallest first.
  EXPECT_EQ(enumnames::Text(static_cast<EMask>(3)), "Read, Write");
  // All takes 7 and leaves 8, which no member covers, so the partial result is dropped and the
  // whole value printed.
  EXPECT_EQ(enumnames::Text(static_cast<EMask>(15)), "15");  // 8 names no member
  EXPECT_EQ(enumnames::Text(EMask::None), "None");
}

TEST(EnumNames, AWrittenOutTableKeepsItsTexts) {
  EXPECT_EQ(enumnames::Parse<EWire>("blue"), EWire::Blue);
  EXPECT_FALSE(enumnames::Parse<EWire>("Blue").has_value());
  EXPECT_EQ(enumnames::Text(EWire::Red), "red");
}

}  // namespace
