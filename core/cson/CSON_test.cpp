/*
 * Exercises the in-memory CSON tree: ordered key lookup, typed reads and their log lines, merging,
 * cloning, pooled elements, and the stamp that tells whether a tree was edited. Many cases turn on
 * the sorted flag, which decides how a key is searched, and on element handles that stay shared
 * with the object after it hands them out. Searches are compared with a plain reference search
 * kept in this file. Log captures and the element pool hold state between calls, so the order of
 * steps inside those tests matters.
 */
#include "core/cson/CSON.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/text/Utf16.h"
#include "engine/base/Debug.h"

using E = CSON::Element;
using T = CSON::Element::EElementType;

namespace {

std::vector<std::string> KeysOf(const CSON& c) { return c.Keys(); }

// One element of each stored type, with fixed contents. The conversion table below repeats these
// values, such as 7, 2.5 and "12", so the two must be changed together.
CSON::ElementPtr Make(T type) {
  auto e = E::New("k");
  switch (type) {
    case T::NONE: break;
    case T::INTEGER: e->Int(7); break;
    case T::FLOAT: e->Float(2.5f); break;
    case T::STRING: e->String("12"); break;
    case T::OBJECT: e->Object(std::make_shared<CSON>()); break;
    case T::ASSET: e->SetAsset("icon_1"); break;
    case T::GRID: e->GridUnit(CGridUnit(1.5f)); break;
    case T::GRID_VECTOR: e->GridVector(CGridVector(1.f, 2.f)); break;
    case T::BOOLEAN: e->Boolean(true); break;
    case T::ARRAY: e->Array(std::make_shared<CSON>()); break;
  }
  return e;
}

}  // namespace

