// Table assets and rows: the part reader, the indexers and the rows' derived values.
#include <gtest/gtest.h>

#include <map>

#include "data/CB_UnitData.h"
#include "data/CB_Database_GameSetting.h"
#include "data/TableTestSupport.h"

namespace {

using tabletest::Named;
using tabletest::Yaml;

// Empty on purpose: the setup is TableFixture's, and the subclass gives these tests a suite name
// of their own.
class TableAssetTest : public tabletest::TableFixture {};

// Checks the contract that AppendList leans on: the callback runs exactly once whether the part is
// good or bad, and a bad part shows up as zero rows and one logged error.
TEST_F(TableAssetTest, ReadProtoHandsOverAnEmptyMessageForBadParts) {
  CB_ItemList list;
  list.ItemList.push_back(Named<CItemData>("_Item_A"));
  std::string good = WriteProto(list, "_db_item_0");
  // Encoded under the right name, so the outer part decodes well and the failure comes from the
  // message inside it.
  std::string corruptMessage = TablePartCodec::Encode(std::string("\x0a\xff\x01", 3), "_db_item_0");
  // name is the part name given at reading. It takes part in the decoding, which is why the same
  // good bytes fail under "_db_item_1". A null reason means that no error may be logged.
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
    size_t rows;
    const char* reason;
  } cases[] = {
      {"good part", good, "_db_item_0", 1, nullptr},
      {"encrypted under another name", good, "_db_item_1", 0, "bad cipher text"},
      {"truncated", good.substr(0, good.size() - 16), "_db_item_0", 0, "of CB_Database_Item"},
      {"corrupt message", corruptMessage, "_db_item_0", 0, "corrupt message"},
  };
  for (const auto& c : cases) {
    // A capture for each case, so the counts below do not include errors of the cases before it.
    engine::LogCapture log;
    int calls = 0;
    // 99 is a row count that no case expects, so a callback that did not run cannot pass for an
    // empty message.
    size_t rows = 99;
    ReadProto<CB_ItemList>(
        c.bytes, c.name, [&](CB_ItemList& m) { ++calls, rows = m.ItemList.size(); }, "CB_Database_Item");
    EXPECT_EQ(calls, 1) << c.what;
    EXPECT_EQ(rows, c.rows) << c.what;
    // A bad part must log exactly one error with the given text, and a good part none at all.
    if (c.reason)
      EXPECT_EQ(log.Count(engine::LogType::Error, c.reason), 1u) << c.what;
    else
      EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << c.what;
  }
}

// The rows go straight into AllRows, so their order is set here and not by reading a part.
TEST_F(TableAssetTest, BinarySearchedTablesFindOnlyRowsStoredInOrder) {
  auto levels = std::make_shared<CB_Database_Level>();
  for (const char* id : {"_L_a", "_L_b", "_L_c", "_L_d", "_L_e"}) levels->AllRows.push_back(Named<CB_LevelData>(id));
  // Looks up every position, the first and last included, where a wrong search bound would show.
  for (const auto& r : levels->AllRows) EXPECT_EQ(levels->Item(r->m_id), r);
  // Two kinds of miss: "_L_bb" falls between two stored ids, and the empty id sorts before all of
  // them.
  EXPECT_EQ(levels->Item("_L_bb"), nullptr);
  EXPECT_EQ(levels->Item(""), nullptr);
  // Out of order: the search misses a row that a scan would find.
  std::swap(levels->AllRows[0], levels->AllRows[4]);
  // The order is now e, b, c, d, a. Since "_L_a" sorts before the middle row, the search turns
  // left, away from the last place where the row now is.
  EXPECT_EQ(levels->Item("_L_a"), nullptr);
  // Ordinal order is by UTF-16 code units: upper case before lower case, CJK after ASCII.
  auto buffs = std::make_shared<CB_Database_Buff>();
  // By code unit these are 0042, 0061, 0062 and 706B, so the list is already in the order the
  // search needs.
  for (const char* id : {"B", "a", "b", "火"}) {
    auto row = Named<CB_Database_BuffData>(id);
    row->m_buffData = Yaml("{Type: T}");
    buffs->AllRows.push_back(row);
  }
  auto fire = buffs->Item("火");
  ASSERT_TRUE(fire);
  // The parameters were made with Type alone, so this Id was written by the lookup itself.
  EXPECT_EQ(fire->m_buffData->GetString("Id", ""), "火");
  EXPECT_TRUE(buffs->Item("B"));
  EXPECT_EQ(buffs->Item("ab"), nullptr) << "sorts between two stored ids";
}

