#include "data/ProtoRecordCodec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/cson/CSON.h"
#include "data/ParamList.h"
#include "engine/base/SharedHandle.h"
#include "engine/base/SlimList.h"

namespace {

enum class EKind : int32_t { None = 0, One = 1, Big = 100 };

struct Inner {
  std::string Item;
  int32_t Quantity = 0;
  std::string extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Inner, Item).Number(1), CLIENT_FIELD(Inner, Quantity).Number(2)};
  }
};

struct Row {
  std::string m_id;
  int32_t m_count = 9999;  // absent value differs from zero
  float m_size = 0.5f;
  bool m_block = true;
  EKind m_kind = EKind::None;
  std::optional<std::string> m_scene;
  std::vector<std::string> m_tags;
  std::vector<int32_t> m_values;
  std::vector<float> m_floats;
  Inner m_inner;
  std::vector<Inner> m_materials;
  RecordExtension extensionObject;  // the inner record keeps its unknown fields in a plain text
  static constexpr auto Fields() {
    return record::FieldList{
        CLIENT_FIELD(Row, m_id).Number(1),        CLIENT_FIELD(Row, m_count).Number(2),
        CLIENT_FIELD(Row, m_size).Number(3),    CLIENT_FIELD(Row, m_block).Number(4),
        CLIENT_FIELD(Row, m_kind).Number(5),    CLIENT_FIELD(Row, m_scene).Number(6),
        CLIENT_FIELD(Row, m_tags).Number(7),    CLIENT_FIELD(Row, m_values).Number(8),
        CLIENT_FIELD(Row, m_floats).Number(9), CLIENT_FIELD(Row, m_inner).Number(10),
        CLIENT_FIELD(Row, m_materials).Number(12),
    };
  }
};

struct Nest {
  std::vector<Nest> children;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Nest, children).Number(1)}; }
};

std::string Hex(std::string_view s) {
  static const char* d = "0123456789abcdef";
  std::string o;
  for (unsigned char c : s) {
    o += d[c >> 4];
    o += d[c & 15];
  }
  return o;
}

Row Sample() {
  Row r;
  r.m_id = "_Unit_一";
  r.m_count = -2;
  r.m_size = 1.25f;
  r.m_block = false;
  r.m_kind = EKind::Big;
  r.m_scene = "";
  r.m_tags = {"a", "", "Channel"};
  r.m_values = {1, -1, 300};
  r.m_floats = {0.5f, -2.0f};
  r.m_inner = {"_Item_Iron", 3, {}};
  r.m_materials = {{"x", 1, {}}, {"y", 2, {}}};
  return r;
}

TEST(ProtoRecordCodec, RoundTripKeepsEveryMemberAndListOrder) {
  Row back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(Sample()), back));
  Row s = Sample();
  EXPECT_EQ(back.m_id, s.m_id);
  EXPECT_EQ(back.m_count, -2);
  EXPECT_EQ(back.m_size, 1.25f);
  EXPECT_FALSE(back.m_block);
  EXPECT_EQ(back.m_kind, EKind::Big);
  ASSERT_TRUE(back.m_scene.has_value());
  EXPECT_EQ(*back.m_scene, "");
  EXPECT_EQ(back.m_tags, s.m_tags);
  EXPECT_EQ(back.m_values, s.m_values);
  EXPECT_EQ(back.m_floats, s.m_floats);
  EXPECT_EQ(back.m_inner.Item, "_Item_Iron");
  EXPECT_EQ(back.m_inner.Quantity, 3);
  ASSERT_EQ(back.m_materials.size(), 2u);
  EXPECT_EQ(back.m_materials[1].Item, "y");
  EXPECT_EQ(protorecord::EncodeMessage(back), protorecord::EncodeMessage(s));
}

