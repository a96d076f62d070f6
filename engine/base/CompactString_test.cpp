/*
 * Exercises the two 16-byte text types across their storage forms: inline, exactly at the inline
 * limit, in a heap block and, for the optional one, none. The tests loop over lengths on both
 * sides of the limit and compare with a plain std::string or std::optional, so the same checks
 * cover each form and the changes between them.
 */
#include "engine/base/CompactString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

TEST(CompactString, InlineAndHeapTextsAroundTheBoundary) {
  static_assert(sizeof(CompactString) == 16);
  // The tag sits in byte 15. A text of 15 bytes fills bytes 0 to 14 and still fits inline, while
  // 16 bytes is the first length that needs a block.
  for (size_t n : {size_t{0}, size_t{1}, CompactString::kInline - 1, CompactString::kInline, CompactString::kInline + 1,
                   size_t{1000}}) {
    std::string text(n, 'x');
    // A zero as the last byte would expose any code that measures the text by its terminator.
    if (n) text[n - 1] = '\0';  // texts may hold any byte
    CompactString s;
    s.assign(text);
    EXPECT_EQ(s.view(), text) << n;
    EXPECT_EQ(s.size(), n);
    CompactString copy = s;
    // Changing the source after the copy shows that the copy owns its bytes: a shared block would
    // have been freed here.
    s.assign("other");
    EXPECT_EQ(copy.view(), text) << n;
    EXPECT_EQ(s.view(), "other");
    copy = copy;
    EXPECT_EQ(copy.str(), text);
    copy.assign(std::string(40, 'y'));  // heap to heap, and inline to heap
    EXPECT_EQ(copy.view(), std::string(40, 'y'));
    copy.clear();
    EXPECT_TRUE(copy.empty());
  }
}

TEST(CompactString, MovesTakeTheTextAndLeaveTheSourceEmpty) {
  for (const std::string& text : {std::string("short"), std::string(CompactString::kInline, 'i'), std::string(64, 'h'),
                                 std::string("Größe 日本語 ✓")}) {
    CompactString a(text);
    CompactString b(std::move(a));
    EXPECT_EQ(b.view(), text);
    // The move resets the source's tag, otherwise both destructors would free the same block.
    EXPECT_TRUE(a.empty());  // NOLINT: a moved-from text is empty and usable
    // Starts with a heap text of its own, so the move assignment has a block to release before it
    // takes the other.
    CompactString c(std::string(30, 'o'));
    c = std::move(b);
    EXPECT_EQ(c.view(), text);
    EXPECT_TRUE(b.empty());  // NOLINT
    a = "again";
    EXPECT_EQ(a, "again");
  }
  // Records of them move in lists without copying the heap texts.
  std::vector<CompactString> list;
  for (int i = 0; i < 50; ++i) list.emplace_back(std::string(20, static_cast<char>('a' + i % 26)));
  // 49 % 26 is 23, which is 'x'. The list has grown several times by then, so the early texts have
  // been moved between buffers.
  EXPECT_EQ(list[49].view(), std::string(20, 'x'));
}

TEST(CompactString, AssignsFromAPartOfItself) {
  for (size_t n : {size_t{10}, CompactString::kInline + 10, size_t{200}}) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    // The view points into the text being overwritten. With 25 bytes, keeping 15 goes from heap to
    // inline, which works only because assign copies the bytes aside before it frees the block.
    // Keeping 24 goes from heap to heap, where the new block is filled before the old one is
    // released.
    for (size_t keep : {size_t{0}, size_t{3}, CompactString::kInline, n - 1}) {
      CompactString s(text);
      s.assign(s.view().substr(1, std::min(keep, n - 1)));
      EXPECT_EQ(s.view(), text.substr(1, std::min(keep, n - 1))) << n << " " << keep;
    }
  }
}

TEST(CompactString, ComparesOrdersAndHashesAsItsText) {
  const CompactString a("apple"), b(std::string(20, 'b')), empty;
  EXPECT_TRUE(a == "apple");
  EXPECT_TRUE(a == std::string("apple"));
  // The text on the left works because C++20 also tries operator== with its operands swapped.
  EXPECT_TRUE(std::string("apple") == a);
  EXPECT_TRUE(a == std::string_view("apple"));
  EXPECT_TRUE(a != "apples");
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(empty < a);
  EXPECT_TRUE(a < std::string("b"));
  EXPECT_TRUE(a > "aardvark");
  // Equal hashes for the text and its view follow from hashing the view itself, never the raw 16
  // bytes, which may hold a pointer.
  EXPECT_EQ(std::hash<CompactString>{}(b), std::hash<std::string_view>{}(b.view()));
  std::unordered_set<CompactString> set{a, b, CompactString("apple")};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ("x:" + a, "x:apple");
  EXPECT_EQ(std::string("x:") + b + "!", "x:" + std::string(20, 'b') + "!");
  // Making a std::string has to be asked for with str(), so no call can create a temporary copy
  // unnoticed.
  static_assert(!std::is_convertible_v<CompactString, std::string>);
  static_assert(!std::is_convertible_v<CompactString, const std::string&>);
  // std::vector moves its elements when it grows only if the move can't throw; otherwise it would
  // copy these texts.
  static_assert(std::is_nothrow_move_constructible_v<CompactString>);
}

// None stays apart from the empty text through copies, moves and assignments, whatever the text's
// length (inline, at the boundary, on the heap).
TEST(OptionalCompactString, NoneStaysApartFromEveryTextThroughCopiesAndMoves) {
  // None is a value of the tag byte, so it needs no extra flag that would enlarge the type.
  static_assert(sizeof(OptionalCompactString) == 16);
  std::vector<std::optional<std::string>> values{std::nullopt, std::string(), std::string("Hi"),
                                                 std::string(CompactString::kInline, 'i'),
                                                 std::string(CompactString::kInline + 1, 'h'), std::string(300, 'l')};
  for (const auto& value : values) {
    const std::string name = value ? std::to_string(value->size()) + " bytes" : "none";
    const OptionalCompactString held(value);
    auto same = [&](const OptionalCompactString& v) {
      EXPECT_EQ(v.has_value(), value.has_value()) << name;
      // The fallback separates the two lookalikes: none gives "fallback", the empty text gives an
      // empty string.
      EXPECT_EQ(v.value_or("fallback"), value.value_or("fallback")) << name;
      EXPECT_EQ(v.str(), value) << name;
      EXPECT_EQ(v == std::nullopt, !value) << name;
    };
    same(held);
    OptionalCompactString copy = held;
    same(copy);
    OptionalCompactString moved(std::move(copy));
    same(moved);
    // Pairs each new value with each old one, 6 × 6 = 36 pairs, for both copy and move assignment.
    // This covers changes such as heap to none and none to inline.
    for (const auto& before : values) {
      OptionalCompactString target(before);
      target = held;
      same(target);
      OptionalCompactString taken(before);
      OptionalCompactString source(held);
      taken = std::move(source);
      same(taken);
    }
    OptionalCompactString reset = held;
    reset = std::nullopt;
    EXPECT_FALSE(reset.has_value()) << name;
    // This view has a null pointer and length 0, yet counts as a text: only nullopt or reset makes
    // none.
    reset = std::string_view();
    EXPECT_TRUE(reset.has_value() && reset->empty()) << "the empty text is a text";
  }
}