TEST(TableRows, ActionRowsAbsentValuesCopiesAndCSONForms) {
  CB_ActionData blank;
  // An empty message has no fields, so these are the values of a row whose part leaves them out:
  // 9999 for SP and Delay, not 0.
  ASSERT_TRUE(protorecord::DecodeMessage("", blank));
  EXPECT_EQ(blank.m_SP, 9999);
  EXPECT_EQ(blank.m_Delay, 9999);
  EXPECT_EQ(blank.m_category, EActionCategory::CARD);

  CB_ActionData a;
  a.m_desc->m_id = "_Action_A";
  a.m_SP = 4;
  a.m_Delay = 60;
  // Called with an argument m_param sets the parameter object, and called without one it returns
  // it.
  a.m_param(Yaml("{Radius: 2}"));
  a.m_bakedData->m_ActionTag = {"Channel", "Melee"};
  auto clone = a.Clone();
  // Changes the clone after copying: a shared parameter object would turn the original's Radius
  // from 2 into 5.
  clone->m_param()->SetInt("Radius", 5);
  EXPECT_EQ(a.m_param()->GetInt("Radius", 0), 2) << "the copy's parameters are its own";

  auto cson = std::make_shared<CSON>();
  // A round trip: what ToCSON writes must be enough for FromCSON to restore the id, the numbers,
  // the parameters and the tags.
  a.ToCSON(*cson);
  CB_ActionData back;
  back.FromCSON(*cson);
  EXPECT_EQ(back.RowId(), "_Action_A");
  EXPECT_EQ(back.m_SP, 4);
  EXPECT_EQ(back.m_Delay, 60);
  EXPECT_EQ(back.m_param()->GetInt("Radius", 0), 2);
  EXPECT_EQ(back.m_bakedData->m_ActionTag, a.m_bakedData->m_ActionTag);
  // The test sets no channel flag by hand, so this answer has to follow from the "Channel" tag.
  EXPECT_TRUE(back.m_bakedData->m_channel());
  CB_ActionData noTags;
  // Absent keys in a CSON form differ from absent fields in a message: Delay becomes 0 here, while
  // the decoded blank row above has 9999.
  auto bare = Yaml("{SP: 1}");
  noTags.FromCSON(*bare);
  EXPECT_TRUE(noTags.m_bakedData->m_ActionTag.empty());
  EXPECT_EQ(noTags.m_Delay, 0);

  a.m_desc->m_iconAssetId = "icon";
  a.m_desc->m_fullIconAssetId = "full";
  a.m_bakedData->m_preloadWeapon = {"weapon"};
  a.m_bakedData->m_preloadbuff = {"buff"};
  a.m_bakedData->m_preloadAnimation = {"anim"};
  // The modes build on each other: PREVIEW takes the two icons, INSTANCE adds the weapon, and
  // BATTLE and FULL add the buff and the animation too. The cast value 9 is none of these four and
  // yields nothing.
  struct Case {
    EDependencyMode mode;
    std::unordered_set<std::string> ids;
  } cases[] = {
      {EDependencyMode::PREVIEW, {"icon", "full"}},
      {EDependencyMode::INSTANCE, {"icon", "full", "weapon"}},
      {EDependencyMode::BATTLE, {"icon", "full", "weapon", "buff", "anim"}},
      {EDependencyMode::FULL, {"icon", "full", "weapon", "buff", "anim"}},
      {static_cast<EDependencyMode>(9), {}},
  };
  for (const auto& c : cases) {
    // A new set for each mode, as GetAssetIds adds to the set it is given and ids of an earlier
    // mode would hide a missing one.
    std::unordered_set<std::string> ids;
    a.GetAssetIds(c.mode, ids);
    EXPECT_EQ(ids, c.ids) << static_cast<int>(c.mode);
  }
}

TEST(TableRows, ActionAnimationAssetsByMode) {
  // A row with no parameter object at all: it must give no ids in any of the modes instead of
  // failing.
  CB_Database_ActionAnimationData none;
  CB_Database_ActionAnimationData three;
  three.m_ActionAnimationData = Yaml("{Sequence: [s1, s2, s3]}");
  for (auto mode : {EDependencyMode::PREVIEW, EDependencyMode::INSTANCE, EDependencyMode::BATTLE, EDependencyMode::FULL}) {
    std::unordered_set<std::string> a, b;
    none.GetAssetIds(mode, a);
    three.GetAssetIds(mode, b);
    EXPECT_TRUE(a.empty());
    // The three names of Sequence count only for the two modes that take battle assets; the other
    // two modes see an empty set.
    bool battle = mode == EDependencyMode::BATTLE || mode == EDependencyMode::FULL;
    EXPECT_EQ(b.size(), battle ? 3u : 0u);
  }
  // An optional without a value, which is not the same as an empty list of rows.
  EXPECT_FALSE(three.GetSubDatabaseRowIds().has_value());
}