TEST(ProtoRecordCodec, WireFormOfPrimitives) {
  struct Case {
    const char* what;
    Row row;
    std::string hex;
  };
  auto only = [](auto set) {
    Row r;
    set(r);
    return r;
  };
  // Encoding of a default row: id "", count 9999, size 0.5, block true, kind 0, inner {} ...
  Case cases[] = {
      {"negative int32 takes ten bytes", only([](Row& r) { r.m_count = -1; }), "10ffffffffffffffffff01"},
      {"float is fixed 32-bit little endian", only([](Row& r) { r.m_size = 1.0f; }), "1d0000803f"},
      {"boolean false", only([](Row& r) { r.m_block = false; }), "2000"},
      {"enum as its value", only([](Row& r) { r.m_kind = EKind::Big; }), "2864"},
      {"text", only([](Row& r) { r.m_id = "ab"; }), "0a026162"},
  };
  for (const auto& c : cases) {
    std::string bytes = Hex(protorecord::EncodeMessage(c.row));
    EXPECT_NE(bytes.find(c.hex), std::string::npos) << c.what << ": " << bytes;
  }
}

TEST(ProtoRecordCodec, AbsentFieldsKeepConstructorValuesAndPackedListsAreRead) {
  Row r;
  // field 8 packed: 1, 2, 150; field 9 packed floats 1.0
  std::string bytes = std::string("\x42\x04\x01\x02\x96\x01", 6) + std::string("\x4a\x04\x00\x00\x80\x3f", 6);
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, r));
  EXPECT_EQ(r.m_values, (std::vector<int32_t>{1, 2, 150}));
  EXPECT_EQ(r.m_floats, (std::vector<float>{1.0f}));
  EXPECT_EQ(r.m_count, 9999);
  EXPECT_EQ(r.m_size, 0.5f);
  EXPECT_TRUE(r.m_block);
  EXPECT_FALSE(r.m_scene.has_value());
}

TEST(ProtoRecordCodec, ListsSplitByOtherFieldsKeepOrderAndRunsAreSizedOnce) {
  // values 1, 2, then the id, value 3, packed 4 and 5, tags "x" and "y", a nested record list.
  std::string bytes = std::string("\x40\x01\x40\x02", 4) + std::string("\x0a\x01" "a", 3) + std::string("\x40\x03", 2) +
                      std::string("\x42\x02\x04\x05", 4) + std::string("\x3a\x01x\x3a\x01y", 6) +
                      std::string("\x62\x03\x0a\x01p\x62\x00\x62\x02\x10\x07", 11);
  Row r;
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, r));
  EXPECT_EQ(r.m_id, "a");
  EXPECT_EQ(r.m_values, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.m_tags, (std::vector<std::string>{"x", "y"}));
  ASSERT_EQ(r.m_materials.size(), 3u);
  EXPECT_EQ(r.m_materials[0].Item, "p");
  EXPECT_EQ(r.m_materials[2].Quantity, 7);
  // A list written side by side is made at its final size, with no slack.
  Row back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(Sample()), back));
  EXPECT_EQ(back.m_tags.capacity(), 3u);
  EXPECT_EQ(back.m_values.capacity(), 3u);
  EXPECT_EQ(back.m_materials.capacity(), 2u);
  // A run whose last element is cut short is still refused.
  Row cut;
  EXPECT_FALSE(protorecord::DecodeMessage(std::string("\x3a\x01x\x3a\x05y", 6), cut));
}

