/*
 * Tests the enumeration helpers with two small enumerations, one with complete serialised names
 * and one with faulty ones. The name tables are specialised ahead of the tests, since the helpers
 * read them at compile time through the enumeration's type.
 */
#include "core/base/EnumUtils.h"

#include <gtest/gtest.h>

namespace {

// The gap between 2 and 5 leaves 3 free as a value that names no member.
enum class EColor : int32_t { None = 0, Red = 1, Green = 2, Blue = 5 };
enum class EBroken : int32_t { A = 0, B = 1, C = 2 };

}  // namespace

template <>
struct EnumNameTable<EColor> {
  // Declared out of value order on purpose: the search goes by value.
  static constexpr EnumEntry<EColor> entries[] = {
      {EColor::Blue, "Blue"}, {EColor::None, "None"}, {EColor::Red, "Red"}, {EColor::Green, "Green"}};
  static constexpr EnumEntry<EColor> serialised[] = {
      {EColor::Blue, "blue"}, {EColor::None, "none"}, {EColor::Red, "red"}, {EColor::Green, "green"}};
};

template <>
struct EnumNameTable<EBroken> {
  static constexpr EnumEntry<EBroken> entries[] = {{EBroken::A, "A"}, {EBroken::B, "B"}, {EBroken::C, "C"}};
  // B has no serialised name, C has two.
  static constexpr EnumEntry<EBroken> serialised[] = {{EBroken::A, "a"}, {EBroken::C, "c"}, {EBroken::C, "cc"}};
};

namespace {

TEST(EnumUtilsTest, SerialisedAndDeclaredNames) {
  struct Case {
    std::string text;
    EColor value;
  };
  // "Red" is a declared name, not a serialised one, so it falls back to the zero value just as
  // unknown text does.
  for (const auto& c : std::vector<Case>{{"red", EColor::Red}, {"blue", EColor::Blue}, {"Red", EColor::None},
                                         {"", EColor::None}, {"purple", EColor::None}}) {
    EXPECT_EQ(EnumUtils::ToEnum<EColor>(c.text), c.value) << c.text;
  }
  EXPECT_EQ(EnumUtils::ToEnumString(EColor::Green), "green");
  EXPECT_THROW(EnumUtils::ToEnumString(static_cast<EColor>(3)), std::invalid_argument);
  EXPECT_EQ(EnumUtils::ToStringName(EColor::Blue), "Blue");
  EXPECT_EQ(EnumUtils::ToStringName(static_cast<EColor>(3)), std::nullopt);

  // Starts at a non-zero member so that a write to it shows; a failed parse overwrites it with
  // zero.
  EColor out = EColor::Blue;
  EXPECT_TRUE(CEnumHelper::TryParse("Green", out));
  EXPECT_EQ(out, EColor::Green);
  EXPECT_FALSE(CEnumHelper::TryParse("green", out));
  EXPECT_EQ(out, EColor::None);
  EXPECT_FALSE(CEnumHelper::TryParse(" Red", out));
}

TEST(EnumUtilsTest, MembersWithoutExactlyOneSerialisedNameRaise) {
  EXPECT_EQ(EnumUtils::ToEnum<EBroken>("a"), EBroken::A);     // found before the broken member
  // The search goes by value, and B, with no serialised name, raises before C is reached.
  EXPECT_THROW(EnumUtils::ToEnum<EBroken>("c"), std::logic_error);  // B is inspected first
  EXPECT_THROW(EnumUtils::ToEnumString(EBroken::B), std::logic_error);
  EXPECT_THROW(EnumUtils::ToEnumString(EBroken::C), std::logic_error);
  // ToEnumString inspects the matching member alone, so A still works beside the faulty ones.
  EXPECT_EQ(EnumUtils::ToEnumString(EBroken::A), "a");
}

}  // namespace
