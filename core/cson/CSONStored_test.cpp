#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <thread>
#include <vector>

#include "core/cson/CSON.h"
#include "core/cson/CSONKept.h"

using T = CSON::Element::EElementType;

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

std::string Len(int field, const std::string& payload) {
  std::string s = Bytes({field << 3 | 2});
  size_t n = payload.size();
  for (; n >= 0x80; n >>= 7) s.push_back(static_cast<char>(0x80 | (n & 0x7F)));
  s.push_back(static_cast<char>(n));
  return s + payload;
}

}  // namespace

TEST(CSONStored, LayoutOfObjectsAndElements) {
  CSON c;
  c.SetInt("a", -1);
  c.SetFloat("f", 1.5f);
  c.SetString("s", "hi");
  c.Item("o")->Object(std::make_shared<CSON>());
  c.Item("z");  // NONE: only key, type and the reserved flag
  std::string elA = Len(1, "a") + Bytes({0x10, 1, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x38, 0});
  std::string elF = Len(1, "f") + Bytes({0x10, 2, 0x25, 0x00, 0x00, 0xC0, 0x3F, 0x38, 0});
  std::string emptyObj = Bytes({0x10, 1, 0x18, 0});
  std::string elO = Len(1, "o") + Bytes({0x10, 4}) + Len(6, emptyObj) + Bytes({0x38, 0});
  std::string elS = Len(1, "s") + Bytes({0x10, 3}) + Len(5, "hi") + Bytes({0x38, 0});
  std::string elZ = Len(1, "z") + Bytes({0x10, 0, 0x38, 0});
  std::string expected = Len(1, elA) + Len(1, elF) + Len(1, elO) + Len(1, elS) + Len(1, elZ) + Bytes({0x10, 1, 0x18, 0});
  EXPECT_EQ(c.ToStored(), expected);

  // An element without a key writes no key field; an unsorted object writes the flag 0.
  CSON arr;
  arr.PushObject(std::make_shared<CSON>());
  EXPECT_EQ(arr.ToStored(), Len(1, Bytes({0x10, 4}) + Len(6, emptyObj) + Bytes({0x38, 0})) + Bytes({0x10, 0, 0x18, 0}));
}

TEST(CSONStored, ReaderStartsFromConstructorState) {
  auto empty = CSON::FromStored("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isSorted());
  EXPECT_EQ(empty->Count(), 0);

  // An element holding only a type: no key (null), empty string slot.
  auto c = CSON::FromStored(Len(1, Bytes({0x10, 3})) + Bytes({0x10, 0}));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Count(), 1);
  const auto& e = *c->Elements()[0];
  EXPECT_TRUE(e.KeyIsNull());
  EXPECT_EQ(e.ElementType(), T::STRING);
  EXPECT_EQ(e.String(), "");
  EXPECT_FALSE(c->isSorted());
}

TEST(CSONStored, RoundTripIsByteExactWithUnknownFields) {
  std::string unknownInElement = Bytes({0x78, 0x05}) + Len(12, "raw") + Bytes({0x85, 0x01, 1, 2, 3, 4});  // 15, 12, 16
  std::string unknownInObject = Len(9, "xy") + Bytes({0x21, 1, 2, 3, 4, 5, 6, 7, 8});  // 9 (bytes), 4 (fixed64)
  std::string nested = Len(1, Len(1, "k") + Bytes({0x10, 8, 0x18, 1, 0x38, 0})) + Bytes({0x10, 1, 0x18, 0}) + unknownInObject;
  std::string el = Len(1, "n") + Bytes({0x10, 4}) + Len(6, nested) + Bytes({0x38, 0}) + unknownInElement;
  std::string input = Len(1, el) + Bytes({0x10, 1, 0x18, 0}) + unknownInObject;
  auto c = CSON::FromStored(input);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->GetObject("n")->GetBoolean("k", false));
  EXPECT_EQ(c->ToStored(), input);
  // A clone drops nothing that the object model holds and writes the same known fields.
  EXPECT_EQ(CSON::FromStored(c->ToStored())->ToStored(), input);
}