// An int32 list's values read side by side give what the stream gives reading them one field at a
// time, for every length of varint, and a run broken or cut anywhere is read or refused alike,
// also into a list that already has room for fewer values than the run holds.
TEST(ProtoRecordCodec, Int32ListsReadSideBySideAsFieldByField) {
  const std::string v1("\x40\x05", 2), v2("\x40\xac\x02", 3), v5("\x40\xff\xff\xff\xff\x07", 6);
  const std::string neg("\x40\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11);   // -1 in ten bytes
  const std::string high("\x40\x80\x80\x80\x80\xf8\xff\xff\xff\xff\x7f", 11);  // bits past 32 dropped
  const std::string id("\x0a\x01" "a", 3);
  struct Case {
    const char* what;
    std::string bytes;
    size_t room = 0;  // reserved in the list before reading
  } cases[] = {
      {"one value", v1},
      {"one byte, two, five and ten", v1 + v2 + v5 + neg + high + v1},
      {"split by another field", v1 + v2 + id + v5 + v1},
      {"a long run", [&] { std::string r; for (int i = 0; i < 70; ++i) r += i % 3 ? v1 : v5; return r; }()},
      {"cut in the last value", v1 + v2 + std::string("\x40\xff\xff", 3)},
      {"a tag with no value at the end", v1 + v2 + std::string("\x40", 1)},
      {"a value longer than ten bytes", v1 + std::string("\x40\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12)},
      {"a packed list after a run", v1 + v2 + std::string("\x42\x03\x01\xac\x02", 5) + v1},
      {"room for one", v1 + v2 + v5 + neg, 1},
      {"room for two of a run of every length", v1 + v2 + v5 + neg + high + v1, 2},
      {"room for two, split by another field", v1 + v5 + v2 + id + v5 + v1 + v2, 2},
      {"room for all but one of a long run", [&] { std::string r; for (int i = 0; i < 70; ++i) r += i % 3 ? v5 : v2; return r; }(), 63},
      {"room for two, cut in the last value", v1 + v2 + v5 + std::string("\x40\xff\xff", 3), 2},
  };
  for (const auto& c : cases) {
    // The stream's own reading of the same bytes, one field at a time.
    std::vector<int32_t> expected;
    bool expectedOk = true;
    {
      google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                static_cast<int>(c.bytes.size()));
      for (uint32_t tag; expectedOk && (tag = in.ReadTag()) != 0;) {
        uint32_t v = 0, len = 0;
        std::string text;
        if (tag == 0x40) {
          expectedOk = in.ReadVarint32(&v);
          if (expectedOk) expected.push_back(static_cast<int32_t>(v));
        } else if (tag == 0x42) {
          expectedOk = in.ReadVarint32(&len);
          auto limit = in.PushLimit(static_cast<int>(len));
          while (expectedOk && in.BytesUntilLimit() > 0)
            if ((expectedOk = in.ReadVarint32(&v))) expected.push_back(static_cast<int32_t>(v));
          in.PopLimit(limit);
        } else {
          expectedOk = in.ReadVarint32(&len) && in.ReadString(&text, static_cast<int>(len));
        }
      }
      expectedOk = expectedOk && in.ConsumedEntireMessage() && in.CurrentPosition() == static_cast<int>(c.bytes.size());
    }
    Row r;
    r.m_values.reserve(c.room);
    EXPECT_EQ(protorecord::DecodeMessage(c.bytes, r), expectedOk) << c.what;
    if (expectedOk) EXPECT_EQ(r.m_values, expected) << c.what;
  }
}

TEST(ProtoRecordCodec, UnknownFieldsSurviveReadAndWriteBack) {
  // Known id, then unknown fields of every wire type, also inside a nested record, and a known
  // number with the wrong wire type (kept as unknown).
  std::string innerUnknown = std::string("\x0a\x01z", 3) + std::string("\x38\x05", 2);  // Item "z", field 7 = 5
  std::string bytes = std::string("\x0a\x01q", 3)                                        // m_id "q"
                      + std::string("\xa0\x06\x2a", 3)                                    // field 100 varint 42
                      + std::string("\xad\x06\x01\x02\x03\x04", 6)                        // field 101 fixed32
                      + std::string("\xb1\x06\x01\x02\x03\x04\x05\x06\x07\x08", 10)       // field 102 fixed64
                      + std::string("\xba\x06\x02hi", 5)                                  // field 103 bytes
                      + std::string("\x12\x01x", 3)                                       // field 2 as bytes (wrong type)
                      + std::string("\x52", 1) + std::string(1, char(innerUnknown.size())) + innerUnknown;
  Row r;
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, r));
  EXPECT_EQ(r.m_id, "q");
  EXPECT_EQ(r.m_count, 9999);
  EXPECT_EQ(r.m_inner.Item, "z");
  EXPECT_EQ(r.m_inner.extensionObject, std::string("\x38\x05", 2));
  std::string again = protorecord::EncodeMessage(r);
  EXPECT_NE(again.find(std::string("\xa0\x06\x2a", 3)), std::string::npos);
  EXPECT_NE(again.find(std::string("\xba\x06\x02hi", 5)), std::string::npos);
  EXPECT_NE(again.find(std::string("\x12\x01x", 3)), std::string::npos);
  Row twice;
  ASSERT_TRUE(protorecord::DecodeMessage(again, twice));
  EXPECT_EQ(twice.extensionObject, r.extensionObject);
  EXPECT_EQ(protorecord::EncodeMessage(twice), again);
}