TEST(TableRows, UnitBonusTablesCurvesAndDerivedIds) {
  // At rarity 5 the bonus falls in a line from 1.30 at level 0 to 1.05 at level 100, so level 50
  // gives 1.30 - 0.25 / 2 = 1.175. Past 100 it stays at the last value, as level 150 shows.
  // Rarities 2 and 6 give a plain 1.0 at level 2.
  struct Bonus {
    int32_t level, rarity;
    float expected;
  } rarity[] = {{0, 5, 1.30f}, {100, 5, 1.05f}, {150, 5, 1.05f}, {50, 5, 1.175f}, {2, 2, 1.0f}, {2, 6, 1.0f}, {100, 4, 0.97f}};
  for (const auto& b : rarity) EXPECT_FLOAT_EQ(CB_Database_UnitData::GetRarityBonus(b.level, b.rarity), b.expected) << b.level << " " << b.rarity;
  // Break level and extra star bonuses are not held at their ends: an index out of range, such as
  // 11 or -1, gives 0, which as a factor would wipe out the stat.
  EXPECT_FLOAT_EQ(CB_Database_UnitData::GetBreakLevelBonus(10), 1.1f);
  EXPECT_FLOAT_EQ(CB_Database_UnitData::GetBreakLevelBonus(11), 0.0f);
  EXPECT_FLOAT_EQ(CB_Database_UnitData::GetExtraStarBonus(4), 1.18f);
  EXPECT_FLOAT_EQ(CB_Database_UnitData::GetExtraStarBonus(-1), 0.0f);

  // Curves as the tables store them: with their sentinel ends.
  CLinearIntLevelCurve linear;
  // The line rises 5 over 10 levels, or 0.5 a level, so even levels land on a half: level 2 is
  // 100.5 and gives 100, level 4 is 101.5 and gives 102, level 10 is 104.5 and gives 104. Ties go
  // to the even number, both up and down.
  linear.Levels = {1, 11};
  linear.Values = {100, 105};
  // Runs after Levels and Values are filled in, since it works from them.
  linear.Precalc();
  CDiscreteLevelCurve discrete;
  // A stepped curve holds each value until the next listed level: 3 up to level 9, 4 from 10 to
  // 19, and 5 from 20 on.
  discrete.Levels = {1, 10, 20};
  discrete.Values = {3, 4, 5};
  discrete.Precalc();
  struct Point {
    int32_t level, linear, discrete;
  } points[] = {{1, 100, 3},  {2, 100, 3} /* 100.5 rounds to even */,
                {4, 102, 3},  {10, 104, 4},
                {11, 105, 4}, {19, 105, 4} /* at and past the last linear level: its value */,
                {20, 105, 5}, {25, 105, 5} /* at and past the last stepped level: its value */,
                {0, 100, 3} /* below the first level: the first value */};
  // Both curves are asked for the same levels, so each row of points also covers levels beyond the
  // ends of one or both.
  for (const auto& p : points) {
    EXPECT_EQ(linear.GetValue(p.level), p.linear) << p.level;
    EXPECT_EQ(discrete.GetValue(p.level), p.discrete) << p.level;
  }
  // A curve with no points, and without Precalc, must answer 0 and not read past its empty lists.
  EXPECT_EQ(CLinearIntLevelCurve{}.GetValue(5), 0);

  CB_Database_UnitData u;
  // The prefab id is chosen in order: an override set on the row, then m_prefabNId, then
  // m_prefabHxId. Each step here adds the stronger source and expects it to win over the weaker
  // ones.
  u.m_prefabHxId = "hx";
  EXPECT_EQ(u.m_prefabId(), "hx");
  u.m_prefabNId = "n";
  EXPECT_EQ(u.m_prefabId(), "n");
  u.m_prefabId("skin");
  EXPECT_EQ(u.m_prefabId(), "skin");
  // A copied row keeps the overrides set on it, and the two rows go their own ways after.
  CB_Database_UnitData copy = u;
  EXPECT_EQ(copy.m_prefabId(), "skin");
  copy.m_prefabId("other");
  copy.m_unitAssetId("ua_skin");
  EXPECT_EQ(u.m_prefabId(), "skin");
  // Only the copy was given a unit asset override, so the source row still has none.
  EXPECT_EQ(u.m_unitAssetId(), "");
  EXPECT_EQ(copy.m_prefabId(), "other");
  EXPECT_EQ(copy.m_unitAssetId(), "ua_skin");
  // One stored id and the two default effect rows make the three rows expected below, with the
  // defaults after the stored one.
  u.m_bakedData.m_SubDatabaseIds = {{EDatabaseType::BUFF, "_Buff_A"}};
  // value() throws if the optional is empty, so this also checks that a unit row does give a list.
  auto rows = u.GetSubDatabaseRowIds().value();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (CDatabaseRow{EDatabaseType::ACTION_ANIMATION, "vfx_spawnEffect_default"}));
  EXPECT_EQ(rows[2], (CDatabaseRow{EDatabaseType::ACTION_ANIMATION, "vfx_deadEffect_Default"}));
  EXPECT_EQ(u.DefualtStar(), -2);
  // With no classes on the unit, no class name can match.
  EXPECT_FALSE(u.ContainClass("Sword"));
  u.m_class = {"Bow", "Sword"};
  // One common name is enough: "Axe" is not on the unit, but "Sword" is.
  EXPECT_TRUE(u.ContainClass(std::vector<std::string>{"Axe", "Sword"}));
  // An action's classes, as the action row holds them; a name past the inline size matches too.
  EXPECT_TRUE(u.ContainClass(engine::SlimList<CompactString>{"Axe", "Sword"}));
  // Matching is exact in case, so "sword" does not find "Sword". An empty list of wanted classes
  // matches nothing, and does not mean any class.
  EXPECT_FALSE(u.ContainClass(engine::SlimList<CompactString>{"Axe", "sword"}));
  EXPECT_FALSE(u.ContainClass(engine::SlimList<CompactString>{}));
  u.m_class.push_back("A class name past the inline size");
  EXPECT_TRUE(u.ContainClass(std::string("A class name past the inline size")));
  EXPECT_TRUE(u.ContainClass(engine::SlimList<CompactString>{"A class name past the inline size"}));
}