TEST(CSONStored, DocumentsRoundTrip) {
  auto doc = CSON::FromJSON(
      R"({"id":"unit_01","lv":[1,2,null,4],"p":{"atk":1.25,"name":"\u5251\u58eb","on":false,"big":9999999999,"":3},"neg":-5,"":7})");
  doc->SetGridVector("pos", CGridVector(1.5f, -2.f));
  doc->SetAsset("icon", "ui/icon_01");
  std::string bytes = doc->ToStored();
  auto back = CSON::FromStored(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToStored(), bytes);
  EXPECT_EQ(back->ToJsonString(), doc->ToJsonString());
  EXPECT_EQ(back->GetGridVector("pos", CGridVector()), CGridVector(1.5f, -2.f));
}

TEST(CSONStored, CorruptInputIsRejected) {
  auto doc = CSON::FromJSON(R"({"a":{"b":[1,"two",3.5]},"c":"text"})");
  std::string bytes = doc->ToStored();
  // Every cut inside a message is an error (cuts at a field boundary of the top level are valid).
  int rejected = 0;
  for (size_t n = 1; n < bytes.size(); ++n)
    if (!CSON::FromStored(bytes.substr(0, n))) ++rejected;
  EXPECT_GT(rejected, 0);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"length past the end", Bytes({0x0A, 0x7F, 0x10})},
      {"huge length", Bytes({0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
      {"zero tag", Bytes({0x00})},
      {"end group without start", Bytes({0x0C})},
      {"truncated varint", Bytes({0x10, 0x80})},
      {"bad wire type", Bytes({0x0F})},
  };
  for (const auto& c : cases) EXPECT_FALSE(CSON::FromStored(c.bytes)) << c.name;

  // Nesting beyond the limit is an error, not a stack overflow.
  // object -> element -> object ... built inside out with real lengths
  std::string inner;
  for (int i = 0; i < 150; ++i) {
    std::string element = Bytes({0x10, 4, 0x32});
    // varint length of inner
    size_t n = inner.size();
    do {
      unsigned char b = n & 0x7F;
      n >>= 7;
      element.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    element += inner;
    std::string obj = Bytes({0x0A});
    n = element.size();
    do {
      unsigned char b = n & 0x7F;
      n >>= 7;
      obj.push_back(static_cast<char>(n ? b | 0x80 : b));
    } while (n);
    inner = obj + element;
  }
  EXPECT_FALSE(CSON::FromStored(inner));
}

TEST(CSONStored, DecodedOnWorkersAndUsedElsewhere) {
  auto doc = CSON::FromJSON(R"({"rows":[{"id":"a","v":[1,2,3]},{"id":"b","o":{"k":"\u5251"}}],"n":5})");
  const std::string bytes = doc->ToStored();
  std::vector<CSON::CSONPtr> results(5);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < results.size(); ++i)
    workers.emplace_back([&, i] {
      for (int round = 0; round < 50; ++round) results[i] = CSON::FromStored(bytes);
      results[i]->Item("w")->Int(static_cast<int32_t>(i));  // pooled on the worker
    });
  for (auto& w : workers) w.join();
  // The workers are gone; their objects live on and are dropped here.
  for (size_t i = 0; i < results.size(); ++i) {
    ASSERT_TRUE(results[i]);
    EXPECT_EQ(results[i]->GetInt("w", -1), static_cast<int32_t>(i));
    results[i]->RemoveKey("w");
    EXPECT_EQ(results[i]->ToStored(), bytes);
  }
  results.clear();
  EXPECT_EQ(CSON::FromStored(bytes)->ToJsonString(), doc->ToJsonString());
}

// Plain leaf elements are read by a short path; an element that turns out to be more (unknown
// fields after known ones, a nested object) is read again in full, and rows that repeat their
// keys in order, or change them, read the same either way.
TEST(CSONStored, LeafElementsAndTheirFallbackReadAlike) {
  std::string negative = Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});  // -1
  std::string leaf = Len(1, "x") + Len(1, "a") + Bytes({0x10, 1}) + negative + Bytes({0x38, 0});
  std::string withUnknown = Len(1, "b") + Bytes({0x10, 3}) + Len(5, "fifteen letters") + Bytes({0x78, 0x05});
  auto row = [](const std::string& object) { return Len(1, Bytes({0x10, 4}) + Len(6, object)); };
  std::string row1 = row(Len(1, leaf) + Len(1, withUnknown) + Bytes({0x10, 1}));
  std::string row2 = row(Len(1, Len(1, "a") + Bytes({0x10, 1, 0x18, 7})) + Len(1, Len(1, "c") + Bytes({0x10, 1})) + Bytes({0x10, 1}));
  std::string rows = Len(1, Bytes({0x10, 9}) + Len(6, row1 + row2 + Bytes({0x10, 0}))) + Bytes({0x10, 1});
  auto c = CSON::FromStored(rows);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Count(), 1);
  auto table = c->Elements()[0]->RawObject();
  ASSERT_EQ(table->Count(), 2);
  const CSON& first = *table->Elements()[0]->RawObject();
  const CSON& second = *table->Elements()[1]->RawObject();
  EXPECT_EQ(first.Elements()[0]->Key(), "a") << "a repeated key field: the last counts";
  EXPECT_EQ(first.GetInt("a"), -1);
  EXPECT_EQ(first.GetString("b"), "fifteen letters");
  EXPECT_EQ(second.GetInt("a"), 7);
  EXPECT_EQ(second.Elements()[1]->Key(), "c");
  EXPECT_FALSE(second.ContainsKey("b"));
  EXPECT_EQ(c->ToStored(), CSON::FromStored(c->ToStored())->ToStored());
  EXPECT_NE(c->ToStored().find(Bytes({0x78, 0x05})), std::string::npos) << "the unknown field is kept";

  // Nested objects of plain leaves are read by the short path too: a repeated object field
  // merges into the object read before, as in the full reader.
  auto keyed = [](const char* key, int v) { return Len(1, Len(1, key) + Bytes({0x10, 1, 0x18, v})); };
  std::string merged = Len(1, Len(1, "o") + Bytes({0x10, 4}) + Len(6, keyed("p", 2)) + Len(6, keyed("q", 3) + Bytes({0x10, 1})));
  auto m = CSON::FromStored(merged);
  ASSERT_TRUE(m);
  auto o = m->GetObject("o");
  EXPECT_EQ(o->Count(), 2);
  EXPECT_EQ(o->GetInt("p"), 2);
  EXPECT_EQ(o->GetInt("q"), 3);
}