// Members found by their numbers: an ignored member gives its number to the next member that
// has it, the first of two members of one number takes the field, and numbers far past the
// others' still find their member.
struct NumberedRow {
  int32_t skipped = -1;
  int32_t second = -1;
  int32_t first = -1;
  int32_t shadowed = -1;
  int32_t far = -1;
  int32_t last = -1;
  std::string extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(NumberedRow, skipped).Number(2).Mark(record::kIgnore),
                             CLIENT_FIELD(NumberedRow, second).Number(2),
                             CLIENT_FIELD(NumberedRow, first).Number(5),
                             CLIENT_FIELD(NumberedRow, shadowed).Number(5),
                             CLIENT_FIELD(NumberedRow, far).Number(1000),
                             CLIENT_FIELD(NumberedRow, last).Number(7)};
  }
};

TEST(ProtoRecordCodec, FieldsReachTheMemberOfTheirNumber) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t NumberedRow::*member;  // the member that takes the value 9, or none
    std::string unknown;           // what is kept as unknown
  } cases[] = {
      {"past an ignored member of the number", std::string("\x10\x09", 2), &NumberedRow::second, ""},
      {"the first of two members of one number", std::string("\x28\x09", 2), &NumberedRow::first, ""},
      {"a number far past the others", std::string("\xc0\x3e\x09", 3), &NumberedRow::far, ""},
      {"the last member", std::string("\x38\x09", 2), &NumberedRow::last, ""},
      {"a number between members", std::string("\x18\x09", 2), nullptr, std::string("\x18\x09", 2)},
      {"a number past the table", std::string("\xc8\x3e\x09", 3), nullptr, std::string("\xc8\x3e\x09", 3)},
      {"a known number of another wire type", std::string("\x3a\x01x", 3), nullptr, std::string("\x3a\x01x", 3)},
  };
  for (const auto& c : cases) {
    NumberedRow r;
    ASSERT_TRUE(protorecord::DecodeMessage(c.bytes, r)) << c.what;
    for (int32_t NumberedRow::*m : {&NumberedRow::skipped, &NumberedRow::second, &NumberedRow::first,
                                     &NumberedRow::shadowed, &NumberedRow::far, &NumberedRow::last})
      EXPECT_EQ(r.*m, m == c.member ? 9 : -1) << c.what;
    EXPECT_EQ(r.extensionObject, c.unknown) << c.what;
  }
}

// The battle's grid values in every shape their small messages take: the writer's, a value left
// out, a field given twice (the last wins), a field the value does not know (passed over), a
// length in two bytes; and the shapes that are refused.
struct GridRow {
  CGridUnit radius{-1.0f};
  CRotation facing{-1.0f};
  CGridVector position{-1.0f, -1.0f};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GridRow, radius).Number(1), CLIENT_FIELD(GridRow, facing).Number(2),
                             CLIENT_FIELD(GridRow, position).Number(3)};
  }
};

std::string Fixed(int number, float value) {
  std::string out(1, static_cast<char>(number << 3 | 5));
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out += static_cast<char>(bits >> (8 * i));
  return out;
}

std::string Sub(int number, const std::string& body) {
  return std::string(1, static_cast<char>(number << 3 | 2)) + static_cast<char>(body.size()) + body;
}

// A vector's message: y and x each a stored float of their own.
std::string Vec(float y, float x) { return Sub(1, Fixed(1, y)) + Sub(2, Fixed(1, x)); }