// Follows curves from writing through reading to writing back: equal ones are merged by content,
// while any difference, even in bytes the reader does not know, keeps them apart.
TEST_F(TableAssetTest, UnitRowsOfAPartShareEqualCurvesAndKeepTheirValues) {
  // Makes a new curve object on each call, so curves with equal content start out as separate
  // objects and any sharing seen later comes from the table.
  auto curve = [](std::vector<int32_t> levels, std::vector<int32_t> values, std::string unknown = "") {
    auto c = engine::MakeSharedHandle<CLinearIntLevelCurve>();
    c->Levels = levels;
    c->Values = values;
    c->Precalc();
    // Puts raw field bytes where the codec keeps what it does not recognise, so that they are
    // written out with the curve.
    if (!unknown.empty()) c->extensionObject.Bytes() = unknown;
    return c;
  };
  CB_UnitList list;
  for (const char* id : {"_U_a", "_U_b", "_U_c", "_U_d", "_U_e"}) list.unitList.push_back(Named<CB_Database_UnitData>(id));
  list.unitList[0]->m_hpMax = curve({1, 100}, {500, 900});
  list.unitList[1]->m_hpMax = curve({1, 100}, {500, 900});
  list.unitList[2]->m_hpMax = curve({1, 100}, {500, 901});  // one value apart
  list.unitList[3]->m_hpMax = curve({1, 100}, {500, 900}, std::string("\x48\x07", 2));  // an unknown field apart
  list.unitList[0]->m_faintResistance = curve({1, 100}, {500, 900});  // same content as an hp curve
  // _U_e lists no curves at all.
  auto table = std::make_shared<CB_Database_Unit>();
  // Goes through AppendData, so the rows are decoded anew and the curves of list itself are not
  // touched.
  ASSERT_TRUE(table->AppendData(WriteProto(list, "_db_unit_0"), "_db_unit_0"));
  ASSERT_EQ(table->AllRows.size(), 5u);
  const auto& rows = table->AllRows;
  // Checked before the handles are followed below; with one missing the test stops here.
  ASSERT_TRUE(rows[0]->m_hpMax && rows[1]->m_hpMax && rows[2]->m_hpMax && rows[3]->m_hpMax);
  EXPECT_EQ(rows[0]->m_hpMax, rows[1]->m_hpMax) << "equal curves are held once";
  // Sharing looks at content and not at which stat the curve belongs to, so an hp curve and a
  // resistance curve can be the same object. Changing a curve in place would therefore change
  // other stats and other units.
  EXPECT_EQ(rows[0]->m_faintResistance, rows[0]->m_hpMax);
  EXPECT_NE(rows[2]->m_hpMax, rows[0]->m_hpMax);
  EXPECT_NE(rows[3]->m_hpMax, rows[0]->m_hpMax);
  EXPECT_EQ(rows[3]->m_hpMax->extensionObject, std::string_view("\x48\x07", 2)) << "unknown fields are kept";
  EXPECT_EQ(rows[1]->m_hpMax->GetValue(100), 900);
  // One value apart is enough to keep a curve separate; merged, this unit would wrongly give 900.
  EXPECT_EQ(rows[2]->m_hpMax->GetValue(100), 901);
  // A missing curve stays null after reading, and StatAt takes that null and answers 0.
  EXPECT_EQ(rows[4]->m_hpMax, nullptr);
  EXPECT_EQ(CB_Database_UnitData::StatAt(rows[4]->m_hpMax, 50), 0);
  // Rows written back as they were read (shared curves and absent ones alike).
  CB_UnitList back;
  back.unitList = rows;
  // Compares the encoded bytes with those of the source list, so sharing must leave no trace in
  // what is written: a shared curve is written out in full for every row that holds it.
  EXPECT_EQ(protorecord::EncodeMessage(back), protorecord::EncodeMessage(list));
  // The stats of a row without curves.
  auto bare = CB_Database_UnitData::GetUnitDataByLevel(rows[4], nullptr, nullptr, false, false, false);
  EXPECT_EQ(bare->m_hpMax, 0);
  // Without a curve hp comes out as 0 but faint resistance as 17000, so that figure does not
  // depend on the row's own curve.
  EXPECT_EQ(bare->m_faintResistance, 17000);
}

TEST(TableRows, ItemLevelAndBranchRows) {
  CItemData item;
  // A message that holds the id field alone, to see what a row makes of the fields it was not
  // given.
  ASSERT_TRUE(protorecord::DecodeMessage(std::string("\x0a\x02id", 4), item));
  EXPECT_EQ(item.m_rarity, 1) << "a row without a stored rarity";
  // With no icon id of its own the item uses its id as the icon id; a stored raw_iconId takes over
  // below.
  EXPECT_EQ(item.m_iconId(), "id");
  item.raw_iconId = "icon";
  EXPECT_EQ(item.m_iconId(), "icon");

  CB_LevelData level;
  std::unordered_set<std::string> none;
  // A level without wave parameters adds nothing to the set.
  level.GetEnemyUnits(none);
  EXPECT_TRUE(none.empty()) << "no \"Wave\" object";
  // The list of waves sits under "Wave" inside the outer "Wave" object. The unit with an empty Id
  // and the one with no Id are skipped, and "a", which is in both waves, is held once by the set.
  level.m_param(Yaml("{Wave: {Wave: [{Units: [{Id: a}, {Id: \"\"}, {Level: 3}]}, {Units: [{Id: b}, {Id: a}]}]}}"));
  std::unordered_set<std::string> enemies;
  level.GetEnemyUnits(enemies);
  EXPECT_EQ(enemies, (std::unordered_set<std::string>{"a", "b"}));

  CBranchData branch;
  // Levels count from 1 while the list counts from 0: level 1 is entry 0 and level 2 is entry 1.
  // Levels 0 and 3 lie outside the two entries and give null instead of a bad access.
  branch.Level = {std::make_shared<CBranchData::CBranchLevelData>(), std::make_shared<CBranchData::CBranchLevelData>()};
  EXPECT_EQ(branch.GetLevelData(1), branch.Level[0]);
  EXPECT_EQ(branch.GetLevelData(2), branch.Level[1]);
  EXPECT_EQ(branch.GetLevelData(0), nullptr);
  EXPECT_EQ(branch.GetLevelData(3), nullptr);
  // No parameters were set, yet Param() returns an object that can be used without a null check.
  EXPECT_EQ(branch.Param()->Count(), 0) << "made empty on first read";
}

