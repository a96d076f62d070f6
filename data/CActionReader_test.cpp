// The description readers over the sample game's constants, buffs and action animations.
#include "data/CActionReader.h"

#include <gtest/gtest.h>

#include "data/SampleTestSupport.h"

namespace {

using tabletest::Yaml;

class ActionReaderTest : public tabletest::SampleFixture {};

// Net distances come back as written, whatever the radius: NetDistance 20 at radius 1 stays 20.0.
// Plain ones gain a margin of 0.001, so Distance 4 at radius 0 gives 4.001 and MinDistance 0 gives
// 0.001, while a minimum that is not named stays 0.0. When both forms are given the grade wins:
// Distance 1 beside DistanceGrade LONG yields 7.001, not 1.001.
TEST_F(ActionReaderTest, MaximumAndMinimumDistancesFromGradesAndNumbers) {
  struct Case {
    const char* area;
    float radius, max, min;
    // A number is turned into a grade, and the two ends use different scales: a maximum of 3 reads
    // SHORT, a minimum of 3 reads CLOSE. With nothing given the maximum is ZERO but the minimum is
    // an empty string. An unknown grade such as NOPE keeps its text and measures as zero.
    const char* maxGrade;
    const char* minGrade;
  } cases[] = {
      {"{DistanceGrade: SHORT}", 0.5f, 3.501f, 0.0f, "SHORT", ""},
      {"{NetDistance: !g 3}", 0.5f, 3.0f, 0.0f, "SHORT", ""},
      {"{}", 0.5f, 0.0f, 0.0f, "ZERO", ""},
      {"{Distance: !g 4, MinDistance: !g 3}", 0.0f, 4.001f, 3.001f, "MEDIUM", "CLOSE"},
      {"{Distance: !g 2, MinDistance: !g 0}", 0.0f, 2.001f, 0.001f, "SHORT", ""},
      {"{NetDistance: !g 20, NetMinDistance: !g 20}", 1.0f, 20.0f, 20.0f, "VVLONG", "VVLONG"},
      {"{Distance: !g 1, DistanceGrade: LONG, NetMinDistanceGrade: CLOSE}", 0.0f, 7.001f, 1.0f, "LONG", "CLOSE"},
      {"{DistanceGrade: NOPE}", 0.0f, 0.001f, 0.0f, "NOPE", ""},
  };
  for (const auto& c : cases) {
    auto area = CActionReader::ReadAreaInfo(*Yaml(c.area));
    EXPECT_FLOAT_EQ(area->GetMaxActionDistance(CGridUnit(c.radius)).unit, c.max) << c.area;
    EXPECT_FLOAT_EQ(area->GetMinActionDistance(CGridUnit(c.radius)).unit, c.min) << c.area;
    EXPECT_EQ(area->GetActionDistanceGrade(), c.maxGrade) << c.area;
    EXPECT_EQ(area->GetActionDistanceMinGrade(), c.minGrade) << c.area;
  }
}

TEST_F(ActionReaderTest, AreaMembersKeepTheirDefaultsAndReadNames) {
  auto plain = CActionReader::ReadAreaInfo(*Yaml("{}"));
  EXPECT_EQ(plain->moveBlock, EMoveBlock::ENEMY);
  EXPECT_EQ(plain->locationBlock, ELocationBlock::ALL);
  EXPECT_EQ(plain->targetType, ETargetType::ENEMY);
  // The stored grade stays unset for an empty object; the ZERO that GetActionDistanceGrade returns
  // for the same input is worked out in the getter.
  EXPECT_FALSE(plain->__actionDistanceGrade.has_value());

  auto area = CActionReader::ReadAreaInfo(*Yaml("{Type: CIRCLE, Target: ALLY, MoveBlock: 1, Facing: SIDEWAYS, Move: true}"));
  EXPECT_EQ(area->areaType, EAreaType::CIRCLE);
  EXPECT_EQ(area->targetType, ETargetType::ALLY);
  // An enum key also takes a number: 1 becomes ALL here, which differs from the default ENEMY, so
  // the value must have come from the object.
  EXPECT_EQ(area->moveBlock, EMoveBlock::ALL);
  EXPECT_EQ(area->Facing, EFacing::TARGET);  // an unknown name leaves the default
  EXPECT_TRUE(area->movable);

  CTargetOrder order = CActionReader::ReadTargetOrder(*Yaml("{Order: DESCEND, Point: TARGET_FAR}"));
  // The object does not name a type, so DISTANCE is the default beside the two members that were
  // read.
  EXPECT_EQ(order.Type, ETargetOrderType::DISTANCE);
  EXPECT_EQ(order.Order, ETargetOrder::DESCEND);
  EXPECT_EQ(order.Point, ETargetOrderPoint::TARGET_FAR);
}

TEST_F(ActionReaderTest, CircleRadiusAndItsGrade) {
  struct Case {
    // Radius and grade are each derived from the other when one is missing: 1.2 reads as SMALL and
    // LARGE measures 3.0. A large number such as 9 still gets a grade, VLARGE, and an empty object
    // gives 0.0 and ZERO.
    const char* circle;
    float radius;
    const char* grade;
  } cases[] = {
      {"{Radius: !g 0}", 0.0f, "ZERO"},
      {"{Radius: !g 1.2}", 1.2f, "SMALL"},
      {"{Radius: !g 2}", 2.0f, "MEDIUM"},
      {"{Radius: !g 9}", 9.0f, "VLARGE"},
      {"{RadiusGrade: LARGE}", 3.0f, "LARGE"},
      {"{}", 0.0f, "ZERO"},
  };
  for (const auto& c : cases) {
    auto circle = CActionReader::ReadCircleInfo(*Yaml(c.circle));
    EXPECT_FLOAT_EQ(circle->GetRadius().unit, c.radius) << c.circle;
    EXPECT_EQ(circle->GetRadiusGrade(), c.grade) << c.circle;
  }
}

TEST_F(ActionReaderTest, LineMeasuresDependOnTheLengthMode) {
  auto free = CActionReader::ReadLineInfo(*Yaml("{Offset: !g 2, OffsetSide: !g 1, Width: !g 0.7}"));
  // Without a length the line takes its length from the action distance. In this mode the forward
  // offset reads as 0 even though the object says 2, while the side offset keeps its 1.
  EXPECT_EQ(free->GetLengthMode(), ELengthMode::ActionDistanceAsLength);
  EXPECT_FLOAT_EQ(free->GetOffset().unit, 0.0f);
  EXPECT_FLOAT_EQ(free->GetOffsetSide().unit, 1.0f);
  EXPECT_EQ(free->GetWidthGrade(), "SMALL");
  EXPECT_EQ(free->GetLengthGrade(), "ZERO");

  auto fixed = CActionReader::ReadLineInfo(*Yaml("{LengthGrade: MEDIUM, OffsetGrade: CLOSE, WidthGrade: VSMALL}"));
  // Naming a length, here by its grade, is enough to switch the mode to FixedLength, and the
  // forward offset then counts: CLOSE gives 1.0.
  EXPECT_EQ(fixed->GetLengthMode(), ELengthMode::FixedLength);
  EXPECT_FLOAT_EQ(fixed->GetLength().unit, 5.0f);
  EXPECT_FLOAT_EQ(fixed->GetOffset().unit, 1.0f);
  EXPECT_FLOAT_EQ(fixed->GetOffsetSide().unit, 0.0f);  // not a number until set
  EXPECT_FLOAT_EQ(fixed->GetWidth().unit, 0.5f);
}

// Quality shifts a number by an amount and a grade by steps. GREAT lifts 1.2 to 1.25, and POOR
// takes 0.03 to 0.0 without going negative. PREFECT moves A to App, from 1.9 to 2.0, unless
// QualityModifier is false. Xp under PREFECT and Gmm under POOR both end as N with 0.0.
TEST_F(ActionReaderTest, StatMultiplesFollowTheWeaponQuality) {
  struct Case {
    const char* effect;
    EWeaponQuality quality;
    const char* grade;
    float multiple;
  } cases[] = {
      {"{StrMul: 1.2}", EWeaponQuality::GREAT, "N", 1.25f},
      {"{StrMul: 0.03}", EWeaponQuality::POOR, "N", 0.0f},
      {"{StrMulGrade: A}", EWeaponQuality::PREFECT, "App", 2.0f},
      {"{StrMulGrade: A}", EWeaponQuality::NORMAL, "A", 1.9f},
      {"{StrMulGrade: Xp}", EWeaponQuality::PREFECT, "N", 0.0f},
      {"{StrMulGrade: Gmm}", EWeaponQuality::POOR, "N", 0.0f},
      {"{StrMulGrade: A, QualityModifier: false}", EWeaponQuality::PREFECT, "A", 1.9f},
  };
  for (const auto& c : cases) {
    auto e = CActionReader::ReadActionEffectInfo(*Yaml(c.effect), c.quality);
    EXPECT_EQ(e->GetMultipleGrade("Str"), c.grade) << c.effect;
    EXPECT_NEAR(e->GetMultiple("Str"), c.multiple, 1e-5) << c.effect;
    // A stat that the object does not name stays at N, so the value read for Str does not spill
    // over to Dex.
    EXPECT_EQ(e->GetMultipleGrade("Dex"), "N");
  }
}

TEST_F(ActionReaderTest, EffectRecordsReadDamageQualityAndMerge) {
  auto e = CActionReader::ReadActionEffectInfo(*Yaml("{DamageType: Fir, BaseStat: 100, QualityModifier: false}"),
                                               EWeaponQuality::GOOD);
  // QualityModifier false makes the record store NORMAL in place of the GOOD that was passed in,
  // which is why the base stat of 100 comes through unshifted below.
  EXPECT_EQ(e->_Quality, EWeaponQuality::NORMAL);
  EXPECT_EQ(e->GetDamageType(), EB_DamageType::FIRE_DAMAGE);
  EXPECT_EQ(e->FaintMultiple(), 100);
  EXPECT_TRUE(CActionReader::DamageType_IsElementalDamage(e->GetDamageType()));

  auto poor = CActionReader::ReadActionEffectInfo(*Yaml("{BaseStat: 100, DamageType: Pierce}"), EWeaponQuality::POOR);
  // The quality is applied when the value is asked for: the getter gives 98 while the stored
  // __BaseStat remains 100, as checked further down.
  EXPECT_EQ(poor->BaseStat(), 98);
  EXPECT_EQ(poor->GetDamageType(), EB_DamageType::NONE);
  // A base stat near the integer limit saturates instead of overflowing.
  EXPECT_EQ(CActionReader::ReadActionEffectInfo(*Yaml("{BaseStat: 2147483647}"), EWeaponQuality::PREFECT)->BaseStat(), INT32_MAX);
  // A reused record keeps what the new object does not name.
  CActionReader::ReadActionEffectInfo(*Yaml("{IntMul: 2}"), EWeaponQuality::NORMAL, poor);
  EXPECT_EQ(poor->__BaseStat, 100);
  // The second read passes NORMAL, yet the reused record stays POOR: the quality argument does not
  // replace the one that the record already holds.
  EXPECT_EQ(poor->_Quality, EWeaponQuality::POOR);

  CActionEffectInfo a, b;
  a.__BaseStat = 10;
  a.__STR_MultipleGrade = "B";
  a._Quality = EWeaponQuality::NONE;
  b.__BaseStat = 5;
  b.__STR_MultipleGrade = "S";
  b.__INT_Multiple = 1.5f;
  b._Quality = EWeaponQuality::GOOD;
  // Base stats are not added up: 10 and 5 give 10, not 15. S comes out over B, and b supplies the
  // multiple and the quality where a has nothing of its own to offer.
  CActionEffectInfo m = CActionEffectInfo::Merge(a, b);
  EXPECT_EQ(m.__BaseStat, 10);
  EXPECT_EQ(m.__STR_MultipleGrade, "S");
  EXPECT_FLOAT_EQ(m.__INT_Multiple, 1.5f);
  EXPECT_EQ(m._Quality, EWeaponQuality::GOOD);
}

TEST_F(ActionReaderTest, BuffDescriptionsMergeTheirTableRow) {
  auto given = Yaml("{BuffId: _Buff_Passive01, Time: BEFORE, Extra: 3}");
  CBuffDescData d = CActionReader::ReadBuffDescData(*given);
  // The description gives no Type, so this one comes from the table row that BuffId names.
  EXPECT_EQ(d.type, "StatChangePercent");
  EXPECT_EQ(d.time, CBuffDescData::BuffTiming::BEFORE);
  EXPECT_EQ(d.buffId, "_Buff_Passive01");
  ASSERT_TRUE(d.param);
  EXPECT_EQ(d.param->GetInt("Extra", 0), 3);
  EXPECT_EQ(d.param->GetInt("Percent", 0), 5) << "the row's own keys, beside the ones the description adds";
  // The row is shared by every reader of the table, so the merge has to work on a copy. If Extra
  // were written into the row itself, later descriptions of the same buff would carry it too.
  EXPECT_FALSE(CDatabase::Buff().GetData("_Buff_Passive01")->m_buffData->ContainsKey("Extra"));

  CBuffDescData plain = CActionReader::ReadBuffDescData(*Yaml("{Type: CB_Buff_Heal, Target: NOWHERE, Caster: CASTER}"));
  // NOWHERE is not a known target, so the member falls back to SELF instead of failing the read.
  EXPECT_EQ(plain.target, CBuffDescData::Target::SELF);
  EXPECT_EQ(plain.caster, CBuffDescData::Caster::CASTER);
  EXPECT_EQ(plain.IconSpriteBoard, "_sprite_BuffIcon");
  ASSERT_TRUE(plain.param);
  EXPECT_EQ(plain.param->GetString("Type", ""), "CB_Buff_Heal");
}

TEST_F(ActionReaderTest, AnimationChainsEndAtTheLastRowAndNeverLoop) {
  WriteSettings("{}");
  // Builds an animation row whose parameters are parsed from text; an ActionAnimationId inside
  // them links to the next row.
  auto row = [](const std::string& id, const std::string& param) {
    auto r = tabletest::Named<CB_Database_ActionAnimationData>(id);
    r->m_ActionAnimationData = Yaml(param);
    return r;
  };
  engine::Resources::SetRoot(dir.path());
  WriteTable<CB_Database_ActionAnimationList, CB_Database_ActionAnimationData>(
      "_db_actionanimation",
      {{row("a", "{ActionAnimationId: b}"), row("b", "{AssetId: !a fx_b}"), row("x", "{ActionAnimationId: y}"),
        row("y", "{ActionAnimationId: x, AssetId: !a fx_y}")}},
      &CB_Database_ActionAnimationList::m_actionAnimation);

  CB_AnimationData ok = CActionReader::ReadActionAnimationData(*Yaml("{ActionAnimationId: a}"));
  // The chain runs from a to b, and b names no further row. The id is then cleared, and the asset
  // comes from b.
  EXPECT_FALSE(ok.ActionAnimationId.has_value());
  EXPECT_EQ(ok.AnimationAssetId, "fx_b");

  CB_AnimationData missing = CActionReader::ReadActionAnimationData(*Yaml("{ActionAnimationId: nowhere}"));
  // An id without a row stays in the result, so a caller can tell an unresolved reference from a
  // finished chain.
  EXPECT_EQ(missing.ActionAnimationId, "nowhere");

  // The capture has to exist before the read below, since the message is logged during it.
  engine::LogCapture log;
  CB_AnimationData loop = CActionReader::ReadActionAnimationData(*Yaml("{ActionAnimationId: x}"));
  // x leads to y and y back to x. The walk stops there, reports it and returns with the id still
  // set, as for a missing row.
  EXPECT_EQ(loop.ActionAnimationId, "x");
  EXPECT_TRUE(log.Contains("refers back"));
}

TEST_F(ActionReaderTest, DropTablesLevelLimitsAndEnumNames) {
  std::unordered_set<std::string> ids;
  // Nested OneItem and AllItem lists are followed to any item inside them, as with c two levels
  // down. Hidden entries count as well, while an empty item name and an entry with other keys add
  // nothing.
  CActionReader::GetAllDropsInDropTable(
      *tabletest::YamlArray("[{Item: a}, {Item: ''}, {OneItem: [{Item: b}, {AllItem: [{Item: c}]}]}, {Hidden: true, Item: d}, {Other: 1}]"), ids);
  EXPECT_EQ(ids, (std::unordered_set<std::string>{"a", "b", "c", "d"}));

  CLevelLimit limit = CActionReader::ReadLevelLimit(*Yaml("{Level: 10, SkillLevel: '3 ~ 5'}"));
  // Limits are kept as text, so the number 10 becomes "10" and a range such as 3 ~ 5 is not split.
  EXPECT_EQ(limit.Level, "10");
  EXPECT_EQ(limit.SkillLevel, "3 ~ 5");
  EXPECT_TRUE(limit.Defined());
  // A skill level alone does not make the limit defined.
  EXPECT_FALSE(CActionReader::ReadLevelLimit(*Yaml("{SkillLevel: 3}")).Defined());

  EAreaType t;
  EXPECT_TRUE(CActionReader::TryParse("LINE", t));
  EXPECT_EQ(t, EAreaType::LINE);
  // Names are case-sensitive. A failed parse also overwrites the output with NONE, so the LINE
  // from the call before is lost; a caller that wants a default must set it after the failure.
  EXPECT_FALSE(CActionReader::TryParse("line", t));
  EXPECT_EQ(t, EAreaType::NONE);
}

TEST_F(ActionReaderTest, WeaponDataAndDisintegration) {
  CB_ActionData action;
  action.m_param(Yaml("{DeckLimit: 2}"));
  auto w = CActionReader::ReadWeaponData(action);
  EXPECT_EQ(w.DeckLimit, 2);
  // The parameters give DeckLimit alone, so this limit and the flag below are fallback values.
  EXPECT_EQ(w.TeamLimit, 40);
  EXPECT_TRUE(w.Disintegrable);

  WriteSettings(
      "WeaponDisintegrationItem: {Sword: [{Rarity: 3, Items: [{ItemId: a, Quantity: 1}]}, "
      "{Rarity: 4, Items: [{ItemId: b, Quantity: 2}, {ItemId: c}]}]}");
  engine::Resources::SetRoot(dir.path());
  // Init must follow the new settings and the new root, because it is what loads them for the
  // lookup below.
  CGameSetting::Init();
  // Starts with a stale entry to show that the call replaces the list's contents instead of
  // appending to them.
  std::vector<CActionReader::CDisintegratedItem> items{{"old", 1}};
  action.m_desc->m_unitClass = {"Sword"};
  action.m_desc->m_rarity = 4;
  CActionReader::GetDisintegratedItem(items, action);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ItemId, "b");
  EXPECT_EQ(items[0].Quantity, 2);
  // Item c has no Quantity and reads as 0, not 1.
  EXPECT_EQ(items[1].Quantity, 0);
  action.m_desc->m_rarity = 5;
  CActionReader::GetDisintegratedItem(items, action);
  // No entry exists for rarity 5, and the list is still cleared, so the items of the previous call
  // cannot be taken for this one's.
  EXPECT_TRUE(items.empty());
}