TEST(ProtoRecordCodec, GridValuesReadInEveryShapeTheirMessagesTake) {
  struct Case {
    const char* what;
    std::string bytes;
    float radius, facing, x, y;
  } cases[] = {
      {"as written", Sub(1, Fixed(1, 0.5f)) + Sub(2, Fixed(1, 90.0f)) + Sub(3, Vec(2.0f, 3.0f)), 0.5f, 90.0f, 3.0f,
       2.0f},
      {"zeros left out", Sub(1, "") + Sub(2, "") + Sub(3, Sub(2, Fixed(1, 3.0f))), 0.0f, 0.0f, 3.0f, 0.0f},
      {"x before y", Sub(3, Sub(2, Fixed(1, 3.0f)) + Sub(1, Fixed(1, 2.0f))), -1.0f, -1.0f, 3.0f, 2.0f},
      {"a field twice", Sub(1, Fixed(1, 0.5f) + Fixed(1, 0.25f)) + Sub(3, Sub(1, Fixed(1, 1.0f)) + Sub(1, "")), 0.25f,
       -1.0f, 0.0f, 1.0f},
      {"unknown fields inside", Sub(1, std::string("\x18\x07", 2) + Fixed(1, 0.5f)) + Sub(2, Fixed(1, 45.0f) + Fixed(2, 7.0f)) +
           Sub(3, Fixed(1, 9.0f) + Sub(2, Fixed(1, 3.0f))),
       0.5f, 45.0f, 3.0f, 0.0f},
      {"a long length", std::string("\x0a\x85\x00", 3) + Fixed(1, 1.5f), 1.5f, -1.0f, -1.0f, -1.0f},
      {"the value field twice", Sub(1, Fixed(1, 0.5f)) + Sub(1, Fixed(1, 2.5f)) + Sub(3, Vec(1.0f, 1.0f)) + Sub(3, Vec(0.0f, 2.0f)),
       2.5f, -1.0f, 2.0f, 0.0f},
  };
  for (const auto& c : cases) {
    GridRow r;
    ASSERT_TRUE(protorecord::DecodeMessage(c.bytes, r)) << c.what;
    EXPECT_EQ(r.radius.unit, c.radius) << c.what;
    EXPECT_EQ(r.facing.degree, c.facing) << c.what;
    EXPECT_EQ(r.position.x.unit, c.x) << c.what;
    EXPECT_EQ(r.position.y.unit, c.y) << c.what;
  }
  const std::string refused[] = {
      Sub(1, Fixed(1, 0.5f).substr(0, 3)),     // a value cut short
      std::string("\x0a\x05", 2) + "\x0d\x00",  // a length past the end
      Sub(3, Sub(1, std::string("\x0d\x01", 2))),  // a vector's y cut short
  };
  for (const auto& bytes : refused) {
    GridRow r;
    EXPECT_FALSE(protorecord::DecodeMessage(bytes, r)) << Hex(bytes);
  }
}

TEST(ProtoRecordCodec, RejectsCorruptMessages) {
  std::string good = protorecord::EncodeMessage(Sample());
  std::string deep;
  for (int i = 0; i < 200; ++i) deep = std::string("\x0a", 1) + char(0x80 | (deep.size() & 0x7f)) + char(deep.size() >> 7) + deep;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated in a text", good.substr(0, 5)},
      {"truncated in a varint", std::string("\x10\xff", 2)},
      {"length past the end", std::string("\x0a\x7f" "abc", 5)},
      {"nested length past its parent", std::string("\x52\x03\x0a\x05xy", 6)},
      {"field number zero", std::string("\x00\x01", 2)},
      {"stray end-group", std::string("\x0c", 1)},
      {"huge length", std::string("\x0a\xff\xff\xff\xff\x0f", 6)},
  };
  for (const auto& c : cases) {
    Row r;
    EXPECT_FALSE(protorecord::DecodeMessage(c.bytes, r)) << c.what;
  }
  Nest n;
  EXPECT_FALSE(protorecord::DecodeMessage(deep, n)) << "nesting beyond the limit";
  Row empty;
  EXPECT_TRUE(protorecord::DecodeMessage("", empty));
}

// Stat curves keep their numbers in small lists: read one field at a time, packed, or split by
// another field, past the few numbers held inline, with the same bytes written back.
struct Curve {
  engine::SmallList<int32_t> Values;
  engine::SmallList<int32_t> Levels;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Curve, Values).Number(1), CLIENT_FIELD(Curve, Levels).Number(2)};
  }
};

TEST(ProtoRecordCodec, SmallListsReadAndWriteLikeLists) {
  // values 7, -1 one by one, level 1, then values 150, 2, 3 packed: five values in all.
  std::string bytes = std::string("\x08\x07\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 13) + std::string("\x10\x01", 2) +
                      std::string("\x0a\x04\x96\x01\x02\x03", 6);
  Curve c;
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, c));
  EXPECT_EQ(c.Values, (std::vector<int32_t>{7, -1, 150, 2, 3}));
  EXPECT_EQ(c.Levels, (std::vector<int32_t>{1}));
  Curve back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(c), back));
  EXPECT_EQ(back.Values, c.Values);
  EXPECT_EQ(back.Levels, c.Levels);
  // A run written side by side is read at its final size.
  EXPECT_EQ(back.Values.capacity(), 5u);
}