// Plain levels for the bonus tests. Each field can be set by itself, so a case changes one level
// and leaves the rest at their starting values.
struct Levels : CB_Database_UnitData::IUnitLevel {
  int32_t unit = 1, skill = 1, p1 = 1, p2 = 1, brk = 0, star = 0, fav = 1, def = 1;
  int32_t UnitLevel() const override { return unit; }
  int32_t SkillLevel() const override { return skill; }
  int32_t Passive1Level() const override { return p1; }
  int32_t Passive2Level() const override { return p2; }
  int32_t BreakLevel() const override { return brk; }
  int32_t ExtraStarLevel() const override { return star; }
  int32_t FavorabilityLevel() const override { return fav; }
  int32_t DefenseLevel() const override { return def; }
};

TEST(ItemBonus, SharesAndBonusOfUnits) {
  // percent is the full bonus and expected is the share the unit earns: level 100 takes all 20 and
  // level 1 takes 0, break level 5 takes half of 10, and skill level 5 takes all 8. Base does not
  // look at levels, and an unknown type earns nothing.
  struct Case {
    const char* type;
    float percent;
    Levels levels;
    float expected;
  } cases[] = {
      {"UnitLevel", 20, [] { Levels l; l.unit = 100; return l; }(), 20},
      {"UnitLevel", 20, Levels{}, 0},
      {"BreakLevel", 10, [] { Levels l; l.brk = 5; return l; }(), 5},
      {"SkillLevel", 8, [] { Levels l; l.skill = 5; return l; }(), 8},
      {"Base", 7, Levels{}, 7},
      {"Unknown", 7, Levels{}, 0},
  };
  for (const auto& c : cases) {
    // A manager for each case, so that its total comes from the one bonus loaded here.
    CItemBonusManager m;
    auto settings = Yaml(std::string("{EventItemUnitBonus: [{Type: ") + c.type + ", Percent: " + std::to_string(c.percent) + "}]}");
    m.Load(*settings);
    EXPECT_FLOAT_EQ(m.GetUnitEventItemBonusPercent(c.levels), c.expected) << c.type;
  }
  CItemBonusManager m;
  // Type None has no Percent, so this entry shows the default, while Base supplies the 10 percent
  // used below.
  auto settings = Yaml("{UnitItemBonus: {_Medal: {_Unit_A: 1.5}}, EventItemUnitBonus: [{Type: Base, Percent: 10}, {Type: None}]}");
  m.Load(*settings);
  ASSERT_EQ(m.unitLevelBonus.size(), 2u);
  EXPECT_FLOAT_EQ(m.unitLevelBonus[1].Percent, 1.0f) << "Percent 1 when missing";
  // Base gives 10 percent of 1.5, which is 0.15, and rounding up makes it 1. The None entry adds
  // no share of its own.
  EXPECT_EQ(m.GetUnitEventItemBonus("_Medal", "_Unit_A", Levels{}), 1) << "ceiling of 0.15";
  // With no entry for this unit under the medal, or none for the item at all as in the next line,
  // the amount comes from elsewhere and is 50 in both cases.
  EXPECT_EQ(m.GetUnitEventItemBonus("_Medal", "_Unit_B", Levels{}), 50);
  EXPECT_EQ(m.GetUnitEventItemBonus("_Other", "_Unit_A", Levels{}), 50);
}

class GameSettingTest : public tabletest::TableFixture {};