TEST(CSON, KeyReaderInsertsAtSortedPlaceOrAppends) {
  CSON sorted;
  sorted.SetInt("c", 3);
  sorted.SetInt("a", 1);
  // In a sorted object a missing key answers the complement of its insertion place: b belongs at
  // index 1 between a and c, and ~1 is -2. An unsorted object answers plain -1.
  EXPECT_EQ(sorted.IndexOfKey("b"), -2);
  // Reading an absent key through Item inserts a NONE element, at the sorted place if the object
  // is in order and at the end if not.
  auto b = sorted.Item("b");
  EXPECT_EQ(b->ElementType(), T::NONE);
  EXPECT_EQ(KeysOf(sorted), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(sorted.isSorted());

  CSON unsorted;
  // Pushing c before a breaks the order, which sends lookups down the unsorted path.
  unsorted.Push(E::New("c"));
  unsorted.Push(E::New("a"));
  EXPECT_EQ(unsorted.IndexOfKey("b"), -1);
  unsorted.Item("b");
  EXPECT_EQ(KeysOf(unsorted), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(unsorted.IndexOfKey("a"), 1);
}

TEST(CSON, OrdinalKeyOrderByUtf16CodeUnits) {
  CSON c;
  for (const char* k : {"a", "B", "", "ab", "\xEF\xBD\x81" /* U+FF41 */, "\xF0\x9F\x98\x80" /* U+1F600 */, "Z"})
    c.SetInt(k, 1);
  // Upper case before lower case; a supplementary character (lead surrogate D83D) before U+FF41.
  EXPECT_EQ(KeysOf(c), (std::vector<std::string>{"", "B", "Z", "a", "ab", "\xF0\x9F\x98\x80", "\xEF\xBD\x81"}));
  // Looking each key up again proves that search and insertion use the same order. If they
  // differed, some keys would be present but not found.
  for (int i = 0; i < c.Count(); ++i) EXPECT_EQ(c.IndexOfKey(c.Keys()[i]), i);
}

TEST(CSON, KeyOrderAgreesWithUtf16OrdinalComparison) {
  // Some fragments are lone bytes that are not valid UTF-8, so joined keys can hold broken
  // sequences, or valid ones put together from pieces. The order must hold for those too.
  const char* fragments[] = {"a", "B", "z", "~", "\xC3\xA9", "\xE5\x89\x91", "\xEE\x80\x80", "\xEF\xBD\x81",
                          "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "", "\xE5", "\x80", "0123456789"};
  std::vector<std::string> keys;
  // A fixed seed gives the same 400 keys on every run, so a failure can be repeated.
  uint32_t seed = 1;
  for (int i = 0; i < 400; ++i) {
    std::string k;
    int len = 1 + static_cast<int>(seed % 4);
    for (int j = 0; j < len; ++j) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of this kind of generator repeat after short periods, so the index is taken
      // from higher ones.
      k += fragments[(seed >> 8) % std::size(fragments)];
    }
    keys.push_back(k);
  }
  CSON c;
  for (const auto& k : keys) c.Push(E::New(k));
  c.ResortElement();
  std::vector<std::string> expected = keys;
  // Stability matters because some keys compare equal: the sorted object must keep them in the
  // order in which they were pushed.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::string& a, const std::string& b) { return utf16::CompareOrdinal(a, b) < 0; });
  EXPECT_EQ(c.Keys(), expected);
  for (const auto& k : keys) {
    int32_t at = c.IndexOfKey(k);
    ASSERT_GE(at, 0) << k;
    // With duplicates the index found may be that of another equal key, so the key at that index
    // is compared and not the index.
    EXPECT_EQ(utf16::CompareOrdinal(c.Keys()[at], k), 0) << k;
  }
}

// The halving of a sorted search done plainly over the live elements: what IndexOfKey must
// answer, however it gets there, even when the list no longer is in order.
int32_t PlainSortedIndex(const CSON& c, std::string_view key) {
  const auto& els = c.Elements();
  auto below = [&](size_t i) {
    const auto& e = els[i];
    // A null element or null key counts as below every text, including the empty one.
    if (!e || e->KeyIsNull()) return true;
    return utf16::CompareOrdinal(e->Key(), key) < 0;
  };
  // With no elements the insertion place is 0, and its complement is -1.
  if (els.empty()) return ~0;
  size_t base = 0, len = els.size();
  // Each pass halves the range while base stays on the first candidate. For b in a, c: half is 1
  // and a is below b, so base becomes 1 and len 1. The final comparison finds c above b and
  // answers ~1, which is -2.
  while (len > 1) {
    size_t half = len / 2;
    // The test is strictly below, so equal keys in an ordered list lead to the first of them.
    if (below(base + half - 1)) base += half;
    len -= half;
  }
  int c0 = !els[base] || els[base]->KeyIsNull() ? -1 : utf16::CompareOrdinal(els[base]->Key(), key);
  if (c0 == 0) return static_cast<int32_t>(base);
  // The last candidate may still be below the key, in which case the insertion place is one past
  // it.
  return ~static_cast<int32_t>(c0 < 0 ? base + 1 : base);
}

TEST(CSON, SearchOfLargeObjectsAroundSixteenByteKeys) {
  // Keys that part before, at and after their 16th byte, that end in zero bytes, that are
  // prefixes of one another, and (in the second table) that leave ASCII early or late.
  std::vector<std::string> ascii = {"", "a", "ab", "abc", std::string("ab\0", 3), std::string("ab\0\0", 4),
                                    "0123456789abcde", "0123456789abcdef", "0123456789abcdeg", "0123456789abcdefA",
                                    "0123456789abcdefB", "0123456789abcdefAA", "0123456789abcdef\x7F", "Zz", "zZ", "~",
                                    "m_param_key_1", "m_param_key_10", "m_param_key_100", "m_param_key_2"};
  // Here non-ASCII bytes occur within the first 16 bytes of some keys, so the object cannot be
  // treated as plain ASCII there.
  std::vector<std::string> mixed = ascii;
  mixed.insert(mixed.end(), {"0123456789abcdef\xE5\x89\x91", "\xE5\x89\x91", "0123456789abcde\xC3\xA9",
                             "\xF0\x9F\x98\x80", "\xEF\xBD\x81", "0123456789abcdef\xF0\x9F\x98\x80"});
  std::vector<std::string> late = ascii;  // plain ASCII in the first 16 bytes only
  late.insert(late.end(), {"0123456789abcdef\xE5\x89\x91", "0123456789abcdef\xF0\x9F\x98\x80",
                           "0123456789abcdef\xEF\xBD\x81", "0123456789abcdef\xEF"});
  // Most of these are absent and lie close to stored keys, such as a prefix or the same text with
  // one more zero byte. Strings with zero bytes need an explicit length, or they would end at the
  // first zero.
  std::vector<std::string> probes = {"", "0", "0123456789abcdef", std::string("0123456789abcdef\0", 17),
                                     "0123456789abcdefAB", std::string("ab\0\0\0", 5),
                                     "m_param_key_", "m_param_key_11", "\x7F", "\xE5", "0123456789abcdef\xEF\xBD\x81"};
  for (const auto* keys : {&ascii, &mixed, &late}) {
    CSON c;
    // Inserted in a scrambled order, each probe checked as the object grows past the size at
    // which searching changes its way.
    for (size_t i = 0; i < keys->size(); ++i) {
      // Stepping by 7 visits every key exactly once, because 7 shares no factor with the table
      // sizes 20, 24 and 26.
      c.SetInt((*keys)[i * 7 % keys->size()], static_cast<int32_t>(i));
      for (const auto& k : *keys) ASSERT_EQ(c.IndexOfKey(k), PlainSortedIndex(c, k)) << c.Count() << " " << k;
      for (const auto& k : probes) ASSERT_EQ(c.IndexOfKey(k), PlainSortedIndex(c, k)) << c.Count() << " " << k;
    }
    ASSERT_TRUE(c.isSorted());
    for (int32_t i = 0; i < c.Count(); ++i) EXPECT_EQ(c.IndexOfKey(c.Keys()[static_cast<size_t>(i)]), i);
  }
}

TEST(CSON, SearchFollowsEditsMadeBehindTheObject) {
  auto make = [] {
    // Forty members, key100 to key139, are enough for the edits below to hit the start, the middle
    // and the end.
    auto c = std::make_shared<CSON>();
    for (int i = 0; i < 40; ++i) c->SetInt("key" + std::to_string(100 + i), i);
    return c;
  };
  struct Case {
    const char* what;
    std::function<void(CSON&)> edit;
  };
  // Lives outside the case table because one edit captures it by reference, so it must outlast the
  // loop that runs the edits.
  auto other = E::New("key999");
  const Case cases[] = {
      {"a key set on a held element", [](CSON& c) { c.Elements()[3]->SetKey("key200"); }},
      {"a key cleared", [](CSON& c) { c.Elements()[20]->SetKeyNull(); }},
      {"an element copied over a held one", [&](CSON& c) { other->Clone(*c.Elements()[0]); }},
      {"a held element moved under another key", [](CSON& c) {
         // Storing the element in d gives it the key key105 while c still holds it at index 30, so
         // c's order changes without a call on c.
         CSON d;
         d.Item("key105", c.Elements()[30]);
       }},
      {"a returned element handed out again", [](CSON& c) {
         // The list still refers to the element that was given back, so a key set by its next user
         // also shows up in c.
         c.Elements()[10]->ReturnPool();
         E::GetPooledObject(true)->SetKey("zzz");
       }},
      {"the live list edited", [](CSON& c) {
         // The reference is taken first and SortElement then restores the flag. The edits that
         // follow break the order while the object still claims to be sorted.
         auto& list = c.elements();
         c.SortElement();
         list.pop_back();
         list.insert(list.begin(), E::New("key999"));
       }},
  };
  std::vector<std::string> probes = {"key100", "key103", "key105", "key120", "key130", "key139", "key200", "key999", "zzz", ""};
  for (const auto& tc : cases) {
    auto c = make();
    // Searching before the edit gives the object the chance to prepare whatever it keeps for
    // lookups. Without this pass, stale search data could go unnoticed.
    for (const auto& k : probes) ASSERT_EQ(c->IndexOfKey(k), PlainSortedIndex(*c, k)) << "before " << tc.what;
    tc.edit(*c);
    for (const auto& k : probes) {
      // While the flag is set, the answer must equal plain halving even over a disordered list.
      // Once it is cleared, the key only has to be found if some element has it.
      if (c->isSorted())
        EXPECT_EQ(c->IndexOfKey(k), PlainSortedIndex(*c, k)) << tc.what << ": " << k;
      else
        EXPECT_EQ(c->ContainsKey(k), std::any_of(c->Elements().begin(), c->Elements().end(), [&](const auto& e) {
                    return e && !e->KeyIsNull() && e->Key() == k;
                  })) << tc.what << ": " << k;
    }
  }
}

TEST(CSON, NullKeySortsFirst) {
  CSON c;
  c.SetInt("a", 1);
  c.PushObject(std::make_shared<CSON>());  // no key
  c.ResortElement();
  EXPECT_TRUE(c.Elements()[0]->KeyIsNull());
  EXPECT_EQ(c.IndexOfKey("a"), 1);
  // The null key occupies index 0, so an empty key would go in at 1, and ~1 is -2.
  EXPECT_EQ(c.IndexOfKey(""), -2);  // an empty key is not the missing one
}

TEST(CSON, IndexReaderGrowsWithNoneElements) {
  CSON arr;
  // Asking for index 3 of an empty list creates elements 0 to 3 and returns the last.
  arr.Item(3)->Int(5);
  ASSERT_EQ(arr.Count(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(arr.Elements()[i]->ElementType(), T::NONE);
    // Elements created as filler have an empty key, not a null one, unlike the items that the
    // array loaders produce.
    EXPECT_EQ(arr.Elements()[i]->Key(), "");
    EXPECT_FALSE(arr.Elements()[i]->KeyIsNull());
  }
  EXPECT_TRUE(arr.isSorted());
  EXPECT_THROW(arr.Item(-1), std::out_of_range);
}

TEST(CSON, LongSetterLimits) {
  // Both ends of the 32-bit range are excluded: 2147483646 is kept as an INTEGER, but 2147483647
  // and -2147483648 become text. The value reads back unchanged either way.
  struct Case {
    int64_t value;
    T type;
    const char* text;
  } cases[] = {
      {2147483646, T::INTEGER, "2147483646"},
      {-2147483647, T::INTEGER, "-2147483647"},
      {2147483647, T::STRING, "2147483647"},
      {-2147483648LL, T::STRING, "-2147483648"},
      {9223372036854775807LL, T::STRING, "9223372036854775807"},
  };
  for (const auto& c : cases) {
    E e;
    e.Long(c.value);
    EXPECT_EQ(e.ElementType(), c.type) << c.text;
    EXPECT_EQ(e.String(), c.text);
    EXPECT_EQ(e.Long(), c.value);
  }
}

// The conversion table of the typed reads: each row a stored type, each cell the value read and
// whether a type error line is written.
TEST(CSON, TypedReadConversionTable) {
  engine::LogCapture log;
  struct Row {
    T type;
    // These flags follow the order of the check calls below. The values after them are what each
    // read returns, error or not.
    bool intErr, longErr, floatErr, stringErr, boolErr, gridErr, vecErr;
    int32_t i;
    int64_t l;
    float f;
    std::string s;
  } rows[] = {
      {T::NONE, false, true, false, false, true, true, true, 0, 0, 0, ""},
      {T::INTEGER, false, false, false, false, true, false, true, 7, 7, 7, "7"},
      {T::FLOAT, false, false, false, false, true, false, true, 2, 2, 2.5f, "2.5"},
      {T::STRING, false, false, true, false, true, true, true, 12, 12, 0, "12"},
      {T::OBJECT, true, true, true, true, true, true, true, 0, 0, 0, ""},
      {T::ASSET, true, true, true, false, true, true, true, 0, 0, 0, "icon_1"},
      {T::GRID, true, true, false, true, true, false, true, 0, 0, 1.5f, ""},
      {T::GRID_VECTOR, true, true, true, true, true, true, false, 0, 0, 0, ""},
      {T::BOOLEAN, true, true, false, false, false, true, true, 0, 0, 1, "True"},
      {T::ARRAY, true, true, true, true, true, true, true, 0, 0, 0, ""},
  };
  for (const auto& r : rows) {
    auto e = Make(r.type);
    const std::string name = E::TypeName(r.type);
    // The level is a parameter because a refused Int read is written as an ordinary log entry,
    // while the other reads write errors.
    auto check = [&](const char* kind, bool err, engine::LogType where, auto read) {
      // The capture is shared by the whole table, so it is emptied before each read to count only
      // that read's lines.
      log.Clear();
      read();
      std::string line = std::string("CSON Type Error: Requesting ") + kind + ", but it is " + name;
      EXPECT_EQ(log.Count(where, line), err ? 1u : 0u) << name << " as " << kind;
      // The total is checked as well, so that a differently worded or second line is also caught.
      EXPECT_EQ(log.Entries().size(), err ? 1u : 0u) << name << " as " << kind;
    };
    check("INTEGER", r.intErr, engine::LogType::Log, [&] { EXPECT_EQ(e->Int(), r.i) << name; });
    check("LONG", r.longErr, engine::LogType::Error, [&] { EXPECT_EQ(e->Long(), r.l) << name; });
    check("FLOAT", r.floatErr, engine::LogType::Error, [&] { EXPECT_EQ(e->Float(), r.f) << name; });
    check("STRING", r.stringErr, engine::LogType::Error, [&] { EXPECT_EQ(e->String(), r.s) << name; });
    check("BOOLEAN", r.boolErr, engine::LogType::Error, [&] { EXPECT_EQ(e->Boolean(), r.type == T::BOOLEAN); });
    check("GRID", r.gridErr, engine::LogType::Error, [&] { e->GridUnit(); });
    check("GRID_VECTOR", r.vecErr, engine::LogType::Error, [&] { e->GridVector(); });
    // Object and Array reads are left out of this table because they may convert the element they
    // are called on.
    EXPECT_EQ(e->ElementType(), r.type) << "reads never change the element";
  }
  EXPECT_EQ(Make(T::GRID_VECTOR)->GridVector(), CGridVector(1.f, 2.f));
  EXPECT_EQ(Make(T::INTEGER)->GridUnit(), CGridUnit(7.f));
}

TEST(CSON, RoundingAndParsingOfIntReads) {
  engine::LogCapture log;
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values out of range stop at
  // the 32-bit limits.
  struct Case {
    float f;
    int32_t i;
  } rounding[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {-0.6f, -1}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
  for (const auto& c : rounding) {
    E e;
    e.Float(c.f);
    EXPECT_EQ(e.Int(), c.i) << c.f;
    // Long reads of a float stop at the same 32-bit limits, so 1e20 does not become a larger
    // 64-bit number.
    EXPECT_EQ(e.Long(), c.i) << c.f;
  }
  E s;
  // Surrounding spaces are accepted, but text with a fraction is not cut to a whole number: "1.5"
  // reads as 0 and is logged.
  s.String(" -12 ");
  EXPECT_EQ(s.Int(), -12);
  s.String("1.5");
  EXPECT_EQ(s.Int(), 0);
  EXPECT_EQ(log.Count(engine::LogType::Log, "CSON Type Error: Requesting INTEGER, but it is STRING"), 1u);
  s.String("99999999999");
  EXPECT_EQ(s.Long(), 99999999999LL);
  E big;
  // Seven significant digits are written, so the last digit of 12345678 is rounded into
  // 1.234568E+07.
  big.Float(12345678.f);
  EXPECT_EQ(big.String(), "1.234568E+07");
  E small;
  small.Float(0.1f);
  EXPECT_EQ(small.String(), "0.1");
}

TEST(CSON, SettersClearStaleSlots) {
  E e;
  e.String("x");
  e.Int(5);
  // Each setter must empty the slots of the type held before, or a raw read would still show the
  // old text or number.
  EXPECT_EQ(e.RawString(), "");
  e.GridVector(CGridVector(3.f, 4.f));
  EXPECT_EQ(e.RawInt(), 0);
  // The vector keeps its numbers in a nested object. Setting another vector changes that object in
  // place, so handles to it stay valid.
  auto nested = e.RawObject();
  e.GridVector(CGridVector(5.f, 6.f));
  EXPECT_EQ(e.RawObject(), nested) << "an existing grid vector keeps its nested object";
  EXPECT_EQ(e.GridVector(), CGridVector(5.f, 6.f));
  // Null is handled differently by the two setters: Object turns the element into NONE, while
  // Array keeps the type and supplies an empty list.
  e.Object(nullptr);
  EXPECT_EQ(e.ElementType(), T::NONE);
  e.Int(3);
  e.Array(nullptr);
  ASSERT_EQ(e.ElementType(), T::ARRAY);
  ASSERT_TRUE(e.RawObject());
  EXPECT_EQ(e.RawObject()->Count(), 0);
  // The Object reader converts silently.
  engine::LogCapture log;
  E i;
  i.Int(9);
  // Reading an integer as an object replaces it with an empty object, so this reader changes the
  // element and should not be used to probe a type.
  auto o = i.Object();
  EXPECT_EQ(i.ElementType(), T::OBJECT);
  EXPECT_EQ(o->Count(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(CSON, ByKeyReadsNeverConvertOrLog) {
  engine::LogCapture log;
  CSON c;
  c.SetFloat("f", 2.5f);
  c.SetInt("i", 3);
  c.SetString("s", "7");
  // A missing text is stored under its key, yet reads like an absent one, so the default still
  // applies.
  c.SetString("n", std::nullopt);
  c.SetBoolean("b", true);
  // By-key reads are stricter than element reads: a float is not rounded to an integer, and the
  // text "7" is not parsed.
  EXPECT_FALSE(c.GetInt("f").has_value());
  EXPECT_EQ(c.GetInt("s", -1), -1);
  EXPECT_EQ(c.GetFloat("i"), 3.f);
  EXPECT_EQ(c.GetString("i"), "3");
  EXPECT_EQ(c.GetString("b"), "True");
  EXPECT_EQ(c.GetString("n"), std::nullopt);
  EXPECT_EQ(c.GetString("n", "d"), "d");
  EXPECT_EQ(c.GetBoolean("i", true), true);
  EXPECT_EQ(c.GetGridUnit("f", CGridUnit(9.f)), CGridUnit(9.f));
  // An absent object is answered with a fresh one that is not attached, so writes to it do not
  // reach c. Only a stored object is live.
  auto missing = c.GetObject("o");
  missing->SetInt("x", 1);
  EXPECT_FALSE(c.ContainsKey("o"));
  EXPECT_FALSE(c.ContainsKey("x"));
  EXPECT_TRUE(log.Entries().empty());
  c.SetObject("o", std::make_shared<CSON>());
  c.GetObject("o")->SetInt("x", 1);
  EXPECT_EQ(c.GetObject("o")->GetInt("x", 0), 1) << "live nested object";
}

// Blue has the value 3 so that the integer member below matches an enumerator by number. It must
// still be refused, since only names are looked up.
enum class EColor : int32_t { Red = 0, Blue = 3 };
CLIENT_ENUM(EColor, Red, Blue);

TEST(CSON, GetEnumByExactName) {
  CSON c;
  c.SetString("a", "Blue");
  // The match is case sensitive, so blue falls back to the default.
  c.SetString("b", "blue");
  c.SetInt("c", 3);
  EXPECT_EQ(c.GetEnum("a", EColor::Red), EColor::Blue);
  EXPECT_EQ(c.GetEnum("b", EColor::Red), EColor::Red);
  EXPECT_EQ(c.GetEnum("c", EColor::Red), EColor::Red);
  EXPECT_EQ(c.GetEnum("z", EColor::Blue), EColor::Blue);
}

TEST(CSON, SortedFlagFollowsTheOperations) {
  CSON c;
  c.SetInt("b", 1);
  c.SetInt("a", 2);
  EXPECT_TRUE(c.isSorted());
  c.RemoveKey("a");
  c.SetCount(3, false);
  c.Item(5);
  c.Clear();
  EXPECT_TRUE(c.isSorted()) << "removing, counting, growing and clearing keep the flag";
  // Handing out the editable list clears the flag at once, whether or not the caller changes
  // anything.
  c.elements();
  EXPECT_FALSE(c.isSorted());
  CSON d;
  d.PushObject(std::make_shared<CSON>());
  EXPECT_FALSE(d.isSorted());
  CSON e;
  // Adding an unsorted object passes its state on, even though the target was empty and sorted.
  e.AddCSON(d);
  EXPECT_FALSE(e.isSorted());
  CSON f;
  f.SortElement();
  EXPECT_TRUE(f.isSorted());
}

TEST(CSON, ResortElementSortsNestedObjectsButNotArrays) {
  auto inner = std::make_shared<CSON>();
  inner->Push(E::New("z"));
  inner->Push(E::New("y"));
  auto arr = std::make_shared<CSON>();
  arr->Item(0)->Object(inner);
  CSON root;
  root.Push(E::New("k"));
  // The root is already unsorted, so arr lands after k and only the resort brings it to the front.
  root.Item("arr")->Array(arr);
  root.ResortElement();
  EXPECT_TRUE(root.isSorted());
  EXPECT_EQ(KeysOf(root), (std::vector<std::string>{"arr", "k"}));
  // The inner object sits inside an array. Its keys are sorted although the array's own items keep
  // their positions.
  EXPECT_EQ(KeysOf(*inner), (std::vector<std::string>{"y", "z"}));

  CSON array;
  array.Push(Make(T::INTEGER));
  // An empty key makes this element look like an array item, which is what keeps the resort from
  // touching the list.
  array.Elements()[0]->SetKey("");
  array.Push(E::New(""));
  array.ResortElement();
  EXPECT_FALSE(array.isSorted()) << "an array is left as it is";
}

TEST(CSON, SetCountReleasesToThePool) {
  CSON c;
  c.SetCount(3, false);
  // The handle keeps the element reachable after the object drops it, so its reset state can be
  // seen.
  auto third = c.Elements()[2];
  third->Int(4);
  c.SetCount(1, true);
  EXPECT_EQ(c.Count(), 1);
  // A released element is reset even though a handle still holds it. Whoever keeps such a handle
  // loses the value.
  EXPECT_EQ(third->ElementType(), T::NONE);
  // The pool gives back the latest return first, so this must run before anything else takes or
  // returns an element.
  auto again = E::GetPooledObject(false);
  EXPECT_EQ(again, third) << "the released element is handed out next";
}

// Handles count their element: an element read from an object is the object's own, lives as
// long as any handle holds it, and handles copied and dropped on several threads at once
// neither free it early nor keep it past its last holder.
TEST(CSON, ElementHandlesShareTheirElement) {
  CSON::ElementPtr held;
  {
    auto c = std::make_shared<CSON>();
    c->SetInt("a", 1);
    held = c->Item("a");
    EXPECT_EQ(held, c->Item("a"));
    CSON::ElementPtr copy = held;
    copy->String("two");
    EXPECT_EQ(c->GetString("a"), "two");
  }
  EXPECT_EQ(held->String(), "two") << "the element outlives its object";

  E onStack("s");
  // Its storage belongs to this stack frame. If the pool kept it, a later user would write to
  // memory that is gone.
  onStack.ReturnPool();  // no handle holds it: it must never be handed out (or freed)
  EXPECT_NE(E::GetPooledObject(false).get(), &onStack);

  auto shared = CSON::FromJSON(R"({"a":1,"b":"x","c":[1,2,3]})");
  // The threads read through a const reference, so the only thing they change is the handle count.
  const CSON& view = *shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&view] {
      for (int i = 0; i < 20000; ++i) {
        CSON::ElementPtr a = view.Elements()[static_cast<size_t>(i % 3)];
        CSON::ElementPtr b = a;
        // Dropping the first handle while the second lives makes the count rise and fall
        // constantly, with the element still needed on the next line.
        a.reset();
        // A wrong key ends the whole program at once, so a failure on a worker thread cannot be
        // missed.
        if (b->Key().empty()) std::abort();
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared->ToJsonString(), R"({"a":1,"b":"x","c":[1,2,3]})");
}

TEST(CSON, MergeObjectsAndArrays) {
  auto target = CSON::FromJSON(R"({"a":1,"o":{"x":1}})");
  auto source = CSON::FromJSON(R"({"a":2,"o":{"y":2},"b":3})");
  // Nested objects are merged member by member, so o ends with both x and y. New keys go to the
  // end, which is why the target is no longer sorted.
  target->RepaceElement(*source);
  EXPECT_FALSE(target->isSorted());
  EXPECT_EQ(target->GetInt("a", 0), 2);
  EXPECT_EQ(target->GetInt("b", 0), 3);
  EXPECT_EQ(target->GetObject("o")->GetInt("x", 0), 1);
  EXPECT_EQ(target->GetObject("o")->GetInt("y", 0), 2);
  EXPECT_FALSE(target->GetObject("o")->isSorted());
  EXPECT_EQ(KeysOf(*target), (std::vector<std::string>{"a", "o", "b"}));

  auto a = CSON::FromJSON(R"({"v":[1,2,3]})");
  auto b = CSON::FromJSON(R"({"v":[9]})");
  // Arrays merge by index: item 0 is replaced by 9, and the items beyond the source's length stay.
  a->RepaceElement(*b);
  EXPECT_EQ(CSON::ToJsonString(*a), R"({"v":[9,2,3]})");
  // A merged copy is independent of the source.
  b->GetArray("v")->Item(0)->Int(5);
  EXPECT_EQ(a->GetArray("v")->Item(0)->Int(), 9);
}

TEST(CSON, CloneIsDeepAndKeepsTheFlag) {
  auto src = CSON::FromJSON(R"({"o":{"x":1},"s":"t"})");
  // Pushing a key clears the source's flag, so the copy shows whether the flag was carried over
  // and not just set afresh.
  src->Push(E::New("late"));
  auto copy = src->Clone();
  EXPECT_FALSE(copy->isSorted());
  EXPECT_EQ(copy->Keys(), src->Keys());
  copy->GetObject("o")->SetInt("x", 2);
  EXPECT_EQ(src->GetObject("o")->GetInt("x", 0), 1);
  // Cloning into an element that holds an object empties that object and keeps it.
  E target;
  // Keeping a handle to the nested object shows that cloning reuses it: after the copy it is the
  // same object, now empty.
  auto held = target.Object();
  held->SetInt("q", 1);
  E plain;
  plain.Int(4);
  plain.Clone(target);
  EXPECT_EQ(target.ElementType(), T::INTEGER);
  EXPECT_EQ(target.RawObject(), held);
  EXPECT_EQ(held->Count(), 0);
  // This overload returns a new element under the given name and leaves the source's key alone.
  auto renamed = plain.Clone(std::string("other"));
  EXPECT_EQ(renamed->Key(), "other");
  EXPECT_EQ(renamed->Int(), 4);
}

TEST(CSON, ItemWriteReplacesInPlace) {
  CSON c;
  c.SetInt("a", 1);
  c.SetInt("c", 3);
  auto e = E::New();
  e->Int(9);
  c.Item("a", e);
  EXPECT_EQ(c.Count(), 2);
  // The object holds the very element that was passed in, not a copy, so later changes through e
  // show up in c.
  EXPECT_EQ(c.Elements()[0], e);
  auto f = E::New();
  c.Item("b", f);
  // The element had no key of its own and received the one it was stored under.
  EXPECT_EQ(f->Key(), "b");
  EXPECT_EQ(KeysOf(c), (std::vector<std::string>{"a", "b", "c"}));
  // An integer argument removes by index, here b. An index or key that does not exist answers
  // false and changes nothing.
  EXPECT_TRUE(c.RemoveKey(1));
  EXPECT_FALSE(c.RemoveKey(5));
  EXPECT_FALSE(c.RemoveKey("zz"));
  // The list form requires every key to be present, so b, removed above, makes the second check
  // fail.
  EXPECT_TRUE(c.ContainsKey(std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(c.ContainsKey(std::vector<std::string>{"a", "b"}));
}

// An element put by index under a key that breaks the order must neither be missed by searches
// nor written twice.
TEST(CSON, IndexWriteOutOfOrderKeepsKeysUnique) {
  CSON c;
  c.SetInt("a", 1);
  c.SetInt("b", 2);
  c.SetInt("c", 3);
  auto e = E::New("a");
  e->Int(9);
  // The list becomes a, b, a. Writing by index does not look for an equal key, but it clears the
  // flag when the order breaks.
  c.Item(2, e);
  EXPECT_FALSE(c.isSorted());
  // JSON output writes a repeated key once, at its first place and with its last value. A by-key
  // read instead finds the first element, so the two give 9 and 1.
  EXPECT_EQ(c.ToJsonString(), R"({"a":9,"b":2})");
  EXPECT_EQ(c.GetInt("a"), 1) << "the first element of the key is found";

  // In order: the flag stays.
  CSON d;
  d.SetInt("a", 1);
  d.SetInt("c", 3);
  d.Item(1, E::New("b"));
  EXPECT_TRUE(d.isSorted());

  // A key changed in place behind a sorted object: still one member per key.
  CSON f;
  f.SetInt("a", 1);
  f.SetInt("b", 2);
  f.SetInt("c", 3);
  // SetKey acts on the element alone, so the object is not told that its order changed. The output
  // must still merge both a members.
  f.Item("c")->SetKey("a");
  EXPECT_EQ(f.ToJsonString(), R"({"a":3,"b":2})");
}

TEST(CSON, DebugText) {
  CSON empty;
  EXPECT_EQ(empty.ToString(), "[NONE] : isSorted True");
  auto c = CSON::FromJSON(R"({"a":1,"f":1.5,"o":{"x":true},"v":[2]})");
  c->SetGridVector("g", CGridVector(1.f, 2.f));
  EXPECT_EQ(c->ToString(),
            "__isSorted: True\n"
            "a: [INTEGER] 1\n"
            "f: [FLOAT] 1.5\n"
            "g: [GRID_VEC] (1,2)\n"
            "o: [OBJECT] { \n"
            "    __isSorted: True\n"
            "    x: [BOOLEAN] True\n"
            " }\n"
            "v: [Array] { \n"
            "    [INTEGER] 2\n"
            " }\n");
}

namespace {

// A tree of every kind of member: scalars, a nested object, an array of objects, a grid vector.
CSON::CSONPtr StampedTree() {
  // Built afresh on each call, so an edit in one case cannot affect the next.
  return CSON::FromJSON(R"({"a":1,"b":"text","inner":{"x":2.5,"deep":{"y":3}},"list":[{"z":4},{"z":5}]})");
}

}  // namespace

TEST(CSONChangeStamp, EveryEditAnywhereInTheTreeMovesItAndReadsDoNot) {
  struct Case {
    const char* what;
    std::function<void(CSON&)> edit;
  };
  const Case edits[] = {
      {"a value set again to itself", [](CSON& c) { c.SetInt("a", 1); }},
      {"a value changed", [](CSON& c) { c.SetInt("a", 2); }},
      {"a value retyped", [](CSON& c) { c.SetString("a", "1"); }},
      {"a key added", [](CSON& c) { c.SetInt("c", 0); }},
      {"a key added before the others", [](CSON& c) { c.SetInt("0", 0); }},
      {"a key removed", [](CSON& c) { c.RemoveKey("b"); }},
      {"an element removed by index", [](CSON& c) { c.RemoveKey(0); }},
      {"an element put under a key", [](CSON& c) { c.Item("a", E::New("a")); }},
      {"an element put at an index", [](CSON& c) { c.Item(0, E::New("a")); }},
      {"the object cleared", [](CSON& c) { c.Clear(); }},
      {"the count cut", [](CSON& c) { c.SetCount(1, false); }},
      {"an element pushed", [](CSON& c) { c.Push(E::New("e")); }},
      {"another object merged in", [](CSON& c) { c.RepaceElement(*CSON::FromJSON(R"({"a":9})")); }},
      {"another object added", [](CSON& c) { c.AddCSON(*CSON::FromJSON(R"({"q":1})")); }},
      {"a nested value changed", [](CSON& c) { c.GetObject("inner")->SetFloat("x", 1.0f); }},
      {"a value two levels down changed", [](CSON& c) { c.GetObject("inner")->GetObject("deep")->SetInt("y", 4); }},
      {"an array item's value changed", [](CSON& c) { c.GetArray("list")->Item(1)->Object()->SetInt("z", 6); }},
      {"an array item removed", [](CSON& c) { c.GetArray("list")->RemoveKey(0); }},
      {"a nested object replaced", [](CSON& c) { c.Item("inner")->Object(CSON::FromJSON(R"({"x":2.5})")); }},
      {"an element's key renamed", [](CSON& c) { c.Item("b")->SetKey("bb"); }},
      {"an element reset", [](CSON& c) { c.Item("a")->Reset(); }},
      {"another element copied over one", [](CSON& c) { E::New("a")->Clone(*c.Item("a")); }},
      {"a grid vector set", [](CSON& c) { c.SetGridVector("a", CGridVector(1.0f, 2.0f)); }},
      {"a text set again to itself", [](CSON& c) { c.SetString("b", "text"); }},
      {"a nested number set again to itself", [](CSON& c) { c.GetObject("inner")->SetFloat("x", 2.5f); }},
      {"a boolean set", [](CSON& c) { c.SetBoolean("a", true); }},
      {"an asset id set", [](CSON& c) { c.SetAsset("b", "text"); }},
      {"an element read as an object", [](CSON& c) { (void)c.Item("a")->Object(); }},
      {"an element read as an array", [](CSON& c) { (void)c.Item("b")->Array(); }},
      {"an array set over an array", [](CSON& c) { c.Item("list")->Array(CSON::FromJSON(R"({"z":4})")); }},
      {"an array set to none over an array", [](CSON& c) { c.Item("list")->Array(nullptr); }},
      {"a nested object set to none", [](CSON& c) { c.Item("inner")->Object(nullptr); }},
      {"the list handed out", [](CSON& c) { c.elements(); }},
      {"stored bytes read into it", [](CSON& c) { c.ParseStored(CSON::FromJSON(R"({"m":1})")->ToStored().data(), 4); }},
  };
  for (const Case& k : edits) {
    auto tree = StampedTree();
    // Taken before the reads, so that one value serves both checks: equal after reading, different
    // after the edit.
    const uint64_t before = tree->ChangeStamp();
    // Reads of every kind leave it where it is.
    (void)tree->GetInt("a", 0);
    (void)tree->GetObject("inner")->GetObject("deep")->GetInt("y", 0);
    (void)tree->ToJsonString();
    (void)tree->Clone();
    (void)tree->Item("a");
    (void)tree->GetArray("list")->Elements();
    // Creating an absent member through Item would be an edit, so the reads above use keys that
    // exist.
    EXPECT_EQ(tree->ChangeStamp(), before) << k.what << ": a read moved it";
    k.edit(*tree);
    // Only a difference is required, not a certain step. Setting a value to itself must move the
    // stamp too, since it records edits and not changed contents.
    EXPECT_NE(tree->ChangeStamp(), before) << k.what;
  }
}

TEST(CSONChangeStamp, AnObjectWhoseListWasHandedOutIsNeverTakenAsUnchanged) {
  auto tree = StampedTree();
  // Edits through this reference pass the object by, so it can no longer vouch for being
  // unchanged.
  CSON::ElementList& live = tree->GetObject("inner")->elements();
  const uint64_t first = tree->ChangeStamp();
  // Two calls with nothing in between must already differ, and asking on the root must reveal a
  // list handed out further down.
  EXPECT_NE(tree->ChangeStamp(), first);
  live.front()->Float(9.0f);
  EXPECT_NE(tree->ChangeStamp(), first);
}

TEST(CSONChangeStamp, AnEditOnAnotherThreadMovesIt) {
  auto tree = StampedTree();
  const uint64_t before = tree->ChangeStamp();
  // Joining at once puts the edit before the next read of the stamp, so the test does not depend
  // on timing.
  std::thread([&] { tree->GetObject("inner")->SetFloat("x", 7.0f); }).join();
  EXPECT_NE(tree->ChangeStamp(), before);
}

TEST(CSONChangeStamp, KeptBytesReadOnFirstUseLeaveNoEditUnseen) {
  // Declared before the object that reads from it, so the bytes outlive it.
  const std::string bytes = StampedTree()->ToStored();
  auto kept = CSON::New();
  ASSERT_TRUE(kept->ParseStoredDeferred(bytes.data(), bytes.size()));
  const uint64_t unread = kept->ChangeStamp();
  (void)kept->GetInt("a", 0);  // reads the bytes
  const uint64_t read = kept->ChangeStamp();
  // The first read may move the stamp, because the members are only then built from the bytes. It
  // must not go backwards.
  EXPECT_GE(read, unread);
  // Once the bytes have been read, the stamp must settle, or an unchanged object would look edited
  // on each query.
  EXPECT_EQ(kept->ChangeStamp(), read);
  kept->GetObject("inner")->GetObject("deep")->SetInt("y", 8);
  EXPECT_NE(kept->ChangeStamp(), read);
}

TEST(CSONChangeStamp, AKeptLowHalfReadsAsTheLatestTickThatIsNotAfterNow) {
  // One full turn of the low 32 bits. A stored low half needs the upper half of now added to
  // become a whole tick again.
  const uint64_t epoch = uint64_t{1} << 32;
  // If the low half is not above that of now, it belongs to the same turn: 5 at 3 * epoch + 9
  // gives 3 * epoch + 5. If it is above, as 1 is at exactly 3 * epoch, it must come from the turn
  // before and gives 2 * epoch + 1.
  struct Case {
    uint32_t low;
    uint64_t now, widened;
  } cases[] = {
      {5, 9, 5},
      {9, 9, 9},
      {5, 3 * epoch + 9, 3 * epoch + 5},
      {0xFFFFFFF0u, 3 * epoch + 9, 2 * epoch + 0xFFFFFFF0u},  // kept before the low half wrapped
      {0, 3 * epoch, 3 * epoch},
      {1, 3 * epoch, 2 * epoch + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(csonedits::Widen(c.low, c.now), c.widened) << c.low << " at " << c.now;
}