// Unknown fields of an element are kept beside it, not in it: an element made in the block (or
// handed out again from the pool) of one that had some must not write them back.
TEST(CSONStored, UnknownFieldsLeaveWithTheirElement) {
  const std::string unknown = Bytes({0x78, 0x05});
  const std::string withUnknown = Len(1, Len(1, "a") + Bytes({0x10, 1, 0x18, 5}) + unknown);
  const std::string plain = Len(1, Len(1, "a") + Bytes({0x10, 1, 0x18, 5}));
  for (int round = 0; round < 3; ++round) {
    auto c = CSON::FromStored(withUnknown);
    ASSERT_TRUE(c);
    EXPECT_NE(c->ToStored().find(unknown), std::string::npos);
    c.reset();
    auto d = CSON::FromStored(plain);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ToStored().find(unknown), std::string::npos) << "round " << round;
  }
  auto c = CSON::FromStored(withUnknown);
  ASSERT_TRUE(c);
  c->Item("a")->ReturnPool();
  CSON fresh;
  fresh.Item("b", CSON::Element::GetPooledObject(true));
  EXPECT_EQ(fresh.ToStored().find(unknown), std::string::npos);
}

// A message kept as bytes is refused or accepted exactly as the reader would, and once used
// reads, writes and behaves as the object read at once.
TEST(CSONStored, DeferredMessageReadsAsTheEagerOne) {
  std::string unknown = Len(9, "xy") + Bytes({0x78, 0x05});
  auto doc = CSON::FromJSON(R"({"a":{"b":[1,"two",3.5]},"c":"text","d":{"k":true}})");
  std::string bytes = doc->ToStored() + unknown;

  std::vector<std::string> inputs = {bytes, "", Bytes({0x10, 0}), Bytes({0x0A, 0x7F, 0x10}), Bytes({0x00}), Bytes({0x0C}),
                                     Bytes({0x10, 0x80}), Bytes({0x0F})};
  for (size_t n = 1; n < bytes.size(); ++n) inputs.push_back(bytes.substr(0, n));
  for (const auto& in : inputs) {
    auto eager = CSON::FromStored(in);
    CSON deferred;
    ASSERT_EQ(deferred.ParseStoredDeferred(in.data(), in.size()), eager != nullptr) << in.size();
    if (!eager) continue;
    EXPECT_EQ(deferred.isSorted(), eager->isSorted());
    EXPECT_EQ(deferred.ToStored(), eager->ToStored());
  }

  // First use through a const path, a keyed write, and as the nested object of another element.
  auto kept = [&] {
    auto c = CSON::New();
    EXPECT_TRUE(c->ParseStoredDeferred(bytes.data(), bytes.size()));
    return c;
  };
  const auto readOnly = kept();
  EXPECT_EQ(static_cast<const CSON&>(*readOnly).GetString("c"), "text");
  EXPECT_EQ(readOnly->Count(), 3);
  auto written = kept();
  written->SetInt("b", 2);
  EXPECT_EQ(written->Keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(written->isSorted());
  CSON parent;
  parent.SetObject("p", kept());
  EXPECT_EQ(parent.GetObject("p")->GetObject("d")->GetBoolean("k", false), true);
  auto cleared = kept();
  cleared->Clear();
  EXPECT_EQ(cleared->Count(), 0);
  EXPECT_EQ(kept()->ToJsonString(), doc->ToJsonString());
  // An element read from it is the one it holds.
  auto holder = kept();
  holder->Item("c")->String("changed");
  EXPECT_EQ(holder->GetString("c"), "changed");
  // A second message merges into the kept one, as repeated fields do.
  auto merged = kept();
  std::string more = CSON::FromJSON(R"({"e":1})")->ToStored();
  ASSERT_TRUE(merged->ParseStored(more.data(), more.size()));
  EXPECT_EQ(merged->GetInt("e", 0), 1);
  EXPECT_EQ(merged->GetString("c"), "text");
}

// The fields of an element may come in any order and more than once: each is read where it
// stands, the last of a repeated one counting, whatever order the writer itself keeps.
TEST(CSONStored, ElementFieldsReadInAnyOrder) {
  const std::string key = Len(1, "k");
  const std::string f25 = Bytes({0x25, 0x00, 0x00, 0x20, 0x40});  // 2.5f
  struct Case {
    const char* what;
    std::string element;
    T type;
    int32_t i;
    float f;
    const char* text;
  } cases[] = {
      {"the type before the key", Bytes({0x10, 1}) + key + Bytes({0x18, 5}), T::INTEGER, 5, 0, nullptr},
      {"the value before the type", Bytes({0x18, 5, 0x10, 1}) + key, T::INTEGER, 5, 0, nullptr},
      {"the reserved flag first", Bytes({0x38, 0}) + key + Bytes({0x10, 3}) + Len(5, "t"), T::STRING, 0, 0, "t"},
      {"text and float before the key", Len(5, "t") + f25 + key + Bytes({0x10, 2}), T::FLOAT, 0, 2.5f, "t"},
      {"a repeated value", key + Bytes({0x10, 1, 0x18, 1, 0x38, 0, 0x18, 9}), T::INTEGER, 9, 0, nullptr},
      {"a repeated type", key + Bytes({0x10, 3, 0x18, 4, 0x10, 1}), T::INTEGER, 4, 0, nullptr},
      {"a repeated text", key + Bytes({0x10, 3}) + Len(5, "first") + Bytes({0x38, 0}) + Len(5, "second"), T::STRING, 0,
       0, "second"},
  };
  for (const Case& k : cases) {
    auto c = CSON::FromStored(Len(1, k.element) + Bytes({0x10, 1}));
    ASSERT_TRUE(c) << k.what;
    ASSERT_EQ(c->Count(), 1) << k.what;
    const CSON::Element& e = *c->Elements()[0];
    EXPECT_EQ(e.Key(), "k") << k.what;
    EXPECT_EQ(e.ElementType(), k.type) << k.what;
    EXPECT_EQ(e.RawInt(), k.i) << k.what;
    EXPECT_EQ(e.RawFloat(), k.f) << k.what;
    if (k.text) EXPECT_EQ(e.RawString(), k.text) << k.what;
  }
}

// An element that ends in the two bytes of the reserved flag is read the same whether those bytes
// are the flag or the end of a field before it, whatever comes between, and alike by the reader of
// plain objects and by the full one (which an unknown field of the object calls in).
TEST(CSONStored, ElementsEndingInTheFlagsBytesReadAsTheirFields) {
  const std::string key = Len(1, "k");
  const std::string flag = Bytes({0x38, 0});
  const std::string inner = Len(1, Len(1, "p") + Bytes({0x10, 1, 0x18, 2}) + flag);  // ends in the flag's bytes
  struct Case {
    const char* what;
    std::string element;
    T type;
    int32_t i;
    uint32_t floatBits;
    std::string text;
    int nested;  // elements of its object, -1 for none
  } cases[] = {
      {"a text ending in them, no flag", key + Bytes({0x10, 3}) + Len(5, std::string("a8\0", 3)), T::STRING, 0, 0,
       std::string("a8\0", 3), -1},
      {"a text ending in them, and the flag", key + Bytes({0x10, 3}) + Len(5, std::string("a8\0", 3)) + flag, T::STRING,
       0, 0, std::string("a8\0", 3), -1},
      {"a float ending in them, no flag", key + Bytes({0x10, 2, 0x25, 0, 0, 0x38, 0}), T::FLOAT, 0, 0x00380000u, "", -1},
      {"an object ending in them, no flag", key + Bytes({0x10, 4}) + Len(6, inner), T::OBJECT, 0, 0, "", 1},
      {"an object ending in them, and the flag", key + Bytes({0x10, 4}) + Len(6, inner) + flag, T::OBJECT, 0, 0, "", 1},
      {"a value of two bytes before the flag", key + Bytes({0x10, 1, 0x18, 0xC8, 0x01}) + flag, T::INTEGER, 200, 0, "",
       -1},
      {"a value of three bytes before the flag", key + Bytes({0x10, 1, 0x18, 0xA0, 0x8D, 0x06}) + flag, T::INTEGER,
       100000, 0, "", -1},
      {"the flag between fields and at the end", key + Bytes({0x10, 1}) + flag + Bytes({0x18, 7}) + flag, T::INTEGER, 7,
       0, "", -1},
      {"the type after the value", key + Bytes({0x18, 9, 0x10, 1}) + flag, T::INTEGER, 9, 0, "", -1},
      {"only the flag", flag, T::NONE, 0, 0, "", -1},
  };
  const std::string unknownInObject = Len(9, "xy");
  for (const Case& k : cases) {
    for (int way = 0; way < 3; ++way) {
      // The element alone in a block of its exact size (the sanitizers see a read past its end),
      // then followed by the object's flag, then also by an unknown field.
      const std::string bytes = Len(1, k.element) + (way ? Bytes({0x10, 1}) : "") + (way == 2 ? unknownInObject : "");
      const std::vector<char> block(bytes.begin(), bytes.end());
      auto c = std::make_shared<CSON>();
      const std::string what = std::string(k.what) + (way == 0 ? ", alone" : way == 2 ? ", full reader" : "");
      ASSERT_TRUE(c->ParseStored(block.data(), block.size())) << what;
      ASSERT_EQ(c->Count(), 1) << what;
      const CSON::Element& e = *c->Elements()[0];
      EXPECT_EQ(e.Key(), k.type == T::NONE ? "" : "k") << what;
      EXPECT_EQ(e.ElementType(), k.type) << what;
      EXPECT_EQ(e.RawInt(), k.i) << what;
      EXPECT_EQ(std::bit_cast<uint32_t>(e.RawFloat()), k.floatBits) << what;
      EXPECT_EQ(e.RawString(), k.text) << what;
      ASSERT_EQ(e.RawObject() != nullptr, k.nested >= 0) << what;
      if (k.nested >= 0) {
        EXPECT_EQ(e.RawObject()->Count(), k.nested) << what;
        EXPECT_EQ(e.RawObject()->GetInt("p"), 2) << what;
      }
    }
  }
  // A value whose bytes run into the flag's is no value: the message is refused.
  EXPECT_FALSE(CSON::FromStored(Len(1, key + Bytes({0x10, 1, 0x18, 0x80}) + flag) + Bytes({0x10, 1})));
}

// An object that ends in the four bytes of its two flags is read the same whether those bytes are
// its flags or the end of an element before them, and the last sorted flag counts.
TEST(CSONStored, ObjectsEndingInTheFlagsBytesReadAsTheirFields) {
  const std::string flags0 = Bytes({0x10, 0, 0x18, 0}), flags1 = Bytes({0x10, 1, 0x18, 0});
  const std::string leaf = Len(1, Len(1, "p") + Bytes({0x10, 1, 0x18, 2, 0x38, 0}));
  // An element without its reserved flag whose object ends the message: the bytes are its object's.
  const std::string holding = Len(1, Len(1, "o") + Bytes({0x10, 4}) + Len(6, leaf + flags0));
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    bool sorted;
  } cases[] = {
      {"an element's object ending it", holding, 1, true},
      {"an element's object, then the flags", holding + flags0, 1, false},
      {"flags between elements and at the end", leaf + flags0 + leaf + flags1, 2, true},
      {"flags between elements, unsorted at the end", leaf + flags1 + leaf + flags0, 2, false},
      {"only the flags", flags0, 0, false},
      {"a sorted flag of two bytes at the end", leaf + Bytes({0x10, 0x80, 0x01, 0x18, 0}), 1, true},
  };
  for (const Case& k : cases) {
    for (bool full : {false, true}) {
      // An unknown field of the object first calls in the full reader.
      auto c = CSON::FromStored((full ? Len(9, "xy") : "") + k.bytes);
      const std::string what = std::string(k.what) + (full ? ", full reader" : "");
      ASSERT_TRUE(c) << what;
      EXPECT_EQ(c->Count(), k.count) << what;
      EXPECT_EQ(c->isSorted(), k.sorted) << what;
      if (k.bytes == holding) {
        auto o = c->GetObject("o");
        EXPECT_EQ(o->GetInt("p"), 2) << what;
        EXPECT_FALSE(o->isSorted()) << what;
      }
    }
  }
}

