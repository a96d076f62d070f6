#include "core/cson/CompactString.h"

#include <gtest/gtest.h>

TEST(CompactString, InlineAndHeapTextsAroundTheBoundary) {
  static_assert(sizeof(CompactString) == 16);
  for (size_t n : {size_t{0}, size_t{1}, CompactString::kInline - 1, CompactString::kInline, CompactString::kInline + 1,
                   size_t{1000}}) {
    std::string text(n, 'x');
    if (n) text[n - 1] = '\0';  // texts may hold any byte
    CompactString s;
    s.assign(text);
    EXPECT_EQ(s.view(), text) << n;
    EXPECT_EQ(s.size(), n);
    CompactString copy = s;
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