// The order of the steps matters: the settings are asked for before they exist, then written and
// read, and damaged at the end.
TEST_F(GameSettingTest, LoadStatesAndDefaults) {
  engine::LogCapture log;
  // Nothing has been written yet, so Get logs one error and returns null. The Get after
  // WriteSettings succeeds, so the failure is not remembered.
  EXPECT_EQ(CGameSetting::Get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Failed to get game setting asset!"), 1u);

  WriteSettings("{Number: 3, Obj: {A: 1}}");
  auto settings = CGameSetting::Get();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->IsLoaded());
  EXPECT_EQ(settings->GameDBVersion(), "") << "no GameDBVersion";
  // Asking for the list has a side effect: the missing key is added to GameConstant, as the next
  // line checks.
  EXPECT_TRUE(CB_GameSetting_PreCacheTag().GetPreCacheAssetIdList().empty());
  EXPECT_TRUE(settings->GameConstant->ContainsKey("PreCacheBundlesList")) << "left behind as an empty array";

  // The row view: one row per setting; a number setting has no parameter object.
  auto view = CB_Database_GameSetting::Get();
  // The rows are there to be counted after this explicit Load.
  view->Load();
  // The two rows are Number and Obj. PreCacheBundlesList, added to GameConstant above, is not
  // among them, because the view does not take its rows from that object.
  ASSERT_EQ(view->AllRows.size(), 2u) << "made from the stored part";
  auto number = view->Item("Number");
  ASSERT_TRUE(number);
  // The row exists but its parameter pointer is null, so readers of this view must check it before
  // use.
  EXPECT_EQ(number->m_gameSettingData, nullptr);
  auto obj = view->Item("Obj");
  // Two lookups return the same row object and not a new one each time.
  EXPECT_EQ(view->Item("Obj"), obj);
  // The setting holds A alone, so its Id was filled in from the row's name.
  EXPECT_EQ(obj->m_gameSettingData->GetString("Id", ""), "Obj");

  // An unreadable part gives empty settings.
  settings->m_Data->bytes = "garbage-garbage!";
  settings->Load();
  EXPECT_FALSE(settings->IsLoaded());
}

TEST_F(GameSettingTest, StepLoadEndsAtOnceWithoutReloadAndRereadsWithIt) {
  WriteSettings("{GameDBVersion: one}");
  auto settings = CGameSetting::Get();
  ASSERT_TRUE(settings);
  // Kept to compare identity: a step load without reload must leave this object in place, and one
  // with reload must put another in its place.
  auto before = settings->GameConstant;
  auto task = settings->LoadAssetOnEnteringGame(false);
  // Stepped by hand, without a host: false from the first MoveNext means that the coroutine
  // finished without waiting once.
  EXPECT_FALSE(task.MoveNext()) << "ends in its first step";
  EXPECT_EQ(settings->GameConstant, before);

  // The reload may take several steps, so it runs as a coroutine on a component. A CDatabase on a
  // bare object serves as the host.
  auto* go = engine::GameObject::Create("host");
  auto* host = go->AddComponent<CDatabase>();
  ASSERT_TRUE(RunUntilDone(host->StartCoroutine(settings->LoadAssetOnEnteringGame(true))));
  // Code that keeps GameConstant across a reload goes on seeing the old object, so it has to fetch
  // it again. The settings instance can be kept, as the last check shows.
  EXPECT_NE(settings->GameConstant, before) << "replaced as a whole";
  EXPECT_EQ(settings->GameDBVersion(), "one");
  EXPECT_EQ(CGameSetting::Get(), settings) << "the instance keeps its identity";
}

TEST_F(TableAssetTest, LocalisationRowsNameTheTopLevelKeysAndUnitAssetsFallBack) {
  CLocalizationPackageList texts;
  // Title is in both languages and the Lobby directory in English alone, so the row count shows
  // whether keys are merged across languages.
  texts.packageList.push_back({"en", {{ELocalizationRecordType::VALUE, "Title", std::string("Hi"), {}, {}},
                                      {ELocalizationRecordType::DIRECTORY, "Lobby", std::nullopt, {}, {}}}, {}});
  texts.packageList.push_back({"zh-cn", {{ELocalizationRecordType::VALUE, "Title", std::string("你好"), {}, {}}}, {}});
  WriteRaw("_db_localization", {{"_db_localization_0", WriteProto(texts, "_db_localization_0")}});
  auto table = CB_Database_Localization::Get();
  ASSERT_TRUE(table);
  table->Load();
  // One row for "*" and one for each different top-level key: Title and Lobby. Title counts once
  // although two languages have it.
  ASSERT_EQ(table->AllRows.size(), 3u);
  EXPECT_EQ(table->AllRows[0]->m_id, "*");
  // Lobby comes after Title, as in the package, so the rows are not sorted by id.
  EXPECT_EQ(table->Item("Lobby"), table->AllRows[2]);
  // Packages has an entry for each part read, and the languages of that part are inside it: part
  // 0, language 1, record 0.
  EXPECT_EQ(table->Packages.at(0).packageList.at(1).Records.at(0).Value, "你好");

  CB_UnitAssetDatabase::Stored stored;
  auto empty = std::make_shared<CB_UnitAsset>();
  empty->CircleThumbId = "empty";
  // Stored under the reserved id, this record is what a unit gets when its own asset id is not in
  // the database.
  stored.UnitAssets.push_back({CB_UnitAssetDatabase::EMPTY_UNITASSET, empty, {}});
  WriteRaw(CB_UnitAssetDatabase::GLOBAL_ID, {{"db", CB_UnitAssetDatabase::Encode(stored)}});
  CB_Database_UnitData unit;
  unit.m_unitAssetNId = "_ua_missing";
  // Stops the test on null, since the next line follows the pointer.
  ASSERT_TRUE(unit.UnitAsset());
  EXPECT_EQ(unit.UnitAsset()->CircleThumbId, "empty");
  std::unordered_set<std::string> ids;
  unit.GetAssetIds(EDependencyMode::PREVIEW, ids);
  EXPECT_EQ(ids, (std::unordered_set<std::string>{"empty", ""}));
  // The empty record stands in for a missing id, but the database does not contain that id.
  auto db = CB_UnitAssetDatabase::Get();
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->ContainId(CB_UnitAssetDatabase::EMPTY_UNITASSET));
  // ContainId answers for the stored ids alone, so a record returned for a unit is no proof that
  // its id exists.
  EXPECT_FALSE(db->ContainId("_ua_missing"));
}