// Rows read one after another take the key the row before had at the same place when its text is
// the same: a key that differs only in its first, a middle or its last byte is its own.
TEST(CSONStored, RowKeysDifferingInOneByteAreEachTheirOwn) {
  for (size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24}) {
    const std::string base(n, 'm');
    std::vector<std::string> keys = {base};
    for (size_t at : {size_t{0}, n / 2, n - 1}) {
      std::string k = base;
      k[at] = 'q';
      keys.push_back(k);
      keys.push_back(base);
    }
    std::string rows;
    for (const std::string& k : keys) rows += Len(1, Bytes({0x10, 4}) + Len(6, Len(1, Len(1, k) + Bytes({0x10, 1, 0x18, 1}))));
    auto c = CSON::FromStored(Len(1, Bytes({0x10, 9}) + Len(6, rows)) + Bytes({0x10, 1}));
    ASSERT_TRUE(c) << n;
    auto table = c->Elements()[0]->RawObject();
    ASSERT_EQ(table->Count(), static_cast<int32_t>(keys.size())) << n;
    for (size_t r = 0; r < keys.size(); ++r)
      EXPECT_EQ(table->Elements()[r]->RawObject()->Elements()[0]->Key(), keys[r]) << "length " << n << ", row " << r;
  }
}

namespace {

// One element of the stored form: key, type, then the int only when it is not 0.
std::string KeptEl(const std::string& key, int type, int value, const std::string& extra = "") {
  std::string el = Len(1, key) + Bytes({0x10, type});
  if (value != 0) el += Bytes({0x18, value});
  return Len(1, el + extra + Bytes({0x38, 0}));
}

}  // namespace

