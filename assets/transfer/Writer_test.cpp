/*
 * Pins the binary record format from two sides and then tests its limits. A table of single writes
 * fixes the exact bytes, and a longer document is read back by Reader in the order it was written.
 * The round trip alone would still pass if writer and reader changed together, so the byte table
 * is what guards data already stored. The remaining tests feed counts larger than the input, which
 * must throw std::out_of_range, and follow the writer's buffer as it doubles, is reused and is
 * released.
 */
#include "assets/transfer/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "assets/transfer/Reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A small record: a number and a text.
struct Pair : ISerializable {
  int32_t n = 0;
  std::string s;
  void Read(IReader& r) override {
    n = r.ReadInt();
    // An absent text becomes an empty one here, so a Pair cannot tell the two apart after a round
    // trip.
    s = r.ReadString().value_or("");
  }
  // The fields go out in the order Read takes them back, as the format has no field names: with
  // the text written first, its count would be read as n.
  void Writer(IWriter& w) const override {
    w.Write(n);
    w.Write(s);
  }
};

// An enum is written at the width of its underlying type, so B, -2 as int16_t, takes two bytes: FE
// FF.
enum class Kind : int16_t { A = 1, B = -2 };

// Runs one write on a fresh writer, so the expected bytes of a case start at offset 0 and do not
// depend on earlier cases.
Bytes Encode(const std::function<void(Writer&)>& write) {
  Writer w;
  write(w);
  return w.Finish();
}

