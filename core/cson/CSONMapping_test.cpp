/*
 * Tests how records are written into CSON objects and read back through their field lists, and how
 * enum values turn into names and names into values. Small record types with mixed members are
 * filled, passed to CSON::FromObject or CSON::ToObject, and compared with expected JSON text,
 * elements or member values. Many cases read into a record that already holds data, since the
 * mapping decides by kind whether an old value is kept, reset, refilled in place or replaced. Log
 * captures check which mismatches are silent. The asset cases use a fixture that points the global
 * resource root at a temporary directory, so its set-up must run before any load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "assets/CAssetLoader.h"
#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

using T = CSON::Element::EElementType;

namespace {

// The tests also cast numbers with no name here (7, 9 and 12) to this type, to pin down how
// unnamed values are read and written.
enum class EKind : int32_t { None = 0, Fire = 1, Water = 2 };
// One bit per name, so a combined value is written as a list of names: 5 is 1 + 4 and gives "A,
// C".
enum class EFlags : int32_t { None = 0, A = 1, B = 2, C = 4 };

}  // namespace

CLIENT_ENUM(EKind, None, Fire, Water);
CLIENT_ENUM_FLAGS(EFlags, None, A, B, C);

namespace {

struct Point {  // a value record: read, never written
  int32_t x = 0;
  int32_t y = 0;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Point, x), CLIENT_FIELD(Point, y)}; }
};

// serial is absent from Fields(), so no read or write touches it: a refilled item keeps its
// number, while a newly made one has 0. The tests build items as Item{id, count, serial}, so the
// member order matters.
struct Item {
  std::string id;
  int32_t count = 0;
  int32_t serial = 0;  // identifies the instance across reuse
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Item, id), CLIENT_FIELD(Item, count)};
  }
};

// Holds one member for each kind of mapping under test. Adding, renaming or re-keying a mapped
// member changes the exact JSON text expected by WritesEveryKindUnderItsKey.
struct Unit {
  int32_t Level = 0;
  float rate = 0;
  bool on = false;
  std::string name = "unset";
  std::optional<std::string> note;
  CGridUnit radius;
  CGridVector pos;
  EKind kind = EKind::None;
  EFlags flags = EFlags::None;
  std::shared_ptr<CSON> param;
  record::Array<int32_t> levels;
  std::vector<std::shared_ptr<Item>> items;
  std::vector<EKind> kinds;
  std::shared_ptr<Item> main;
  std::shared_ptr<Item> fresh;
  Point at;
  int32_t secret = 5;
  int64_t wide = 0;  // not a mapped kind
  // Shared by all units: a value set in one test stays for later tests in the same process and is
  // written with any Unit.
  static inline int32_t s_shared = 0;

  // Key() replaces the member's name as the key, in both directions: Level is found under "lv",
  // and an element named "Level" is ignored. kNoReuse makes a read build a new object instead of
  // refilling the old one, and kIgnore leaves the member out of both reading and writing.
  static constexpr auto Fields() {
    return record::FieldList{
        CLIENT_FIELD(Unit, Level).Key("lv"),
        CLIENT_FIELD(Unit, rate),
        CLIENT_FIELD(Unit, on),
        CLIENT_FIELD(Unit, name),
        CLIENT_FIELD(Unit, note),
        CLIENT_FIELD(Unit, radius),
        CLIENT_FIELD(Unit, pos),
        CLIENT_FIELD(Unit, kind),
        CLIENT_FIELD(Unit, flags),
        CLIENT_FIELD(Unit, param),
        CLIENT_FIELD(Unit, levels),
        CLIENT_FIELD(Unit, items),
        CLIENT_FIELD(Unit, kinds),
        CLIENT_FIELD(Unit, main),
        CLIENT_FIELD(Unit, fresh).Mark(record::kNoReuse),
        CLIENT_FIELD(Unit, at),
        CLIENT_FIELD(Unit, secret).Mark(record::kIgnore),
        CLIENT_FIELD(Unit, wide),
        CLIENT_FIELD(Unit, s_shared).Key("shared"),
    };
  }
};

// Records the member's value and the element count at the moment each hook runs, so a test can
// tell whether the mapped fields were handled before it.
struct Hooked : ICSONReadiable {
  int32_t a = 0;
  std::vector<std::string> seen;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Hooked, a)}; }
  void FromCSON(CSON& cson) override { seen.push_back("from a=" + std::to_string(a) + " n=" + std::to_string(cson.Count())); }
  void ToCSON(CSON& cson) override {
    // Counted before "extra" is added, so a write logs 1 and a read of the result logs 2.
    seen.push_back("to n=" + std::to_string(cson.Count()));
    cson.SetString("extra", "x");
  }
};

}  // namespace

TEST(CSONMapping, WritesEveryKindUnderItsKey) {
  Unit u;
  u.Level = 3;
  u.rate = 0.5f;
  u.on = true;
  u.name = "knight";
  u.radius = CGridUnit(1.5f);
  u.pos = CGridVector(1.f, 2.f);
  u.kind = EKind::Water;
  u.flags = static_cast<EFlags>(5);
  u.param = CSON::FromJSON(R"({"p":1})");
  u.levels = {1, 2};
  // The null in the middle keeps its place as an element of type NONE. The JSON text shows two
  // items, yet the array's element at index 1 is that gap.
  u.items = {std::make_shared<Item>(Item{"a", 1, 0}), nullptr, std::make_shared<Item>(Item{"b", 2, 0})};
  // 9 has no name, so it is written as the text "9", not as a number.
  u.kinds = {EKind::Fire, static_cast<EKind>(9)};
  u.at = {4, 5};
  Unit::s_shared = 8;
  auto c = CSON::FromObject(u);
  EXPECT_TRUE(c->isSorted());
  // Keys come out in sorted order, whatever order Fields() lists them in. The grid members do not
  // appear in the JSON text although their elements exist, so they are checked one by one below.
  EXPECT_EQ(c->ToJsonString(),
            R"({"flags":"A, C","items":[{"count":1,"id":"a"},{"count":2,"id":"b"}],"kind":"Water",)"
            R"("kinds":["Fire","9"],"levels":[1,2],"lv":3,"name":"knight","note":null,"on":true,"param":{"p":1},)"
            R"("rate":0.5,"shared":8})");
  EXPECT_EQ(c->Item("radius")->ElementType(), T::GRID);
  EXPECT_EQ(c->GetGridVector("pos", CGridVector()), CGridVector(1.f, 2.f));
  EXPECT_EQ(c->GetArray("items")->Elements()[1]->ElementType(), T::NONE);
  EXPECT_FALSE(c->ContainsKey("secret"));
  EXPECT_FALSE(c->ContainsKey("at")) << "value records are read only";
  EXPECT_FALSE(c->ContainsKey("main")) << "a null nested record is left out";
  EXPECT_FALSE(c->ContainsKey("wide"));
  EXPECT_TRUE(c->GetObject("param")->Count() == 1);
  u.param->SetInt("p", 2);
  EXPECT_EQ(c->GetObject("param")->GetInt("p", 0), 1) << "deep copy";
  // A null param is written as an empty object, unlike a null nested record, which gets no key at
  // all.
  Unit empty;
  EXPECT_EQ(CSON::FromObject(empty)->GetObject("param")->Count(), 0);
}

TEST(CSONMapping, ReadsByKindWithoutConversion) {
  // An element of the wrong kind sets the member to 0, while a missing key keeps the earlier 11
  // and 1.25. A fraction does not fit an int member, so 2.7 gives 0 and not 2; a float member
  // accepts whole numbers.
  struct Case {
    const char* json;
    int32_t level;
    float rate;
  } cases[] = {
      {R"({"lv":2.7,"rate":2.7})", 0, 2.7f},
      {R"({"lv":3,"rate":3})", 3, 3.f},
      {R"({"lv":"4","rate":"4"})", 0, 0.f},
      {R"({"lv":{},"rate":[]})", 0, 0.f},
      {R"({})", 11, 1.25f},
  };
  engine::LogCapture log;
  for (const auto& c : cases) {
    Unit u;
    u.Level = 11;
    u.rate = 1.25f;
    CSON::ToObject(*CSON::FromJSON(c.json), u);
    EXPECT_EQ(u.Level, c.level) << c.json;
    EXPECT_EQ(u.rate, c.rate) << c.json;
  }
  // None of the mismatches above may log anything.
  EXPECT_TRUE(log.Entries().empty());
}

TEST(CSONMapping, ReadsEnumsRecordsArraysAndLists) {
  auto src = CSON::FromJSON(
      R"({"kind":7,"flags":"B","name":"n","note":"t","param":[1],"levels":[1,"2",3.5],"kinds":["Water",1,"Bogus","Fire"],)"
      R"("main":{"id":"m","count":2},"at":{"x":1,"y":2},"secret":9,"on":true,"Level":5})");
  // The grid values are set through the API because the JSON source above carries no grid
  // elements.
  src->SetGridUnit("radius", CGridUnit(2.f));
  src->SetGridVector("pos", CGridVector(3.f, 4.f));
  engine::LogCapture log;
  auto u = CSON::ToObject<Unit>(*src);
  EXPECT_EQ(u->kind, static_cast<EKind>(7)) << "any number";
  EXPECT_EQ(u->flags, EFlags::B);
  EXPECT_EQ(u->name, "n");
  EXPECT_EQ(u->note, "t");
  ASSERT_TRUE(u->param);
  EXPECT_EQ(CSON::ToJsonArrayString(*u->param), "[1]");
  // Array items do convert, unlike a single int member: the text "2" becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(u->levels, (record::Array<int32_t>{1, 2, 4}));
  EXPECT_EQ(log.Count(engine::LogType::Log), 0u) << "the text 2 parses";
  // In a list, a number is skipped as well as an unknown name, so 1 and "Bogus" both drop out,
  // although a single enum member takes a number.
  EXPECT_EQ(u->kinds, (std::vector<EKind>{EKind::Water, EKind::Fire})) << "non-names are skipped in lists";
  ASSERT_TRUE(u->main);
  EXPECT_EQ(u->main->id, "m");
  EXPECT_EQ(u->at.y, 2);
  EXPECT_EQ(u->secret, 5);
  EXPECT_TRUE(u->on);
  EXPECT_EQ(u->Level, 0) << "the member is read under its key lv only";
  EXPECT_EQ(u->radius, CGridUnit(2.f));
  EXPECT_EQ(u->pos, CGridVector(3.f, 4.f));

  Unit keep;
  keep.kind = EKind::Fire;
  keep.levels = {9};
  CSON::ToObject(*CSON::FromJSON(R"({"kind":"Nope","levels":5})"), keep);
  EXPECT_EQ(keep.kind, EKind::Fire) << "an unknown name keeps the value";
  // The old {9} is not kept: a present element of the wrong kind clears an array, whereas the enum
  // beside it keeps its value.
  EXPECT_TRUE(keep.levels.empty()) << "an array from a non-array element is empty";
  CSON::ToObject(*CSON::FromJSON(R"({"name":5,"note":null})"), keep);
  // A text member does take a number, as its text.
  EXPECT_EQ(keep.name, "5");
}

TEST(CSONMapping, ListsReuseTheirLastItems) {
  Unit u;
  // Numbered 0 to 4, so that the serials left after the read tell which instances were reused.
  for (int i = 0; i < 5; ++i) {
    u.items.push_back(std::make_shared<Item>());
    u.items.back()->serial = i;
  }
  auto main = std::make_shared<Item>();
  main->serial = 42;
  u.main = main;
  auto fresh = std::make_shared<Item>();
  u.fresh = fresh;
  CSON::ToObject(*CSON::FromJSON(R"({"items":[{"id":"x"},{"id":"y"},{"id":"z"}],"main":{"count":1},"fresh":{"count":1}})"), u);
  ASSERT_EQ(u.items.size(), 3u);
  // Five items are held and three are read, so reuse starts at index 5 - 3 = 2: the items with
  // serials 2, 3 and 4 move to the front, and the first two are dropped.
  EXPECT_EQ(u.items[0]->serial, 2);
  EXPECT_EQ(u.items[1]->serial, 3);
  EXPECT_EQ(u.items[2]->serial, 4);
  EXPECT_EQ(u.items[2]->id, "z");
  EXPECT_EQ(u.main, main) << "nested record refilled in place";
  EXPECT_EQ(u.main->count, 1);
  EXPECT_NE(u.fresh, fresh) << "marked members are built anew";

  // A NONE gap written for a null item reads back as a null item.
  Unit w;
  w.items = {std::make_shared<Item>(Item{"a", 1, 0}), nullptr, std::make_shared<Item>(Item{"b", 2, 0})};
  auto c = CSON::FromObject(w);
  Unit r;
  CSON::ToObject(*c, r);
  ASSERT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[1], nullptr);
  EXPECT_EQ(r.items[2]->id, "b");
  CSON::ToObject(*CSON::FromJSON(R"({"items":3})"), r);
  EXPECT_TRUE(r.items.empty());
}

// A skipped element leaves the existing item at its own index; the next value goes to the next
// index, not to the skipped one.
TEST(CSONMapping, SkippedListElementsKeepTheirIndex) {
  Unit u;
  u.kinds = {EKind::Fire, EKind::Fire, EKind::Fire};
  CSON::ToObject(*CSON::FromJSON(R"({"kinds":["nope","Water","Water"]})"), u);
  // As many elements as items, so the offset is 0. "nope" leaves the first Fire alone, and the two
  // Water values land at indexes 1 and 2.
  EXPECT_EQ(u.kinds, (std::vector<EKind>{EKind::Fire, EKind::Water, EKind::Water}));

  auto r1 = std::make_shared<Item>(Item{"r1", 1, 1});
  auto r2 = std::make_shared<Item>(Item{"r2", 2, 2});
  u.items = {r1, r2};
  // The 5 is not an object and is skipped, so the second element must fill r2 and not r1.
  CSON::ToObject(*CSON::FromJSON(R"({"items":[5,{"count":7}]})"), u);
  ASSERT_EQ(u.items.size(), 2u);
  EXPECT_EQ(u.items[0], r1);
  EXPECT_EQ(r1->count, 1) << "the skipped element does not refill the first item";
  EXPECT_EQ(u.items[1], r2);
  EXPECT_EQ(r2->count, 7);

  // Extending a list: values after a skipped element move up.
  Unit e;
  // With no old item to keep, a skipped element leaves no gap: three elements give two values.
  CSON::ToObject(*CSON::FromJSON(R"({"kinds":["nope","Water","Fire"]})"), e);
  EXPECT_EQ(e.kinds, (std::vector<EKind>{EKind::Water, EKind::Fire}));
}

TEST(CSONMapping, HooksRunLast) {
  Hooked h;
  h.a = 4;
  auto c = CSON::FromObject(h);
  // The count is 1 because "a" was already written when the hook ran.
  EXPECT_EQ(h.seen, (std::vector<std::string>{"to n=1"}));
  EXPECT_EQ(c->GetString("extra"), "x");
  Hooked r;
  CSON::ToObject(*c, r);
  // a is already 4 when the hook runs, and the two elements are "a" and the "extra" added on
  // writing.
  EXPECT_EQ(r.seen, (std::vector<std::string>{"from a=4 n=2"}));
}

struct Curve {
  engine::SmallList<int32_t> Levels;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Curve, Levels)}; }
};

// Small number lists map as lists: written as arrays, read back past their inline length, and
// an element that is not an array empties them.
TEST(CSONMapping, SmallListsMapAsLists) {
  Curve c;
  c.Levels = {1, 2};
  CSON::ToObject(*CSON::FromJSON(R"({"Levels":[5,10,20,40,80]})"), c);
  EXPECT_EQ(c.Levels, (std::vector<int32_t>{5, 10, 20, 40, 80}));
  EXPECT_EQ(CSON::FromObject(c)->ToJsonString(), R"({"Levels":[5,10,20,40,80]})");
  // A shorter array must cut the list down, leaving nothing of the five earlier numbers.
  CSON::ToObject(*CSON::FromJSON(R"({"Levels":[3]})"), c);
  EXPECT_EQ(c.Levels, (std::vector<int32_t>{3}));
  CSON::ToObject(*CSON::FromJSON(R"({"Levels":7})"), c);
  EXPECT_TRUE(c.Levels.empty());
}

TEST(CSONMapping, GenericLists) {
  auto c = CSON::FromGenericList(std::vector<int32_t>{3, 4});
  EXPECT_EQ(CSON::ToJsonArrayString(*c), "[3,4]");
}

TEST(EnumNames, ParseAndText) {
  EXPECT_EQ(enumnames::Parse<EKind>("Fire"), EKind::Fire);
  // Names match by exact case, and a failed parse gives an empty optional rather than a default
  // value.
  EXPECT_FALSE(enumnames::Parse<EKind>("fire").has_value());
  EXPECT_EQ(enumnames::Text(EKind::Water), "Water");
  EXPECT_EQ(enumnames::Text(static_cast<EKind>(12)), "12");
  EXPECT_EQ(enumnames::Text(static_cast<EFlags>(7)), "A, B, C");
  // 9 is 8 + 1, and no name covers 8, so the whole value is written as a number instead of "A"
  // with a remainder.
  EXPECT_EQ(enumnames::Text(static_cast<EFlags>(9)), "9");
}

namespace {

// An asset type of the built-in resources.
struct Sprite {
  std::string name;
  // Makes a new object at each call, so equal pointers from two loads show that the second was
  // served from the cache.
  static std::shared_ptr<Sprite> FromDataAsset(const engine::DataAsset& d) {
    auto s = std::make_shared<Sprite>();
    s->name = d.name;
    return s;
  }
};

// Holds assets in the three shapes a member can have. They differ on an element that is no asset:
// the single member and the list keep what they had, while the array gets a null.
struct Icons {
  std::shared_ptr<Sprite> icon;
  record::Array<std::shared_ptr<Sprite>> frames;
  std::vector<std::shared_ptr<Sprite>> extra;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Icons, icon), CLIENT_FIELD(Icons, frames),
                      CLIENT_FIELD(Icons, extra)};
  }
};

class CSONAssets : public ::testing::Test {
 protected:
  // The root and the cache are global. The cache is cleared after the root changes, so that
  // nothing loaded by an earlier test answers for these names.
  void SetUp() override {
    engine::Resources::SetRoot(dir.path());
    engine::Resources::ClearCache();
    for (const char* name : {"star", "moon"}) {
      engine::DataAsset a;
      a.name = name;
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before a test loads it. Binary mode keeps the encoded bytes unchanged.
      std::ofstream(dir.path() + "/" + name + ".asset", std::ios::binary) << engine::Resources::Encode(a);
    }
  }
  // Runs while dir still exists, and drops cached sprites so that they do not reach the next test.
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  engine::TempDir dir;
};

}  // namespace

TEST_F(CSONAssets, ElementsOfTheAssetKindLoadTheirAsset) {
  engine::LogCapture log;
  CSON c;
  c.SetAsset("a", "star");
  // The same text as the asset's name: the element's kind decides, not what it says.
  c.SetString("s", "star");
  c.SetAsset("missing", "nowhere");
  auto star = c.GetAsset<Sprite>("a");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->name, "star");
  EXPECT_EQ(c.Item("a")->GetAsset<Sprite>(), star) << "the loader's cached view";
  EXPECT_EQ(c.GetAsset<Sprite>("s"), nullptr) << "a STRING element is no asset";
  EXPECT_EQ(c.GetAsset<Sprite>("absent"), nullptr);
  // Must come before the next read: asking by key stays silent on a wrong kind or a missing key,
  // while asking the element itself logs a type error.
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(c.Item("s")->GetAsset<Sprite>(), nullptr);
  EXPECT_TRUE(log.Contains("CSON Type Error: Requesting ASSET, but it is STRING"));
  EXPECT_EQ(c.GetAsset<Sprite>("missing"), nullptr);
}

TEST_F(CSONAssets, AssetMembersAreReadFromAssetElements) {
  engine::LogCapture log;
  auto c = CSON::FromJSON(R"({"frames":[1,2,3],"extra":["x","y"]})");
  c->SetAsset("icon", "star");
  // JSON has no asset kind, so single elements are turned into assets in place. Those left as
  // numbers or texts are the mismatches under test.
  c->GetArray("frames")->Item(1)->SetAsset("moon");
  c->GetArray("extra")->Item(1)->SetAsset("moon");
  Icons i;
  auto keep = std::make_shared<Sprite>();
  // Two items for two elements, so the offset is 0 and index 0 shows whether a skipped element
  // leaves its item alone.
  i.extra = {keep, keep};
  CSON::ToObject(*c, i);
  ASSERT_NE(i.icon, nullptr);
  EXPECT_EQ(i.icon->name, "star");
  ASSERT_EQ(i.frames.size(), 3u);
  EXPECT_EQ(i.frames[0], nullptr);
  EXPECT_EQ(i.frames[1]->name, "moon");
  ASSERT_EQ(i.extra.size(), 2u);
  EXPECT_EQ(i.extra[0], keep) << "a STRING element is skipped";
  EXPECT_EQ(i.extra[1]->name, "moon");

  // Not written; a member whose element is not an asset keeps its value.
  EXPECT_FALSE(CSON::FromObject(i)->ContainsKey("icon"));
  auto before = i.icon;
  CSON::ToObject(*CSON::FromJSON(R"({"icon":"star"})"), i);
  EXPECT_EQ(i.icon, before);
}

namespace {
struct Label {
  CompactString text = "unset";
  std::string plain = "unset";
  std::vector<CompactString> tags;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Label, text), CLIENT_FIELD(Label, plain), CLIENT_FIELD(Label, tags)};
  }
};
}  // namespace

TEST(CSONMapping, CompactTextsMapAsTexts) {
  // Covers an empty text, lengths on both sides of the inline limit, and characters of several
  // bytes.
  const std::string texts[] = {"", "a", std::string(CompactString::kInline, 'c'),
                               std::string(CompactString::kInline + 1, 'd'), "Größe 日本語 ✓"};
  for (const std::string& text : texts) {
    Label in;
    in.text = text;
    in.tags = {CompactString(text), CompactString("x")};
    auto cson = CSON::FromObject(in);
    EXPECT_EQ(cson->GetString("text"), std::optional<std::string>(text));
    Label out;
    // Starts from a longer text, so the read must replace it completely, even with an empty one.
    out.text = std::string(40, 'z');
    CSON::ToObject(*cson, out);
    EXPECT_EQ(out.text, text);
    ASSERT_EQ(out.tags.size(), 2u);
    EXPECT_EQ(out.tags[0], text);
    EXPECT_EQ(out.tags[1], "x");
  }
  // Whatever the source holds, a compact text reads what a text member reads.
  for (const char* value : {"null", "7", "true", "\"\"", "\"x\"", "{}", "[1]"}) {
    // Puts the same value under both keys, so the std::string member supplies the expected result
    // and no conversion rule is spelled out here.
    const std::string json = std::string("{\"text\":") + value + ",\"plain\":" + value + "}";
    Label l;
    CSON::ToObject(*CSON::FromJSON(json), l);
    EXPECT_EQ(l.text, l.plain) << json;
  }
  Label absent;
  CSON::ToObject(*CSON::FromJSON("{}"), absent);
  // A missing key keeps the initial text.
  EXPECT_EQ(absent.text, "unset");
}