// A flag read straight from the kept bytes answers what the same read gives after reading the
// whole message, for every shape the reader accepts, and leaves the object as it was.
TEST(CSONStored, AFlagReadFromKeptBytesAnswersAsTheReadObject) {
  constexpr int kBool = 8, kInt = 1;
  const std::string sorted = Bytes({0x10, 1, 0x18, 0}), unsorted = Bytes({0x10, 0, 0x18, 0});
  std::string many;
  for (int i = 0; i < 40; ++i) many += KeptEl("k" + std::to_string(100 + i), kBool, i % 2);
  std::string some, someReversed;  // enough for a sorted object's key index, few enough to look at in place
  for (int i = 0; i < 23; ++i) {
    some += KeptEl("k" + std::to_string(100 + i), kBool, i % 3 == 0);
    someReversed = KeptEl("k" + std::to_string(100 + i), kBool, 1) + someReversed;
  }
  const std::string nullKey = Len(1, Bytes({0x10, kBool, 0x18, 1, 0x38, 0}));
  CSON built;
  built.SetInt("hp", 3);
  built.SetBoolean("_dead", true);
  built.SetString("name", "x");
  const std::vector<std::pair<const char*, std::string>> messages = {
      {"written by the object", built.ToStored()},
      {"empty", ""},
      {"flags only, sorted", sorted},
      {"flags only, unsorted", unsorted},
      {"flags only, given twice", sorted + unsorted + Bytes({0x18, 1})},
      {"flags only, the sorted one long", Bytes({0x10, 0x80, 0x01})},
      {"true, sorted", KeptEl("_dead", kBool, 1) + KeptEl("a", kInt, 4) + sorted},
      {"false, sorted", KeptEl("_dead", kBool, 0) + sorted},
      {"an integer, not a flag", KeptEl("_dead", kInt, 1) + sorted},
      {"repeated key, unsorted: the first", KeptEl("_dead", kBool, 0) + KeptEl("_dead", kBool, 1) + unsorted},
      {"repeated key, sorted", KeptEl("_dead", kBool, 1) + KeptEl("_dead", kBool, 0) + KeptEl("b", kBool, 1) + sorted},
      {"marked sorted but out of order", KeptEl("z", kBool, 1) + KeptEl("_dead", kBool, 1) + KeptEl("a", kBool, 1) + sorted},
      {"no sorted flag at all", KeptEl("a", kBool, 1) + KeptEl("_dead", kBool, 1)},
      {"the flag given twice, last wins", KeptEl("_dead", kBool, 1) + sorted + unsorted},
      {"null and empty keys", nullKey + KeptEl("", kBool, 1) + KeptEl("_dead", kBool, 1) + sorted},
      {"repeated type and value fields, last wins",
       KeptEl("_dead", kInt, 0, Bytes({0x10, kBool, 0x18, 0, 0x18, 2})) + unsorted},
      {"unknown fields in the element and the object",
       KeptEl("_dead", kBool, 1, Len(9, "xy") + Bytes({0x78, 0x05})) + Len(9, "zz") + sorted},
      {"only in a nested object", KeptEl("o", 4, 0, Len(6, KeptEl("_dead", kBool, 1) + sorted)) + sorted},
      {"more elements than are looked at in place", many + KeptEl("_dead", kBool, 1) + unsorted},
      {"many, sorted", KeptEl("_dead", kBool, 1) + many + sorted},
      {"some, sorted", KeptEl("_dead", kBool, 1) + some + sorted},
      {"some, marked sorted but reversed", someReversed + KeptEl("_dead", kBool, 1) + sorted},
      {"some behind null and empty keys", nullKey + KeptEl("", kBool, 1) + some + KeptEl("z", kBool, 1) + sorted},
      // Keys past ASCII in the object's own order: by UTF-16 code units, so a character beyond the
      // first plane (a surrogate pair) comes before the last of the first plane's.
      {"keys past ASCII, sorted", KeptEl("_dead", kBool, 1) + KeptEl("z", kBool, 0) + KeptEl("\xc3\xa9", kBool, 1) +
                                      KeptEl("\xc3\xbc", kBool, 0) + KeptEl("\xe4\xb8\x80", kBool, 1) +
                                      KeptEl("\xf0\x9f\x98\x80", kBool, 0) + KeptEl("\xef\xbd\x81", kBool, 1) + sorted},
  };
  for (const auto& [what, bytes] : messages) {
    auto eager = CSON::FromStored(bytes);
    ASSERT_NE(eager, nullptr) << what;
    for (const char* key : {"_dead", "a", "k100", "k111", "k122", "k138", "_dea", "_deadx", "z", "zz", "\xc3\xa9",
                            "\xc3\xbc", "\xe4\xb8\x80", "\xf0\x9f\x98\x80", "\xef\xbd\x81", ""}) {
      for (bool fallback : {false, true}) {
        CSON deferred;
        ASSERT_TRUE(deferred.ParseStoredDeferred(bytes.data(), bytes.size())) << what;
        const uint64_t stamp = deferred.ChangeStamp();
        EXPECT_EQ(csonkept::GetBoolean(deferred, key, fallback), eager->GetBoolean(key, fallback))
            << what << ", key " << key << ", default " << fallback;
        EXPECT_EQ(csonkept::GetBoolean(*eager, key, fallback), eager->GetBoolean(key, fallback)) << what;
        // An empty key is answered by reading the whole object, which may move its stamp once.
        if (*key) EXPECT_EQ(deferred.ChangeStamp(), stamp) << what << ", key " << key;
        EXPECT_EQ(deferred.ToStored(), eager->ToStored()) << what;
      }
    }
  }
}

