/*
 * Tests filling placeholders in description texts from a CSON object. The first test compares the
 * resulting texts; the second looks at what reading does to the data, since a path that leads
 * nowhere adds elements to it.
 */
#include "core/cson/CParametricString.h"

#include <gtest/gtest.h>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

using T = CSON::Element::EElementType;

// Rate is a number, so Rate>1 stops there and gives 0.5, ignoring the last step. The indices -1
// and 99999999 are outside the accepted range and give empty text.
TEST(CParametricString, PlaceholderWalks) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"Deals |@dmg:Damage>0@| damage.", "Deals 150 damage."},
      {"|@a:Damage>1@| and |@b:Rate@|%", "200 and 0.5%"},
      {"Rate |@r:Rate>1@|", "Rate 0.5"},
      {"[|@x:Damage@|]", "[]"},
      {"obj |@x:Obj>k@| |@y:Obj>n>z@|", "obj True 3"},
      {"no placeholders |@ here", "no placeholders |@ here"},
      {"|@a:b\n@|", "|@a:b\n@|"},
      {"|@a|@n:Rate@|", "0.5"},  // the leftmost start wins; the name runs to the first colon
      {"|@n:@|", ""},
      {"x|@n:Damage>@|y", "x150y"},  // an empty step is the empty key, which array items carry
      {"|@n:Damage>-1@| |@n:Damage>99999999@|", " "},
  };
  for (const auto& c : cases) {
    // Parsed anew for each case, because reading a path may insert elements.
    auto data = CSON::FromJSON(R"({"Damage":[150,200],"Rate":0.5,"Obj":{"k":true,"n":{"z":3}}})");
    engine::LogCapture log;
    EXPECT_EQ(CParametricString::ReadParametricString(c.text, *data), c.result) << c.text;
  }
}

TEST(CParametricString, MissingPathsLeaveNoneElements) {
  auto data = CSON::FromJSON(R"({"Damage":[150,200]})");
  engine::LogCapture log;
  EXPECT_EQ(CParametricString::ReadParametricString("|@m:Missing@|", *data), "");
  EXPECT_EQ(data->Item("Missing")->ElementType(), T::NONE);
  EXPECT_EQ(CParametricString::ReadParametricString("|@m:Damage>3@|", *data), "");
  // Reading index 3 of a two-element array grows it to four.
  EXPECT_EQ(data->GetArray("Damage")->Count(), 4);
  EXPECT_TRUE(log.Entries().empty());
  // A path that ends at an array has no text: the result is empty and the type error is logged.
  EXPECT_EQ(CParametricString::ReadParametricString("|@m:Damage@|", *data), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "CSON Type Error: Requesting STRING, but it is ARRAY"), 1u);
}