TEST_F(TableAssetTest, LocalisationRowsShareTheTreeCompareByIdAndRecordsSortByKey) {
  using T = ELocalizationRecordType;
  CLocalizationPackageList texts;
  texts.packageList.push_back({"en", {{T::DIRECTORY, "Lobby", std::nullopt, {{T::VALUE, "Back", std::string("Back"), {}, {}}}, {}}}, {}});
  WriteRaw("_db_localization", {{"_db_localization_0", WriteProto(texts, "_db_localization_0")}});
  auto table = CB_Database_Localization::Get();
  ASSERT_TRUE(table);
  table->Load();
  // The rows are "*" and Lobby. Back lies one level down and gets no row, but it can be reached
  // through the tree.
  ASSERT_EQ(table->AllRows.size(), 2u);
  for (const auto& row : table->AllRows) {
    // The link is weak, so it must be locked before use, and a row does not keep the tree alive by
    // itself.
    auto tree = row->m_dict.lock();
    ASSERT_TRUE(tree) << row->m_id;
    // Compared by address: a copy of the tree with equal content would fail.
    EXPECT_EQ(tree.get(), &table->Cache) << "every row sees the whole tree";
    ASSERT_TRUE(tree->count(CB_Database_Localization::PathKey({"Lobby", "Back"})));
  }
  // A reload rebuilds the same tree in place: the rows still see it.
  table->LoadPackages();
  // Holds because the reload refills the same object. Were Cache replaced by a new one, links held
  // by existing rows would no longer lead to it.
  EXPECT_EQ(table->AllRows[1]->m_dict.lock().get(), &table->Cache);

  // An absent other stands for a null argument. Null compares equal to an empty id and before any
  // other, and "lobby" sorts after "Lobby" since lower case has the higher code units.
  struct Case {
    std::string mine;
    std::optional<std::string> other;
    int sign;
  };
  for (const Case& c : std::vector<Case>{{"Lobby", std::string("Title"), -1},
                                          {"Title", std::string("Lobby"), 1},
                                          {"Lobby", std::string("Lobby"), 0},
                                          {"lobby", std::string("Lobby"), 1},
                                          {"", std::nullopt, 0},
                                          {"*", std::nullopt, 1}}) {
    CB_LocalizationData a, b;
    a.m_id = c.mine;
    if (c.other) b.m_id = *c.other;
    int got = a.CompareTo(c.other ? &b : nullptr);
    // Reduces the result to -1, 0 or 1, so the test depends on its sign and not on its size.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.mine << " vs " << c.other.value_or("(none)");
  }

  // Sorting orders by code unit ("B" before "a"), at every depth, and keeps equal keys in order.
  CLocalizationPackageRecord root{T::DIRECTORY, "Root", std::nullopt,
                                  {{T::VALUE, "b", std::string("1"), {}, {}},
                                   {T::DIRECTORY, "a", std::nullopt, {{T::VALUE, "z", {}, {}, {}}, {T::VALUE, "y", {}, {}, {}}}, {}},
                                   {T::VALUE, "B", std::string("2"), {}, {}},
                                   {T::VALUE, "b", std::string("3"), {}, {}}},
                                  {}};
  root.Sort();
  std::vector<std::string> keys;
  // The value is joined to the key to tell the two "b" records apart: "b1" before "b3" shows that
  // equal keys kept their order.
  for (const auto& child : root.Subvalues) keys.push_back(child.Key + child.Value.value_or(""));
  EXPECT_EQ(keys, (std::vector<std::string>{"B2", "a", "b1", "b3"}));
  ASSERT_EQ(root.Subvalues[1].Subvalues.size(), 2u);
  // The children of "a" were given as z, y, so finding y first shows that one call sorts the
  // nested list too. Index 1 is where "a" stands after sorting.
  EXPECT_EQ(root.Subvalues[1].Subvalues[0].Key, "y");
}

