// Reading reply records through their member declaration: every kind of member, and members that
// are missing, null or of the wrong kind keeping their values.
#include "net/JsonRecordReader.h"

#include <gtest/gtest.h>

#include "net/TypedItem.h"

namespace {

// Has no CLIENT_ENUM, so ReadValue takes it by number only; adding a name table would break the
// "Dark" check further down.
enum class EShade : int32_t { Light = 0, Dark = 1 };

struct Inner {
  // The default of -1 tells a member that was not read from one that was read as 0.
  int32_t n = -1;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Inner, n)}; }
};

// Several defaults are distinctive values, such as 7, "keep" and "old", so the tests can tell a
// kept value from one that was reset.
struct Sample {
  bool flag = false;
  int32_t small = 7;
  int64_t big = 0;
  uint64_t huge = 0;
  double ratio = 0;
  std::string text = "keep";
  std::optional<std::string> maybeText = "x";
  std::optional<int64_t> maybeNumber;
  std::vector<std::string> list{"old"};
  record::Array<int32_t> array;
  Inner inner;
  std::shared_ptr<Inner> shared;
  std::vector<Inner> records;
  std::map<std::string, std::string> map;
  EShade shade = EShade::Light;
  std::string ignored = "mine";
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Sample, flag),       CLIENT_FIELD(Sample, small),
                      CLIENT_FIELD(Sample, big),        CLIENT_FIELD(Sample, huge),
                      CLIENT_FIELD(Sample, ratio),      CLIENT_FIELD(Sample, text).Key("t"),
                      CLIENT_FIELD(Sample, maybeText),  CLIENT_FIELD(Sample, maybeNumber),
                      CLIENT_FIELD(Sample, list),       CLIENT_FIELD(Sample, array),
                      CLIENT_FIELD(Sample, inner),      CLIENT_FIELD(Sample, shared),
                      CLIENT_FIELD(Sample, records),    CLIENT_FIELD(Sample, map),
                      CLIENT_FIELD(Sample, shade),      CLIENT_FIELD(Sample, ignored).Mark(record::kIgnore)};
  }
};

TEST(JsonRecordReader, ReadsEveryKindOfMember) {
  auto s = jsonrecord::Parse<Sample>(R"({"flag":true,"small":-3,"big":9007199254740993,"huge":18446744073709551615,
      "ratio":0.25,"t":"new","maybeText":null,"maybeNumber":12,"list":["a","b"],"array":[1,2,3],"inner":{"n":4},
      "shared":{"n":5},"records":[{"n":6},{}],"map":{"k":"v","n":1},"shade":1,"ignored":"theirs"})");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->small, -3);
  // This is 2^53 + 1, which a double cannot hold; a detour through floating point would end in
  // 992.
  EXPECT_EQ(s->big, 9007199254740993);
  // The largest 64-bit unsigned value does not fit int64_t, so it must go through the unsigned
  // branch of ReadValue.
  EXPECT_EQ(s->huge, 18446744073709551615ull);
  EXPECT_EQ(s->ratio, 0.25);
  EXPECT_EQ(s->text, "new");
  // For an optional, null is a value: it clears the default "x", whereas a plain text keeps its
  // content on null.
  EXPECT_FALSE(s->maybeText);
  EXPECT_EQ(s->maybeNumber, 12);
  // A list is replaced and not appended to, so "old" is gone.
  EXPECT_EQ(s->list, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s->array.size(), 3u);
  EXPECT_EQ(s->inner.n, 4);
  ASSERT_TRUE(s->shared);
  EXPECT_EQ(s->shared->n, 5);
  ASSERT_EQ(s->records.size(), 2u);
  // List items start from their defaults, so the empty object yields an Inner with n still -1.
  EXPECT_EQ(s->records[1].n, -1);
  // The entry "n":1 is no text; the map reader leaves it out without failing the member.
  EXPECT_EQ(s->map, (std::map<std::string, std::string>{{"k", "v"}}));
  EXPECT_EQ(s->shade, EShade::Dark);
  // An ignored member is passed over before its key is looked up, although the reply holds one.
  EXPECT_EQ(s->ignored, "mine");
}

// Parse is called without an error text here, so wrong kinds pass silently and the record is still
// returned.
TEST(JsonRecordReader, MissingNullAndWrongKindsKeepTheirValues) {
  auto s = jsonrecord::Parse<Sample>(
      R"({"flag":"true","small":"3","t":null,"list":"a","inner":[],"shared":5,"maybeNumber":"12","shade":"Dark"})");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->flag);
  EXPECT_EQ(s->small, 7);
  EXPECT_EQ(s->text, "keep");
  // The kind is checked before the list is cleared, which is why "old" survives.
  EXPECT_EQ(s->list, std::vector<std::string>{"old"});
  EXPECT_EQ(s->inner.n, -1);
  EXPECT_FALSE(s->shared);
  // The number is first read into a temporary, so a failed read leaves the optional as it was.
  EXPECT_FALSE(s->maybeNumber);
  EXPECT_EQ(s->shade, EShade::Light);  // no name table: names are not read
  // "{" does not parse at all, while "[]", "3" and "null" are valid JSON but no objects; both ways
  // lead to no record.
  for (const char* bad : {"", "[]", "3", "{", "null"}) EXPECT_FALSE(jsonrecord::Parse<Sample>(bad)) << bad;
}

TEST(JsonRecordReader, ItemKindsAreReadByName) {
  struct Case {
    const char* json;
    HeldItem::EItemType type;
  } cases[] = {
      {R"({"itemId":"a","type":"weapon","quantity":2})", HeldItem::EItemType::weapon},
      {R"({"itemId":"a","type":"flag","quantity":2})", HeldItem::EItemType::flag},
      {R"({"itemId":"a","type":"pet","quantity":2})", HeldItem::EItemType::item},  // unknown: kept
  };
  // An unknown kind costs only that member: the row with "pet" still gets its id and quantity.
  for (const auto& c : cases) {
    auto item = jsonrecord::Parse<CountableItem>(c.json);
    ASSERT_TRUE(item) << c.json;
    EXPECT_EQ(item->Type, c.type) << c.json;
    EXPECT_EQ(item->ItemId, "a");
    EXPECT_EQ(item->Quantity, 2);
  }
}

}  // namespace

namespace {
struct Note {
  CompactString text = "keep";
  std::vector<CompactString> tags;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Note, text), CLIENT_FIELD(Note, tags)}; }
};
}  // namespace

TEST(JsonRecordReader, CompactTextsReadAsTexts) {
  auto n = jsonrecord::Parse<Note>(R"({"text":"a text longer than the inline part","tags":["","\u5263"]})");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->text, "a text longer than the inline part");
  ASSERT_EQ(n->tags.size(), 2u);
  EXPECT_TRUE(n->tags[0].empty());
  // The raw string hands the escape to the JSON parser, which turns it into three UTF-8 bytes.
  EXPECT_EQ(n->tags[1], "\xE5\x89\xA3");
  auto wrong = jsonrecord::Parse<Note>(R"({"text":5})");
  // ASSERT guards the dereference below; a wrong member does not make Parse return none.
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->text, "keep");  // a number is no text: the value stays
}