// A thread reading the kept bytes into elements while another answers flags from them.
TEST(CSONStored, AFlagReadFromKeptBytesBesideAWholeRead) {
  CSON built;
  for (int i = 0; i < 20; ++i) built.SetInt("k" + std::to_string(i), i);
  built.SetBoolean("_dead", true);
  const std::string bytes = built.ToStored();
  for (int round = 0; round < 50; ++round) {
    CSON deferred;
    ASSERT_TRUE(deferred.ParseStoredDeferred(bytes.data(), bytes.size()));
    std::thread reader([&] { EXPECT_EQ(deferred.GetInt("k7", -1), 7); });
    EXPECT_TRUE(csonkept::GetBoolean(deferred, "_dead", false));
    reader.join();
    EXPECT_TRUE(csonkept::GetBoolean(deferred, "_dead", false));
  }
}

namespace {

// An object as the reader left it: its sorted flag, then each element's key (~ for none), type,
// value and text, nested objects in brackets.
std::string Shape(const CSON& c) {
  std::string s = c.isSorted() ? "s" : "u";
  for (const auto& e : c.Elements()) {
    s += " " + (e->KeyIsNull() ? std::string("~") : e->Key()) + ":" + std::to_string(static_cast<int>(e->ElementType())) +
         "=" + std::to_string(e->RawInt()) + std::string(e->RawString());
    if (e->RawObject()) s += "[" + Shape(*e->RawObject()) + "]";
  }
  return s;
}

}  // namespace