// Rows keep their texts, condition objects and nested records in one-pointer lists: read field by
// field (also when another field splits a list, so the block has to grow), packed, and written
// back to the same bytes; a list the message leaves out takes no block at all.
struct SlimRow {
  engine::SlimList<std::string> tags;
  engine::SlimList<Inner> materials;
  engine::SlimList<int32_t> values;
  engine::SlimList<std::string> none;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SlimRow, tags).Number(1), CLIENT_FIELD(SlimRow, materials).Number(2),
                      CLIENT_FIELD(SlimRow, values).Number(3), CLIENT_FIELD(SlimRow, none).Number(4)};
  }
};

TEST(ProtoRecordCodec, SlimListsReadAndWriteLikeLists) {
  Row wide = Sample();
  std::string inner = protorecord::EncodeMessage(wide.m_materials[0]);
  // tags "a", "" then a material, then the tag "Channel" and values 1 (one by one) and 300, 2 (packed)
  std::string bytes = std::string("\x0a\x01" "a" "\x0a\x00", 5) + "\x12" + std::string(1, static_cast<char>(inner.size())) + inner +
                      std::string("\x0a\x07" "Channel", 9) + std::string("\x18\x01", 2) + std::string("\x1a\x03\xac\x02\x02", 5);
  SlimRow r;
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, r));
  EXPECT_EQ(r.tags, (std::vector<std::string>{"a", "", "Channel"}));
  ASSERT_EQ(r.materials.size(), 1u);
  EXPECT_EQ(r.materials[0].Item, "x");
  EXPECT_EQ(r.values, (std::vector<int32_t>{1, 300, 2}));
  EXPECT_EQ(r.none.capacity(), 0u);
  SlimRow back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(r), back));
  EXPECT_EQ(back.tags, r.tags);
  EXPECT_EQ(back.values, r.values);
  EXPECT_EQ(protorecord::EncodeMessage(back), protorecord::EncodeMessage(r));
  EXPECT_EQ(back.tags.capacity(), 3u) << "a run written side by side is read at its final size";
  EXPECT_EQ(back.none.capacity(), 0u);
}

// Rows keep their parameter objects as the stored bytes until read: a row read and written back
// unread gives its bytes unchanged, a corrupt parameter message fails the row, and the CSON
// mapping reads and writes the objects as it did the shared handles.
struct ParamRow {
  std::string m_id;
  KeptParam m_param;
  ParamList m_list;
  RecordExtension extensionObject;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ParamRow, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(ParamRow, m_param).Key("Param").Number(2),
                      CLIENT_FIELD(ParamRow, m_list).Key("List").Number(3)};
  }
};

TEST(ProtoRecordCodec, ParameterObjectsStayStoredBytesUntilRead) {
  // Unsorted, with a field of an unknown number: a read object would not write these bytes.
  std::string param = CSON::FromJSON(R"({"b":1,"a":{"x":"y"}})")->ToStored() + std::string("\x4a\x01z", 3);
  param[param.size() - 6] = 0;  // the sorted flag of the outer object
  ASSERT_TRUE(CSON::FromStored(param));
  std::string item = CSON::FromJSON(R"({"Item":"_Item_A"})")->ToStored();
  auto field = [](int n, const std::string& v) {
    return std::string(1, static_cast<char>(n << 3 | 2)) + static_cast<char>(v.size()) + v;
  };
  const std::string row = field(1, "_R") + field(2, param) + field(3, item) + field(3, "");

  ParamRow r;
  ASSERT_TRUE(protorecord::DecodeMessage(row, r));
  EXPECT_FALSE(r.m_param.Made());
  ASSERT_EQ(r.m_list.size(), 2u);
  EXPECT_FALSE(r.m_list[0].Made());
  EXPECT_EQ(protorecord::EncodeMessage(r), row) << "unread objects write their bytes unchanged";
  EXPECT_FALSE(r.m_param.Made());
  EXPECT_EQ(r.m_param->GetObject("a")->GetString("x", ""), "y");
  EXPECT_FALSE(r.m_param->isSorted());
  EXPECT_EQ(r.m_list[0]->GetString("Item", ""), "_Item_A");
  EXPECT_EQ(r.m_list[1]->Count(), 0);
  r.m_param->SetInt("b", 2);
  ParamRow back;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(r), back));
  EXPECT_EQ(back.m_param->GetInt("b", 0), 2) << "a write through a read object is stored";

  for (size_t cut : {size_t{1}, param.size() / 2, param.size() - 1}) {
    std::string bad = param.substr(0, cut);
    ParamRow broken;
    EXPECT_FALSE(protorecord::DecodeMessage(field(1, "_R") + field(2, bad), broken)) << cut;
    EXPECT_FALSE(protorecord::DecodeMessage(field(3, bad), broken)) << "in a list, " << cut;
  }

  // The CSON mapping: written as nested objects (copies), read back as objects of their own.
  auto cson = CSON::FromObject(r);
  EXPECT_EQ(cson->GetObject("Param")->GetInt("b", 0), 2);
  EXPECT_EQ(cson->GetArray("List")->Count(), 2);
  auto mapped = CSON::ToObject<ParamRow>(*cson);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->m_param->GetObject("a")->GetString("x", ""), "y");
  EXPECT_NE(mapped->m_param.get(), r.m_param.get());
  ASSERT_EQ(mapped->m_list.size(), 2u);
  EXPECT_EQ(mapped->m_list[0]->GetString("Item", ""), "_Item_A");
  ParamRow none;
  EXPECT_EQ(CSON::FromObject(none)->GetObject("Param")->Count(), 0) << "a row without parameters maps an empty object";
}

}  // namespace