// The text tree finds a path by its whole text, parts joined as PathKey joins them: the same last
// part under other parents, an empty part, a directory that a later part extends, and languages
// that hold a path or not. Walking the tree gives every path's whole text in the order first set.
TEST_F(TableAssetTest, LocalisationTreeFindsEachPathByItsWholeTextInEveryLanguage) {
  using T = ELocalizationRecordType;
  using R = CLocalizationPackageRecord;
  auto text = [](const char* key, const char* value) { return R{T::VALUE, key, std::string(value), {}, {}}; };
  auto dir = [](const char* key, std::vector<R> children) { return R{T::DIRECTORY, key, std::nullopt, children, {}}; };
  // Two parts with the same language and the same Lobby directory: the later part must add to that
  // directory and not replace it.
  CLocalizationPackageList first, second;
  first.packageList.push_back({"en",
                               {dir("Lobby", {text("Back", "Back"), text("Blank", "")}),
                                dir("Shop", {text("Back", "Leave")}),
                                dir("", {text("x", "under an empty part")}),
                                dir("A", {dir("B", {text("C", "deep")})}),
                                text("Back", "top")},
                               {}});
  first.packageList.push_back({"zh-cn", {dir("Lobby", {text("Back", "返回")})}, {}});
  second.packageList.push_back({"en", {dir("Lobby", {text("New", "added later")})}, {}});
  WriteRaw("_db_localization", {{"_db_localization_0", WriteProto(first, "_db_localization_0")},
                                {"_db_localization_1", WriteProto(second, "_db_localization_1")}});
  auto table = CB_Database_Localization::Get();
  ASSERT_TRUE(table);
  // LoadPackages is enough for Find; this test does not use the table's rows.
  table->LoadPackages();

  struct Case {
    std::vector<std::string> path;
    const char* language;
    std::optional<std::string> value;  // nullopt: no record
  };
  // Leaving out a middle part ("A", "C") or the first one ("B", "C") finds nothing. The last case
  // passes one part that already contains the separator, and it finds the same record as two
  // parts, because paths are compared as joined text.
  for (const Case& c : std::vector<Case>{{{"Lobby", "Back"}, "en", "Back"},
                                         {{"Lobby", "Back"}, "zh-cn", "返回"},
                                         {{"Shop", "Back"}, "en", "Leave"},
                                         {{"Shop", "Back"}, "zh-cn", std::nullopt},
                                         {{"Back"}, "en", "top"},
                                         {{"Lobby", "Blank"}, "en", ""},
                                         {{"", "x"}, "en", "under an empty part"},
                                         {{"x"}, "en", std::nullopt},
                                         {{"A", "B", "C"}, "en", "deep"},
                                         {{"A", "C"}, "en", std::nullopt},
                                         {{"B", "C"}, "en", std::nullopt},
                                         {{"Lobby", "Back", "C"}, "en", std::nullopt},
                                         {{"Lobby", "New"}, "en", "added later"},
                                         {{"Lobby\x1f" "Back"}, "en", "Back"}}) {
    const std::string where = CB_Database_Localization::PathKey(c.path) + " in " + c.language;
    // Stays null both when the path is unknown and when the path is known but not in this
    // language, so one check covers the two.
    const R* record = nullptr;
    if (const auto byLanguage = table->Find(c.path))
      if (const auto it = byLanguage->find(c.language); it != byLanguage->end()) record = it->second;
    if (!c.value) {
      EXPECT_EQ(record, nullptr) << where;
      continue;
    }
    ASSERT_NE(record, nullptr) << where;
    // Blank has a text that is empty, which must stay distinct from having no text at all.
    ASSERT_TRUE(record->Value) << where;
    EXPECT_EQ(*record->Value, *c.value) << where;
  }
  // Beside its languages a directory has an entry under "DIRECTORY", so code that walks this map
  // must not take every key for a language.
  EXPECT_TRUE(table->Find({"Lobby"})->at("DIRECTORY")->Value == std::nullopt) << "a directory holds no text";

  // A record set once the tree is built joins the path's others, before and after the tree is
  // given back its room again.
  const R french{T::VALUE, "Back", std::string("Retour"), {}, {}};
  // Sets the record that Lobby already has in English, which changes nothing but returns the
  // number of its node, needed as the parent in the next call. kNone marks a path without a
  // parent.
  const uint32_t lobby = table->Cache.Set(CLocalizationTree::kNone, "Lobby", "en", table->Find({"Lobby"})->at("en"));
  // The key is the whole joined path and not just "Back", even though the parent is given as well.
  table->Cache.Set(lobby, CB_Database_Localization::PathKey({"Lobby", "Back"}), "fr", &french);
  // The first pass checks the tree as it is and the second after ShrinkToFit, which must not lose
  // or misplace a record.
  for (bool shrunk : {false, true}) {
    if (shrunk) table->Cache.ShrinkToFit();
    const auto back = table->Find({"Lobby", "Back"});
    ASSERT_TRUE(back) << shrunk;
    // Copied into an ordered map, so the comparison does not depend on the order in which the
    // languages are held.
    std::map<std::string, std::string> texts;
    for (const auto& [language, record] : *back) texts[std::string(language)] = record->Value.value_or("");
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"en", "Back"}, {"fr", "Retour"}, {"zh-cn", "返回"}})) << shrunk;
    // Back and Blank from the first part and New from the second. The French text was set on the
    // tree and adds no child to the English record.
    EXPECT_EQ(table->Find({"Lobby"})->at("en")->Subvalues.size(), 3u) << shrunk;
  }

  std::vector<std::string> paths;
  for (const auto& entry : table->Cache) paths.push_back(entry.first);
  // Twelve paths, with the French record adding none, as its path was there already. New stands
  // with Lobby's other children though it came from the second part. The literals are split after
  // \x1f because a hex escape takes every hex digit that follows, such as the B of "Back".
  const std::vector<std::string> joined{"Lobby", "Lobby\x1f" "Back", "Lobby\x1f" "Blank", "Lobby\x1f" "New",
                                        "Shop",  "Shop\x1f" "Back",  "",                    "\x1f" "x",
                                        "A",     "A\x1f" "B",        "A\x1f" "B\x1f" "C", "Back"};
  EXPECT_EQ(paths, joined);
}

}  // namespace