// Objects read the same whether the thread's pool of handed-back elements is empty or
// holds some (which the reader then takes): flags alone, flags among the elements, array items,
// a later element that the short path cannot read, and objects within objects; nested in an
// element or as a whole message.
TEST(CSONStored, ObjectsReadAlikeWithAndWithoutPooledElements) {
  auto el = [](const std::string& key, int type, int value) {
    return Len(1, Len(1, key) + Bytes({0x10, type, 0x18, value, 0x38, 0}));
  };
  auto item = [](int value) { return Len(1, Len(1, "") + Bytes({0x10, 1, 0x18, value})); };
  auto nested = [](const std::string& object) { return Len(1, Len(1, "o") + Bytes({0x10, 4}) + Len(6, object)) + Bytes({0x10, 1}); };
  struct Case {
    const char* what;
    std::string object;
    const char* shape;  // of the nested object
  } cases[] = {
      {"flags alone, unsorted", Bytes({0x10, 0, 0x18, 0}), "u"},
      {"no field at all", "", "s"},
      {"the flag before and after the elements", Bytes({0x10, 0}) + el("a", 1, 2) + Bytes({0x10, 1}) + el("b", 1, 3),
       "s a:1=2 b:1=3"},
      {"an element with no key", Len(1, Bytes({0x10, 1, 0x18, 6})), "s ~:1=6"},
      {"array items", item(4) + item(5) + Bytes({0x10, 0, 0x18, 0}), "u :1=4 :1=5"},
      {"an unknown field in the last element", el("a", 1, 2) + Len(1, Len(1, "b") + Bytes({0x10, 1, 0x78, 5})),
       "s a:1=2 b:1=0"},
      {"objects within objects", el("a", 1, 1) + Len(1, Len(1, "n") + Bytes({0x10, 4}) + Len(6, el("c", 3, 0) + Bytes({0x10, 0}))),
       "s a:1=1 n:4=0[u c:3=0]"},
  };
  for (bool pooled : {false, true}) {
    std::vector<CSON::ElementPtr> handedBack;
    for (const Case& k : cases) {
      if (pooled) {
        // More than any case reads, each holding what a reader must clear.
        for (int i = 0; i < 12; ++i) {
          handedBack.push_back(CSON::Element::New("kept"));
          handedBack.back()->String("a text well past fifteen bytes");
          handedBack.back()->ReturnPool();
        }
      }
      auto c = CSON::FromStored(nested(k.object));
      ASSERT_TRUE(c) << k.what;
      ASSERT_EQ(c->Count(), 1) << k.what;
      ASSERT_TRUE(c->Elements()[0]->RawObject()) << k.what;
      EXPECT_EQ(Shape(*c->Elements()[0]->RawObject()), k.shape) << k.what << (pooled ? ", pooled" : "");
      // The same object as a whole message.
      auto whole = CSON::FromStored(k.object);
      ASSERT_TRUE(whole) << k.what;
      EXPECT_EQ(Shape(*whole), k.shape) << k.what << " as a message" << (pooled ? ", pooled" : "");
    }
  }
}