TEST_F(ActionReaderTest, TheKeptActionAreaFollowsEveryEditOfItsObject) {
  auto object = Yaml("{Type: CIRCLE, Target: ALLY, Radius: !g 2, Distance: !g 3}");
  // Passes the same object each time, so that later reads may be answered from the kept area and
  // each edit has to be noticed.
  auto read = [&] { return CActionReader::ReadActionArea(object); };
  auto circle = std::dynamic_pointer_cast<CCircleInfo>(read());
  ASSERT_TRUE(circle);
  EXPECT_FLOAT_EQ(circle->__radius.unit, 2.0f);
  EXPECT_EQ(circle->targetType, ETargetType::ALLY);
  // A copy of its own: what one reader changes, the next does not see.
  circle->__radius = CGridUnit(9.0f);
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<CCircleInfo>(read())->__radius.unit, 2.0f);

  object->SetGridUnit("Radius", CGridUnit(4.0f));
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<CCircleInfo>(read())->__radius.unit, 4.0f);
  object->SetString("Target", "ENEMY");
  EXPECT_EQ(read()->targetType, ETargetType::ENEMY);
  // A new type reads the other record.
  object->SetString("Type", "LINE");
  object->SetGridUnit("Width", CGridUnit(1.5f));
  // The cast fails if the area kept for CIRCLE is handed out again, as the record class itself
  // depends on Type.
  auto line = std::dynamic_pointer_cast<CLineInfo>(read());
  ASSERT_TRUE(line);
  EXPECT_FLOAT_EQ(line->__width.unit, 1.5f);
  EXPECT_EQ(line->areaType, EAreaType::LINE);

  // Another object of the same text reads the same, and an object gone is never mistaken for one
  // made after it.
  for (const char* text : {"{Type: SINGLE, Radius: !g 1}", "{Type: SINGLE_LINE, Length: !g 5}", "{}"}) {
    auto fresh = Yaml(text);
    auto kept = CActionReader::ReadActionArea(fresh);
    auto plain = CActionReader::ReadAreaInfo(*fresh);
    EXPECT_EQ(kept->areaType, plain->areaType) << text;
    EXPECT_EQ(kept->targetType, plain->targetType) << text;
    // This temporary object dies at the end of the statement, and the next round's object may get
    // the same address. An area kept by address alone would then give LINE for it.
    EXPECT_EQ(CActionReader::ReadActionArea(Yaml("{Type: LINE}"))->areaType, EAreaType::LINE) << text;
  }
  EXPECT_EQ(CActionReader::ReadActionArea(nullptr), nullptr);
}

}  // namespace