namespace {

// The same members as a plain text row and as a compact text row: the two must share one stored form.
struct PlainTextRow {
  std::string m_id;
  std::string m_scene;
  std::vector<std::string> m_tags;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PlainTextRow, m_id).Number(1), CLIENT_FIELD(PlainTextRow, m_scene).Number(2),
                      CLIENT_FIELD(PlainTextRow, m_tags).Number(3)};
  }
};
struct CompactTextRow {
  std::string m_id;
  CompactString m_scene = "preset";
  std::vector<CompactString> m_tags;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CompactTextRow, m_id).Number(1), CLIENT_FIELD(CompactTextRow, m_scene).Number(2),
                      CLIENT_FIELD(CompactTextRow, m_tags).Number(3)};
  }
};


// A shared member as a shared pointer or as a one-pointer handle: one stored form, and one way of
// reading into a record that already holds one.
template <template <class> class Ptr>
struct SharedRow {
  Ptr<Inner> kept;   // read into where the record holds one
  Ptr<Inner> fresh;  // marked: made anew at the first field of its number
  Ptr<Inner> absent;
  static constexpr auto Fields() {
    using R = SharedRow;
    return record::FieldList{CLIENT_FIELD(R, kept).Number(1), CLIENT_FIELD(R, fresh).Number(2).Mark(record::kNoReuse),
                             CLIENT_FIELD(R, absent).Number(3)};
  }
};

template <class R>
void SharedMembersReadAndWrite() {
  R row;
  row.kept = record::MakeShared<decltype(row.kept)>();
  row.kept->Item = "a";
  row.fresh = record::MakeShared<decltype(row.fresh)>();
  row.fresh->Item = "b";
  const std::string bytes = protorecord::EncodeMessage(row);
  EXPECT_EQ(Hex(bytes), "0a050a0161100012050a01621000") << "a null member is left out";
  EXPECT_EQ(Hex(protorecord::EncodeSparseMessage(row)), "0a030a016112030a0162");

  R back;
  ASSERT_TRUE(protorecord::DecodeMessage(bytes, back));
  ASSERT_TRUE(back.kept && back.fresh);
  EXPECT_EQ(back.kept->Item, "a");
  EXPECT_EQ(back.fresh->Item, "b");
  EXPECT_TRUE(back.absent == nullptr);

  // Reading into a record whose objects another record shares: an unmarked member is read into
  // (both see the new field), a marked one is made anew and the other record keeps its object.
  R other = back;
  ASSERT_TRUE(other.kept == back.kept && other.fresh == back.fresh);
  // kept {Quantity 5}, fresh {Quantity 7} and fresh again {Item "c"}: later fields of a number merge.
  ASSERT_TRUE(protorecord::DecodeMessage(std::string("\x0a\x02\x10\x05\x12\x02\x10\x07\x12\x03\x0a\x01\x63", 13), back));
  EXPECT_TRUE(back.kept == other.kept);
  EXPECT_EQ(other.kept->Item, "a");
  EXPECT_EQ(other.kept->Quantity, 5);
  EXPECT_FALSE(back.fresh == other.fresh);
  EXPECT_EQ(other.fresh->Item, "b");
  EXPECT_EQ(other.fresh->Quantity, 0);
  EXPECT_EQ(back.fresh->Item, "c");
  EXPECT_EQ(back.fresh->Quantity, 7);

  R cut;
  EXPECT_FALSE(protorecord::DecodeMessage(bytes.substr(0, 4), cut));
}