TEST(BinaryRecordTest, GoldenBytesOfEveryKind) {
  struct Case {
    const char* what;
    std::function<void(Writer&)> write;
    Bytes bytes;
  };
  Pair p;
  p.n = 7;
  p.s = "ab";
  // Numbers are little-endian, so 0x1234 gives 34 12. Texts, byte blocks, lists and maps start
  // with a four-byte count; -1 (FF FF FF FF) marks an absent text, block or list. A text counts
  // UTF-8 bytes, not characters: three for the first character and one for the a make 4. A record
  // starts with a flag byte, 0 when present and 1 when absent.
  const std::vector<Case> cases = {
      {"true", [](Writer& w) { w.Write(true); }, {1}},
      {"false", [](Writer& w) { w.Write(false); }, {0}},
      {"sbyte", [](Writer& w) { w.Write(int8_t{-2}); }, {0xFE}},
      {"byte", [](Writer& w) { w.Write(uint8_t{200}); }, {200}},
      {"short", [](Writer& w) { w.Write(int16_t{-2}); }, {0xFE, 0xFF}},
      {"ushort", [](Writer& w) { w.Write(uint16_t{0x1234}); }, {0x34, 0x12}},
      {"int", [](Writer& w) { w.Write(int32_t{-1}); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"uint", [](Writer& w) { w.Write(uint32_t{0xCA6598D0}); }, {0xD0, 0x98, 0x65, 0xCA}},
      {"long", [](Writer& w) { w.Write(int64_t{0x0102030405060708}); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"ulong", [](Writer& w) { w.Write(uint64_t{1}); }, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"float", [](Writer& w) { w.Write(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"double", [](Writer& w) { w.Write(-2.0); }, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"char", [](Writer& w) { w.Write(u'中'); }, {0x2D, 0x4E}},
      {"text", [](Writer& w) { w.Write("中a"); }, {4, 0, 0, 0, 0xE4, 0xB8, 0xAD, 'a'}},
      {"empty text", [](Writer& w) { w.Write(""); }, {0, 0, 0, 0}},
      {"no text", [](Writer& w) { w.WriteNullString(); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"bytes", [](Writer& w) { w.Write(Bytes{9, 8}); }, {2, 0, 0, 0, 9, 8}},
      {"no bytes", [](Writer& w) { w.WriteNullBytes(); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"record", [&](Writer& w) { w.Write(&p); }, {0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}},
      {"no record", [](Writer& w) { w.Write(static_cast<const ISerializable*>(nullptr)); }, {1}},
      {"enum", [](Writer& w) { w.Write(Kind::B); }, {0xFE, 0xFF}},
      {"list", [](Writer& w) { std::vector<int16_t> l{1, 2}; w.WriteList(&l); }, {2, 0, 0, 0, 1, 0, 2, 0}},
      {"no list", [](Writer& w) { w.WriteList<int32_t>(nullptr); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"map", [](Writer& w) { std::map<std::string, uint8_t> m{{"k", 5}}; w.WriteDictionary(&m); },
       {1, 0, 0, 0, 1, 0, 0, 0, 'k', 5}},
      {"list of records with a gap",
       [&](Writer& w) {
         // The gap costs one byte: count 2, flag 0 with the record's ten bytes, then a lone flag
         // 1.
         std::vector<std::shared_ptr<Pair>> l{std::make_shared<Pair>(p), nullptr};
         w.WriteList(&l);
       },
       {2, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.write), c.bytes) << c.what;
}

TEST(BinaryRecordTest, ReaderTakesBackWhatTheWriterWrote) {
  Pair p;
  p.n = -3;
  p.s = "x";
  std::vector<std::shared_ptr<Pair>> records{std::make_shared<Pair>(p), nullptr};
  std::map<int32_t, std::vector<std::string>> nested{{1, {"a", ""}}, {2, {}}};
  Writer w;
  w.Write(true);
  w.Write(uint64_t{0xFFFFFFFFFFFFFFFF});
  w.Write(0.1f);
  w.Write(u'é');
  w.Write("");
  w.WriteNullString();
  w.WriteNullBytes();
  w.WriteList(&records);
  w.WriteDictionary(&nested);
  w.Write(Kind::A);
  // Two bare floats, read back below as one vector, x first, with no count or flag.
  w.Write(1.0f);
  w.Write(2.0f);
  const Bytes doc = w.Finish();

  Reader r(doc);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadULong(), 0xFFFFFFFFFFFFFFFFu);
  EXPECT_EQ(r.ReadFloat(), 0.1f);
  EXPECT_EQ(r.ReadChar(), u'é');
  EXPECT_EQ(r.ReadString(), std::optional<std::string>(""));
  EXPECT_EQ(r.ReadString(), std::nullopt);
  EXPECT_EQ(r.ReadBytes(), std::nullopt);
  auto back = r.ReadList<std::shared_ptr<Pair>>();
  // ASSERT ends the test here, since the lines below dereference the list and index both elements.
  ASSERT_TRUE(back && back->size() == 2);
  EXPECT_EQ((*back)[0]->n, -3);
  EXPECT_EQ((*back)[0]->s, "x");
  EXPECT_EQ((*back)[1], nullptr);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_EQ((r.ReadDictionary<std::map<int32_t, std::vector<std::string>>>()), nested);
  EXPECT_EQ(r.ReadObject<Kind>(), Kind::A);
  auto v = r.ReadVector2();
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_THROW(r.ReadByte(), std::out_of_range);

  // Any non-zero byte is true; an absent record takes exactly one byte.
  const Bytes flags{7, 1, 0x42};
  // 7 reads as true, 1 is the flag of an absent record and 0x42 stays unread, which leaves the
  // offset at 2.
  Reader f(flags);
  EXPECT_TRUE(f.ReadBool());
  EXPECT_EQ(f.ReadSerializable<Pair>(), nullptr);
  EXPECT_EQ(f.Offset(), 2);
}

TEST(BinaryRecordTest, CountsThatCannotFitAreErrorsNotAllocations) {
  const std::vector<Bytes> bad = {
      {},                                    // nothing at all
      {5, 0, 0, 0, 'a', 'b'},                // text past the end
      {0xFF, 0xFF, 0xFF, 0x7F},              // a text of 2 GB
      {0x00, 0x00, 0x00, 0x40, 1},           // a list of a billion ints
  };
  // The last input is tried only as a list: 0x40000000 ints of 4 bytes are 2^32 bytes, which wraps
  // to 0 in 32-bit arithmetic, so a size check at that width would let it through.
  for (size_t i = 0; i < bad.size(); ++i) {
    Reader text(bad[i]);
    if (i < 3) {
      EXPECT_THROW(text.ReadString(), std::out_of_range) << i;
      Reader block(bad[i]);
      EXPECT_THROW(block.ReadBytes(), std::out_of_range) << i;
    }
    Reader list(bad[i]);
    EXPECT_THROW(list.ReadList<int32_t>(), std::out_of_range) << i;
  }
}

TEST(BinaryRecordTest, BufferDoublesBeforeItWouldFillAndIsReused) {
  Writer w;
  EXPECT_EQ(w.Capacity(), 2048);
  // 2047 bytes leave one free, so the capacity holds; one more would fill the buffer, so it
  // doubles.
  for (int i = 0; i < 2047; ++i) w.Write(uint8_t{1});
  EXPECT_EQ(w.Capacity(), 2048);
  w.Write(uint8_t{2});  // the 2048th byte
  EXPECT_EQ(w.Capacity(), 4096);

  Writer big;
  // The four-byte count and 10000 characters make 10004 bytes; 8192 is too small, so doubling ends
  // at 16384.
  big.Write(std::string(10000, 'x'));
  EXPECT_EQ(big.Capacity(), 16384);
  EXPECT_EQ(big.Size(), 10004);

  // Finish without release starts the next document at 0 in the same buffer.
  big.Finish();
  big.Write(int32_t{3});
  EXPECT_EQ(big.Capacity(), 16384);
  EXPECT_EQ(big.Finish(), (Bytes{3, 0, 0, 0}));
  big.Write(int8_t{1});
  std::ostringstream out;
  EXPECT_EQ(big.Write(out), 1);
  EXPECT_EQ(big.Size(), 1);
  EXPECT_EQ(big.Finish(true), Bytes{1});
  EXPECT_EQ(big.Capacity(), 0);
  big.Write(int8_t{4});  // a released writer that is used again starts a fresh buffer
  EXPECT_EQ(big.Finish(), Bytes{4});
}

}  // namespace
