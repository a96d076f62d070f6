/*
 * Checks ParseBuffTag alone against a table of tags, without a scene or a tooltip.
 */
#include "battle/input/CBUI_CardTextLookUp.h"

#include <gtest/gtest.h>

namespace {

TEST(CardTextLookUpTest, OnlyBuffTagsOpenATooltipWithTheirNameAndDescriptionIds) {
  struct Case {
    const char* tag;
    bool opens;
    const char* nameId;
    const char* descId;
  } cases[] = {
      {"Buff:_Buff_Burn", true, "_Buff_Burn", "_Buff_Burn"},
      {"Buff:_Buff_Burn|_Buff_BurnLong", true, "_Buff_Burn", "_Buff_BurnLong"},
      {"Buff", false, "", ""},
      {"Item:_Item_Potion", false, "", ""},
      {"buff:_Buff_Burn", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto keyword = CBUI_CardTextLookUp::ParseBuffTag(c.tag);
    // A mismatch ends the test here, so the ids below are read only from a keyword that exists;
    // the empty ids in the refused rows are never compared.
    ASSERT_EQ(keyword.has_value(), c.opens);
    if (!keyword) continue;
    EXPECT_EQ(keyword->nameId, c.nameId);
    EXPECT_EQ(keyword->descId, c.descId);
  }
}

}  // namespace