TEST(ProtoRecordCodec, SharedMembersAsPointersOrHandlesReadAndWriteAlike) {
  {
    SCOPED_TRACE("shared pointer");
    SharedMembersReadAndWrite<SharedRow<std::shared_ptr>>();
  }
  {
    SCOPED_TRACE("handle");
    SharedMembersReadAndWrite<SharedRow<engine::SharedHandle>>();
  }
}

struct OptionalTextRow {
  std::optional<std::string> m_value;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(OptionalTextRow, m_value).Number(3)}; }
};
struct OptionalCompactTextRow {
  OptionalCompactString m_value;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(OptionalCompactTextRow, m_value).Number(3)}; }
};

}  // namespace

// None (the field left out), the empty text (the field present, empty) and texts on either side of
// the inline boundary store and read as std::optional<std::string> does.
TEST(ProtoRecordCodec, OptionalCompactTextsShareTheStoredFormOfOptionalTexts) {
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("Hi"),
        std::optional<std::string>(std::string(CompactString::kInline + 1, 'h')), std::optional<std::string>("日本語")}) {
    SCOPED_TRACE(value ? Hex(*value) : std::string("none"));
    const std::string bytes = protorecord::EncodeMessage(OptionalTextRow{value});
    OptionalCompactTextRow compact{"replaced"};
    ASSERT_TRUE(protorecord::DecodeMessage(bytes, compact));
    if (!value) {
      EXPECT_EQ(compact.m_value, "replaced") << "an absent field leaves the member as it was";
      compact.m_value = std::nullopt;
    }
    EXPECT_EQ(compact.m_value.str(), value);
    EXPECT_EQ(Hex(protorecord::EncodeMessage(compact)), Hex(bytes));
    OptionalTextRow back;
    ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(compact), back));
    EXPECT_EQ(back.m_value, value);
  }
}

TEST(ProtoRecordCodec, CompactTextsShareTheStoredFormOfTexts) {
  const std::string texts[] = {"",
                               "a",
                               std::string(CompactString::kInline - 1, 'b'),
                               std::string(CompactString::kInline, 'c'),
                               std::string(CompactString::kInline + 1, 'd'),
                               std::string(300, 'e'),  // a two-byte length
                               "Größe 日本語 ✓",
                               std::string("nul\0inside", 10)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(Hex(text));
    PlainTextRow plain{"r", text, {text, "x"}};
    const std::string bytes = protorecord::EncodeMessage(plain);
    CompactTextRow compact;
    compact.m_scene = std::string(40, 'z');  // a heap text is replaced
    ASSERT_TRUE(protorecord::DecodeMessage(bytes, compact));
    EXPECT_EQ(compact.m_scene.view(), text);
    ASSERT_EQ(compact.m_tags.size(), 2u);
    EXPECT_EQ(compact.m_tags[0].view(), text);
    EXPECT_EQ(compact.m_tags[1].view(), "x");
    EXPECT_EQ(Hex(protorecord::EncodeMessage(compact)), Hex(bytes));

    // A length running past the end is refused, whatever its size.
    std::string cut = bytes.substr(0, bytes.find(text.empty() ? std::string_view("\x1a") : std::string_view(text)) +
                                          text.size() / 2);
    if (!text.empty()) {
      CompactTextRow partial;
      EXPECT_FALSE(protorecord::DecodeMessage(std::string_view(cut), partial));
    }
  }
  CompactTextRow absent;
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(PlainTextRow{"only id", "", {}}).substr(0, 9), absent));
  EXPECT_EQ(absent.m_scene.view(), "preset");  // an absent field keeps the constructor's value
}
