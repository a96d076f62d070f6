/*
 * Turns the loosely typed parameter objects of actions and buffs into typed records, and resolves
 * named grades into numbers through three tables built from the game constants. The reader
 * functions fill a record from a CSON object. The record's getters later look its grades up and
 * write the number found back into the record, which is why many of them are not const. The tables
 * are built on first use and live in function-local slots until ResetConstants empties them, so a
 * reference to a table must not be kept across a reset. Weapon quality enters last, when an effect
 * is asked for its base stat or multiples.
 */
#include "data/CActionReader.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {

// Without settings the result is an empty object rather than null, so the table builders can chain
// lookups on it and end up with zeros.
std::shared_ptr<CSON> Constant(std::string_view key) {
  auto settings = CGameSetting::Get();
  if (!settings || !settings->GameConstant) return std::make_shared<CSON>();
  return settings->GameConstant->GetObject(key);
}

// The getter and ResetConstants share this slot. Being a function-local static, it exists as soon
// as anyone asks for it, whatever the order in which source files are initialised.
std::unique_ptr<CActionReader::AreaConstant>& AreaSlot() {
  static std::unique_ptr<CActionReader::AreaConstant> slot;
  return slot;
}
std::unique_ptr<CActionReader::CircleRadiusConstant>& RadiusSlot() {
  static std::unique_ptr<CActionReader::CircleRadiusConstant> slot;
  return slot;
}
std::unique_ptr<CActionReader::DamageConstant>& DamageSlot() {
  static std::unique_ptr<CActionReader::DamageConstant> slot;
  return slot;
}

// Presence alone counts: a grade that is present but unknown to the table still wins over the
// number beside it, and reads as zero.
bool Set(const std::optional<std::string>& grade) { return grade.has_value(); }

// The first grade of the table whose value is at least u, else the last grade.
template <class Table>
std::string FirstAtLeast(const Table& table, const std::vector<std::string>& grades, float u) {
  // Rounds up, and relies on the grades being listed from smallest to largest value. With SHORT at
  // 2 and MEDIUM at 4, a value of 3 gives MEDIUM and a value of 2 gives SHORT. The at() call
  // throws on a missing entry, so the table must hold each listed grade, as the builders below
  // ensure.
  for (const auto& g : grades)
    if (table.values.at(g).unit >= u) return g;
  return grades.back();
}

}  // namespace

// ---- grade tables ----

const std::vector<std::string>& CActionReader::AreaConstant::ALL_ACTION_DISTANCE_GRADE() {
  // The order matters: the number-to-grade searches walk this list and expect ascending distances.
  // A grade added here is also read from the constants by AREA_CONSTANT.
  static const std::vector<std::string> grades{"ZERO", "CLOSE", "SHORT", "MEDIUM", "LONG", "VLONG", "VVLONG"};
  return grades;
}
CGridUnit CActionReader::AreaConstant::GetActionDistanceByGrade(std::string_view grade) const {
  auto it = values.find(std::string(grade));
  return it == values.end() ? CGridUnit::zero() : it->second;
}

const std::vector<std::string>& CActionReader::CircleRadiusConstant::ALL_RADIUS_GRADE() {
  // Smallest first, for the same reason as the distance grades. Line widths use this list too.
  static const std::vector<std::string> grades{"ZERO", "VSMALL", "SMALL", "SMALL2", "MEDIUM", "MEDIUM2", "LARGE", "LARGE2", "VLARGE"};
  return grades;
}
CGridUnit CActionReader::CircleRadiusConstant::GetRadiusByGrade(std::string_view grade) const {
  auto it = values.find(std::string(grade));
  return it == values.end() ? CGridUnit::zero() : it->second;
}

const std::vector<std::string>& CActionReader::DamageConstant::ALL_GRADE() {
  static const std::vector<std::string> grades = [] {
    // Eleven letters with five steps each give 55 grades, and "N" makes 56. "Xpp" sits at place 0,
    // "S" at 17 and "A" at 22. GetStatBonusOffset does its arithmetic on these places, so
    // inserting or reordering grades changes what a quality step means.
    std::vector<std::string> g;
    for (const char* letter : {"X", "SSS", "SS", "S", "A", "B", "C", "D", "E", "F", "G"})
      for (const char* step : {"pp", "p", "", "m", "mm"}) g.push_back(std::string(letter) + step);
    g.push_back("N");
    return g;
  }();
  return grades;
}
float CActionReader::DamageConstant::GetDamageBonusByGrade(std::string_view grade) const {
  auto it = values.find(std::string(grade));
  return it == values.end() ? 0.0f : it->second;
}
// Moves a grade by a number of steps, a positive offset towards the better end. "A" is at place
// 22, so offset 2 leads to place 20, "App", and offset -1 to place 23, "Am".
std::string CActionReader::DamageConstant::GetStatBonusOffset(std::string_view grade, int32_t offset) const {
  const auto& all = ALL_GRADE();
  auto it = std::find(all.begin(), all.end(), grade);
  // "N" has no steps around it and stays "N" whatever the offset; an unknown grade is treated the
  // same way.
  if (it == all.end() || grade == "N") return "N";
  // Widened to 64 bits so that the subtraction cannot overflow for any 32-bit offset, and so that
  // a negative place can be detected before the cast to an index.
  int64_t place = static_cast<int64_t>(it - all.begin()) - offset;  // better grades come first
  if (place < 0 || place >= static_cast<int64_t>(all.size())) return "N";
  return all[static_cast<size_t>(place)];
}

const CActionReader::AreaConstant& CActionReader::AREA_CONSTANT() {
  auto& slot = AreaSlot();
  if (!slot) {
    slot = std::make_unique<AreaConstant>();
    auto c = Constant("ActionDistance");
    // An entry is stored for each listed grade even if the constant is missing, which keeps the
    // at() calls of the grade searches from throwing.
    for (const auto& g : AreaConstant::ALL_ACTION_DISTANCE_GRADE())
      slot->values[g] = c->GetObject(g)->GetGridUnit("Value", CGridUnit::zero());
  }
  return *slot;
}
const CActionReader::CircleRadiusConstant& CActionReader::CIRCLE_RADIUS_CONSTANT() {
  auto& slot = RadiusSlot();
  if (!slot) {
    slot = std::make_unique<CircleRadiusConstant>();
    auto c = Constant("CircleRadius");
    for (const auto& g : CircleRadiusConstant::ALL_RADIUS_GRADE())
      slot->values[g] = c->GetObject(g)->GetGridUnit("Value", CGridUnit::zero());
  }
  return *slot;
}
const CActionReader::DamageConstant& CActionReader::DAMAGE_CONSTANT() {
  auto& slot = DamageSlot();
  if (!slot) {
    slot = std::make_unique<DamageConstant>();
    auto c = Constant("StatMultiple");
    for (const auto& g : DamageConstant::ALL_GRADE()) slot->values[g] = c->GetObject(g)->GetFloat("Value", 0.0f);
  }
  return *slot;
}
// The next getter call builds its table afresh. References obtained earlier are dangling after
// this, while records keep the numbers already written into them until a getter resolves their
// grade again.
void CActionReader::ResetConstants() {
  AreaSlot().reset();
  RadiusSlot().reset();
  DamageSlot().reset();
}

// ---- areas ----

CGridUnit CAreaInfo::GetMaxActionDistance(CGridUnit unitRadius) {
  // Grades are resolved first because the tests below look at the numbers alone, where -1 stands
  // for unset. A plain distance wins over a net one: with a plain distance of 3 and a unit radius
  // of 0.5 the result is 3.501, while a net distance of 3 stays 3. With neither set the result is
  // zero.
  const auto& table = CActionReader::AREA_CONSTANT();
  if (Set(__actionDistanceGrade)) __actionDistance = table.GetActionDistanceByGrade(*__actionDistanceGrade);
  if (Set(__netActionDistanceGrade)) __netActionDistance = table.GetActionDistanceByGrade(*__netActionDistanceGrade);
  if (__actionDistance.unit >= 0) return CGridUnit(__actionDistance.unit + unitRadius.unit + 0.001f);
  if (__netActionDistance.unit >= 0) return __netActionDistance;
  return CGridUnit::zero();
}

CGridUnit CAreaInfo::GetMinActionDistance(CGridUnit unitRadius) {
  // Same scheme as GetMaxActionDistance, on the minimum fields: resolve grades, then plain before
  // net, then zero.
  const auto& table = CActionReader::AREA_CONSTANT();
  if (Set(__actionDistanceMinGrade)) __actionDistanceMin = table.GetActionDistanceByGrade(*__actionDistanceMinGrade);
  if (Set(__netActionDistanceMinGrade))
    __netActionDistanceMin = table.GetActionDistanceByGrade(*__netActionDistanceMinGrade);
  if (__actionDistanceMin.unit >= 0) return CGridUnit(__actionDistanceMin.unit + unitRadius.unit + 0.001f);
  if (__netActionDistanceMin.unit >= 0) return __netActionDistanceMin;
  return CGridUnit::zero();
}

std::string CAreaInfo::GetActionDistanceGrade() const {
  if (Set(__actionDistanceGrade)) return *__actionDistanceGrade;
  if (Set(__netActionDistanceGrade)) return *__netActionDistanceGrade;
  // Among bare numbers the net one is looked at first here, whereas GetMaxActionDistance takes the
  // plain one first. With neither set, 0 is graded.
  float u = __netActionDistance.unit >= 0 ? __netActionDistance.unit : (__actionDistance.unit >= 0 ? __actionDistance.unit : 0.0f);
  return FirstAtLeast(CActionReader::AREA_CONSTANT(), CActionReader::AreaConstant::ALL_ACTION_DISTANCE_GRADE(), u);
}

// Finds the grade just below the minimum distance, unlike the maximum, which rounds up. With SHORT
// at 2 and MEDIUM at 4, both 3 and 4 give SHORT, since even an exact match steps one down. The
// result is an empty string when no minimum is set or when the first grade already reaches it; a
// value beyond the whole table gives the last grade.
std::string CAreaInfo::GetActionDistanceMinGrade() const {
  if (Set(__actionDistanceMinGrade)) return *__actionDistanceMinGrade;
  if (Set(__netActionDistanceMinGrade)) return *__netActionDistanceMinGrade;
  float u;
  if (__netActionDistanceMin.unit >= 0) u = __netActionDistanceMin.unit;
  else if (__actionDistanceMin.unit >= 0) u = __actionDistanceMin.unit;
  else return std::string();
  const auto& table = CActionReader::AREA_CONSTANT();
  const auto& grades = CActionReader::AreaConstant::ALL_ACTION_DISTANCE_GRADE();
  for (size_t i = 0; i < grades.size(); ++i)
    if (table.values.at(grades[i]).unit >= u) return i == 0 ? std::string() : grades[i - 1];
  return grades.back();
}

// The negative default means unset and reads as zero, so callers do not see -1.
CGridUnit CCircleInfo::GetRadius() {
  if (Set(__radiusGrade)) __radius = CActionReader::CIRCLE_RADIUS_CONSTANT().GetRadiusByGrade(*__radiusGrade);
  return __radius.unit < 0 ? CGridUnit::zero() : __radius;
}

std::string CCircleInfo::GetRadiusGrade() const {
  if (Set(__radiusGrade)) return *__radiusGrade;
  // Rounds down: the answer is the last grade before the first one that exceeds the radius. With
  // SMALL at 1 and SMALL2 at 1.5, radii of 1 and 1.4 both give SMALL. The starting value covers a
  // radius below the first grade.
  float r = __radius.unit < 0 ? 0.0f : __radius.unit;
  const auto& table = CActionReader::CIRCLE_RADIUS_CONSTANT();
  const auto& grades = CActionReader::CircleRadiusConstant::ALL_RADIUS_GRADE();
  std::string last = grades.front();
  for (const auto& g : grades) {
    if (table.values.at(g).unit > r) return last;
    last = g;
  }
  return grades.back();
}

CGridUnit CLineInfo::GetWidth() {
  // Widths share the circle radius table, while lengths and offsets use the action distance table.
  if (Set(__widthGrade)) __width = CActionReader::CIRCLE_RADIUS_CONSTANT().GetRadiusByGrade(*__widthGrade);
  return __width.unit < 0 ? CGridUnit::zero() : __width;
}
std::string CLineInfo::GetWidthGrade() const {
  if (Set(__widthGrade)) return *__widthGrade;
  // Rounds up, unlike GetRadiusGrade: with SMALL at 1 and SMALL2 at 1.5, a width of 1.2 gives
  // SMALL2.
  return FirstAtLeast(CActionReader::CIRCLE_RADIUS_CONSTANT(), CActionReader::CircleRadiusConstant::ALL_RADIUS_GRADE(),
                      __width.unit < 0 ? 0.0f : __width.unit);
}
CGridUnit CLineInfo::GetLength() {
  if (Set(__lengthGrade)) __length = CActionReader::AREA_CONSTANT().GetActionDistanceByGrade(*__lengthGrade);
  // An unset length and a length of zero look the same here; GetLengthMode tells them apart.
  return __length.unit < 0 ? CGridUnit::zero() : __length;
}
std::string CLineInfo::GetLengthGrade() const {
  if (Set(__lengthGrade)) return *__lengthGrade;
  return FirstAtLeast(CActionReader::AREA_CONSTANT(), CActionReader::AreaConstant::ALL_ACTION_DISTANCE_GRADE(),
                      __length.unit < 0 ? 0.0f : __length.unit);
}
ELengthMode CLineInfo::GetLengthMode() {
  // The grade has to be resolved before the test. A line given by a length grade alone still holds
  // -1 until then and would be taken for one without a fixed length. A length of 0 counts as
  // fixed.
  if (Set(__lengthGrade)) __length = CActionReader::AREA_CONSTANT().GetActionDistanceByGrade(*__lengthGrade);
  return __length.unit >= 0 ? ELengthMode::FixedLength : ELengthMode::ActionDistanceAsLength;
}
CGridUnit CLineInfo::GetOffset() {
  // The offset applies to fixed-length lines; in the other mode it is ignored even when set.
  if (GetLengthMode() != ELengthMode::FixedLength) return CGridUnit::zero();
  if (Set(__offsetGrade)) __offset = CActionReader::AREA_CONSTANT().GetActionDistanceByGrade(*__offsetGrade);
  // Unset is marked by NaN instead of -1, because a negative offset is a meaningful value. NaN
  // compares unequal to everything, so it needs isnan.
  return std::isnan(__offset.unit) ? CGridUnit::zero() : __offset;
}
// Unlike GetOffset, this one does not depend on the length mode.
CGridUnit CLineInfo::GetOffsetSide() {
  if (Set(__offsetSideGrade)) __offsetSide = CActionReader::AREA_CONSTANT().GetActionDistanceByGrade(*__offsetSideGrade);
  return std::isnan(__offsetSide.unit) ? CGridUnit::zero() : __offsetSide;
}

// ---- effects ----

const CQualityModifier& CActionEffectInfo::QualityModifier(EWeaponQuality quality) {
  // The three numbers are the factor on the base stat, the grade steps for graded multiples and
  // the amount added to ungraded ones. They are static because the function returns references to
  // them.
  static const CQualityModifier poor{0.98f, -1, -0.05f}, normal{1.0f, 0, 0.0f}, good{1.02f, 0, 0.0f},
      great{1.04f, 1, 0.05f}, prefect{1.05f, 2, 0.1f};
  switch (quality) {
    case EWeaponQuality::POOR: return poor;
    case EWeaponQuality::GOOD: return good;
    case EWeaponQuality::GREAT: return great;
    case EWeaponQuality::PREFECT: return prefect;
    default: return normal;
  }
}

// The faint multiple and the two flags, __QualityModifierOn and __Buffable, keep their values.
// "None" is not among the names DamageTypeOf knows, so the damage type then reads as NONE.
void CActionEffectInfo::Reset() {
  __DamageType = "None";
  __BaseStat = 0;
  __STR_Multiple = __INT_Multiple = __CUS_Multiple = -1.0f;
  __STR_MultipleGrade.clear();
  __INT_MultipleGrade.clear();
  __CUS_MultipleGrade.clear();
  __CUS_MultipleStat.clear();
  _Quality = EWeaponQuality::NORMAL;
}

// A base stat of 55 at POOR quality is 55 * 0.98 = 53.9 and gives 53.
int32_t CActionEffectInfo::BaseStat() const {
  float v = static_cast<float>(__BaseStat) * QualityModifier(_Quality).BaseStatModifier;
  // Truncated toward zero; a value past the integer range (a stat near its maximum) saturates.
  if (!(v < 2147483648.0f)) return INT32_MAX;
  if (!(v >= -2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

EB_DamageType CActionEffectInfo::GetDamageType() const { return CActionReader::DamageTypeOf(__DamageType.value_or("")); }

EB_DamageType CActionReader::DamageTypeOf(std::string_view name) {
  // Names match exactly, including case; anything not listed yields NONE.
  static const std::pair<const char*, EB_DamageType> names[] = {
      {"Real", EB_DamageType::REAL_DAMAGE},     {"Phy", EB_DamageType::PHYISCAL_DAMAGE},
      {"Mag", EB_DamageType::MAGICAL_DAMAGE},   {"Fir", EB_DamageType::FIRE_DAMAGE},
      {"Wat", EB_DamageType::WATER_DAMAGE},     {"Tox", EB_DamageType::TOXIC_DAMAGE},
      {"Ele", EB_DamageType::ELECTRICAL_DAMAGE}, {"Ero", EB_DamageType::EROSION_DAMAGE},
      {"Heal", EB_DamageType::HEAL}};
  for (const auto& [n, t] : names)
    if (name == n) return t;
  return EB_DamageType::NONE;
}

namespace {
// The grade pointer refers into the effect record it was selected from, so a Selected must not
// outlive that record.
struct Selected {
  float multiple;
  const std::string* grade;
};
Selected Select(const CActionEffectInfo& e, std::string_view stat) {
  // Static so that the pointer returned for an unknown stat stays valid after the return.
  static const std::string none;
  if (stat == "Str") return {e.__STR_Multiple, &e.__STR_MultipleGrade};
  if (stat == "Int") return {e.__INT_Multiple, &e.__INT_MultipleGrade};
  // The custom stat is compared last, so a custom multiple named "Str" or "Int" is hidden by the
  // built-in one.
  if (stat == e.__CUS_MultipleStat) return {e.__CUS_Multiple, &e.__CUS_MultipleGrade};
  return {-1.0f, &none};
}
}  // namespace

// The grade after the quality has shifted it: "A" becomes "App" at PREFECT and "Am" at POOR. A
// stat without a grade gives "N".
std::string CActionEffectInfo::GetMultipleGrade(std::string_view statName) const {
  Selected s = Select(*this, statName);
  if (s.grade->empty()) return "N";
  return CActionReader::DAMAGE_CONSTANT().GetStatBonusOffset(*s.grade, QualityModifier(_Quality).StatBonusOffset);
}

float CActionEffectInfo::GetMultiple(std::string_view statName) const {
  Selected s = Select(*this, statName);
  float v;
  // Quality acts on a multiple once, by one of two routes. An ungraded number gets a flat amount:
  // 1.2 at GREAT becomes 1.25. A graded one was already shifted inside GetMultipleGrade, and its
  // own number is ignored.
  if (s.grade->empty()) v = s.multiple + QualityModifier(_Quality).StatBonusOffsetNonGrade;
  else v = CActionReader::DAMAGE_CONSTANT().GetDamageBonusByGrade(GetMultipleGrade(statName));
  // Also turns the unset marker into zero: -1 plus the largest quality amount, 0.1, is still
  // negative.
  return v < 0.0f ? 0.0f : v;
}

CActionEffectInfo CActionEffectInfo::Merge(const CActionEffectInfo& a, const CActionEffectInfo& b) {
  // Starts from a new record, so fields not merged below, such as the damage type and the custom
  // multiple, come out with their defaults and not with those of a or b.
  CActionEffectInfo r;
  r.__BaseStat = std::max(a.__BaseStat, b.__BaseStat);
  r.__INT_Multiple = std::max(a.__INT_Multiple, b.__INT_Multiple);
  r.__STR_Multiple = std::max(a.__STR_Multiple, b.__STR_Multiple);
  // NONE has the highest enum value, 5, so a plain maximum would let it beat PREFECT. It is
  // handled first and gives way to the other side's quality.
  if (a._Quality == EWeaponQuality::NONE) r._Quality = b._Quality;
  else if (b._Quality == EWeaponQuality::NONE) r._Quality = a._Quality;
  else r._Quality = std::max(a._Quality, b._Quality);
  const auto& dc = CActionReader::DAMAGE_CONSTANT();
  // Grades are compared by their table value, not by name. A tie keeps the grade of a, and an
  // empty or unknown grade counts as 0.
  r.__INT_MultipleGrade = dc.GetDamageBonusByGrade(b.__INT_MultipleGrade) > dc.GetDamageBonusByGrade(a.__INT_MultipleGrade)
                              ? b.__INT_MultipleGrade : a.__INT_MultipleGrade;
  r.__STR_MultipleGrade = dc.GetDamageBonusByGrade(b.__STR_MultipleGrade) > dc.GetDamageBonusByGrade(a.__STR_MultipleGrade)
                              ? b.__STR_MultipleGrade : a.__STR_MultipleGrade;
  return r;
}

// ---- buff and animation descriptions ----

void CBuffDescData::FromCSON(const CSON& c) {
  // Each field read here is overwritten, falling back to a default for missing or unknown text, so
  // a second call replaces the first reading instead of adding to it. BuffDescName and param are
  // left alone.
  type = c.GetString("Type");
  static const std::pair<const char*, Target> targets[] = {
      {"SELF", Target::SELF}, {"TARGET", Target::TARGET}, {"ENEMY", Target::ENEMY},
      {"ENEMY_INCLUDE_NON_TARGET", Target::ENEMY_INCLUDE_NON_TARGET}, {"ALLY", Target::ALLY},
      {"ALLY_NO_SELF", Target::ALLY_NO_SELF}, {"ALLY_INCLUDE_NON_TARGET", Target::ALLY_INCLUDE_NON_TARGET},
      {"ALL", Target::ALL}, {"ALL_NO_SELF", Target::ALL_NO_SELF}, {"ALL_INCLUDE_NON_TARGET", Target::ALL_INCLUDE_NON_TARGET},
      {"BUFF_CASTER", Target::BUFF_CASTER}, {"ACTION_CONTAINER_OWNER", Target::ACTION_CONTAINER_OWNER},
      {"ENEMY_OF_SPAWNER", Target::ENEMY_OF_SPAWNER}, {"ALLY_OF_SPAWNER", Target::ALLY_OF_SPAWNER},
      {"SPAWNER", Target::SPAWNER}, {"UNIT_NAME", Target::UNIT_NAME}};
  std::string t = c.GetString("Target", "");
  target = Target::SELF;
  for (const auto& [n, v] : targets)
    if (t == n) target = v;
  // The unit name has meaning for UNIT_NAME alone; clearing it otherwise removes one left from an
  // earlier reading.
  targetCondition = target == Target::UNIT_NAME ? c.GetString("TargetedUnitName") : std::nullopt;
  targetOrder = c.GetString("TargetOrder", "") == "DESCEND" ? TargetOrder::DESCEND : TargetOrder::ASCEND;
  caster = c.GetString("Caster", "") == "CASTER" ? Caster::CASTER : Caster::SELF;
  buffId = c.GetString("BuffId");
  std::string timing = c.GetString("Time", "");
  time = timing == "BEFORE" ? BuffTiming::BEFORE
         : timing == "GAME_START" ? BuffTiming::GAME_START
         : timing == "BEFORE_GET_TARGET" ? BuffTiming::BEFORE_GET_TARGET
                                         : BuffTiming::AFTER;
  BuffDescId = c.GetString("BuffDescId");
  std::string cat = c.GetString("Category", "");
  Category = cat == "UNIT_PROPERTY" ? CategoryType::UNIT_PROPERTY : cat == "BUFF" ? CategoryType::BUFF : CategoryType::NONE;
  std::string attach = c.GetString("AttachActionNode", "");
  // Missing or unknown text means ATTACH; not attaching has to be asked for with "NONE".
  AttachActionNode = attach == "NONE" ? AttachActionNodeMode::NONE
                     : attach == "REMOVE" ? AttachActionNodeMode::REMOVE
                                          : AttachActionNodeMode::ATTACH;
  Icon = c.GetString("Icon");
  IconSpriteBoard = c.GetString("IconSpriteBoard", "_sprite_BuffIcon");
}

void CB_AnimationData::FromCSON(const CSON& c) {
  // The id is replaced along with the asset. ReadActionAnimationData depends on this, since the id
  // of the row just read decides whether its chain goes on.
  ActionAnimationId = c.GetString("ActionAnimationId");
  AnimationAssetId = c.GetString("AssetId");
  AnimationAsset = c.GetAsset<engine::ObjectTemplate>("AssetId");
}

// ---- readers ----

std::shared_ptr<CAreaInfo> CActionReader::ReadAreaInfo(CSON& cson) { return CSON::ToObject<CAreaInfo>(cson); }
std::shared_ptr<CCircleInfo> CActionReader::ReadCircleInfo(CSON& cson) { return CSON::ToObject<CCircleInfo>(cson); }
std::shared_ptr<CLineInfo> CActionReader::ReadLineInfo(CSON& cson) { return CSON::ToObject<CLineInfo>(cson); }

namespace {

struct KeptActionArea {
  std::weak_ptr<CSON> object;  // never a new object at the same address
  uint64_t stamp = 0;
  std::shared_ptr<const CCircleInfo> circle;  // one of the two
  std::shared_ptr<const CLineInfo> line;
};

// Areas of objects that are gone are dropped with the rest when the cache is full.
constexpr size_t kKeptActionAreas = 1024;

}  // namespace

std::shared_ptr<CAreaInfo> CActionReader::ReadActionArea(const std::shared_ptr<CSON>& object) {
  if (!object) return nullptr;
  // One map per thread, so lookups need no lock. The key is a bare address used for finding the
  // entry; whether it still means the same object is decided by the weak pointer.
  thread_local std::unordered_map<const CSON*, KeptActionArea> kept;
  // Taken before the object is read, so that a change made during or after the reading leaves the
  // entry outdated and causes a new reading.
  const uint64_t stamp = object->ChangeStamp();
  auto it = kept.find(object.get());
  // An entry is reused if the stamp is unchanged and the weak pointer still leads to this very
  // object. The stamp alone would not do, because another object may later occupy the same
  // address.
  if (it == kept.end() || it->second.stamp != stamp || it->second.object.lock() != object) {
    // Only a new key can make the map grow, so refreshing an outdated entry does not empty it.
    // With 1024 entries kept, the next new object clears them all and becomes the sole entry.
    if (it == kept.end() && kept.size() >= kKeptActionAreas) kept.clear();
    KeptActionArea read;
    read.object = object;
    read.stamp = stamp;
    // A first reading as a plain area finds out the type, which decides the record class for the
    // full reading. Types other than the two line ones, NONE included, become circles.
    const EAreaType type = ReadAreaInfo(*object)->areaType;
    if (type == EAreaType::LINE || type == EAreaType::SINGLE_LINE)
      read.line = ReadLineInfo(*object);
    else
      read.circle = ReadCircleInfo(*object);
    it = kept.insert_or_assign(object.get(), std::move(read)).first;
  }
  // Callers get a copy because the getters write resolved grades into the record. The kept one
  // therefore retains its unresolved grades and stays usable after ResetConstants.
  if (it->second.line) return std::make_shared<CLineInfo>(*it->second.line);
  return std::make_shared<CCircleInfo>(*it->second.circle);
}
CTargetOrder CActionReader::ReadTargetOrder(CSON& cson) {
  CTargetOrder order;
  CSON::ToObject(cson, order);
  return order;
}

CLevelLimit CActionReader::ReadLevelLimit(const CSON& c) {
  auto text = [&](std::string_view key) {
    auto i = c.IndexOfKey(key);
    // The sign must be tested before the cast, which would turn a negative index into a huge one.
    // A missing key and a value without text both give an empty string.
    if (i < 0) return std::string();
    return c.Elements()[static_cast<size_t>(i)]->String().value_or(std::string());
  };
  CLevelLimit l;
  l.Level = text("Level");
  l.SkillLevel = text("SkillLevel");
  l.Passive1Level = text("Passive1Level");
  l.Passive2Level = text("Passive2Level");
  l.DefenseLevel = text("DefenseLevel");
  l.BreakLevel = text("BreakLevel");
  return l;
}

std::shared_ptr<CActionEffectInfo> CActionReader::ReadActionEffectInfo(CSON& cson, EWeaponQuality quality,
                                                                       std::shared_ptr<CActionEffectInfo> info) {
  // A record passed in is filled in place and returned, so the caller's pointer and the result
  // refer to the same object.
  if (!info) info = std::make_shared<CActionEffectInfo>();
  CSON::ToObject(cson, *info);
  // Must follow the reading, since __QualityModifierOn comes from the object. NORMAL and NONE do
  // not reset the quality: a record passed in with GOOD stays GOOD.
  if (quality != EWeaponQuality::NORMAL && quality != EWeaponQuality::NONE && info->__QualityModifierOn)
    info->SetQuality(quality);
  return info;
}

std::shared_ptr<CSON> CActionReader::EffectObject(CSON& param) {
  CSON::ElementPtr e = param.Item("Effect");
  if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) return e->Object();
  // Elements that are null or not objects are skipped, so the first object decides even when it is
  // not the first element.
  if (e && e->ElementType() == CSON::Element::EElementType::ARRAY)
    for (const CSON::ElementPtr& item : e->Array()->Elements())
      if (item && item->ElementType() == CSON::Element::EElementType::OBJECT) return item->Object();
  return std::make_shared<CSON>();
}

CBuffDescData CActionReader::ReadBuffDescData(CSON& cson) {
  CBuffDescData d;
  d.FromCSON(cson);
  if (d.buffId && !d.buffId->empty()) {
    auto row = CDatabase::Buff().GetData(*d.buffId);
    if (row && row->m_buffData) {
      // The row's data serves as the base and the caller's values are laid over it. Working on a
      // clone keeps the database row unchanged for later readers.
      auto merged = row->m_buffData->Clone();
      auto given = cson.Clone();  // the merge may retype what it reads; leave the caller's object alone
      merged->RepaceElement(*given);
      // The second FromCSON overwrites buffId with whatever the merged object holds, so the id
      // used for the lookup is saved and put back.
      auto id = d.buffId;
      d.FromCSON(*merged);
      d.buffId = id;
      d.param = merged;
    }
  }
  // Reached without a merge when there is no buff id or no row data. Either way param ends up as a
  // separate object that can be changed without touching the caller's.
  if (!d.param) d.param = cson.Clone();
  return d;
}

CB_AnimationData CActionReader::ReadActionAnimationData(const CSON& cson) {
  CB_AnimationData d;
  d.FromCSON(cson);
  // Rows may name one another; a chain that comes back to a row already read would never end.
  std::unordered_set<std::string> seen;
  // Follows the chain of ids, each row replacing the whole description, so the last row read
  // supplies the asset. The chain ends at a row without an id or at an id that has no row.
  while (d.ActionAnimationId && !d.ActionAnimationId->empty()) {
    // For rows A and B that name each other, A and B are read once, the second insert of A fails,
    // and the result keeps what B supplied.
    if (!seen.insert(*d.ActionAnimationId).second) {
      engine::Debug::LogError("Action animation " + *d.ActionAnimationId + " refers back to itself through its chain");
      break;
    }
    auto row = CDatabase::ActionAnimation().GetData(*d.ActionAnimationId);
    if (!row || !row->m_ActionAnimationData) break;
    d.FromCSON(*row->m_ActionAnimationData);
  }
  return d;
}

CActionReader::WeaponData CActionReader::ReadWeaponData(CB_ActionData& action) {
  WeaponData w;
  // The action must have a parameter object, as it is dereferenced without a test. The record
  // starts from the WeaponData defaults.
  CSON::ToObject(*action.m_param(), w);
  return w;
}

// Collects whatever could drop, without regard to chances or quantities. The set is added to and
// not cleared, so several tables can be gathered in one set and repeated ids collapse.
void CActionReader::GetAllDropsInDropTable(const CSON& dropTable, std::unordered_set<std::string>& itemIds) {
  for (const auto& e : dropTable.Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    const CSON& entry = *e->RawObject();
    // The keys are tried in this order and one is followed per entry: an entry with "Item" is not
    // searched for nested lists, even if its id is empty.
    if (entry.ContainsKey("Item")) {
      std::string id = entry.GetString("Item", "");
      if (!id.empty()) itemIds.insert(id);
    } else if (entry.ContainsKey("AllItem")) {
      // Both kinds of list are walked alike, to any depth. The array returned by GetArray stays
      // alive until the recursive call has finished, because it belongs to the same full
      // expression.
      GetAllDropsInDropTable(*entry.GetArray("AllItem"), itemIds);
    } else if (entry.ContainsKey("OneItem")) {
      GetAllDropsInDropTable(*entry.GetArray("OneItem"), itemIds);
    }
  }
}

void CActionReader::GetDisintegratedItem(std::vector<CDisintegratedItem>& items, CB_ActionData& action) {
  // Cleared before any early return, so the caller does not see results of a previous call. The
  // first unit class alone selects the list of entries.
  items.clear();
  if (!action.m_desc || action.m_desc->m_unitClass.empty()) return;
  auto entries = Constant("WeaponDisintegrationItem")->GetArray(action.m_desc->m_unitClass.front());
  for (const auto& e : entries->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
    const CSON& entry = *e->RawObject();
    // The first entry with the action's rarity decides. Later ones of the same rarity are not
    // reached, and one without "Items" leaves the result empty.
    if (entry.GetInt("Rarity", 0) != action.m_desc->m_rarity) continue;
    if (!entry.ContainsKey("Items")) return;
    auto list = entry.GetArray("Items");  // held: a non-array is a temporary
    for (const auto& it : list->Elements()) {
      if (!it || !it->RawObject()) continue;
      items.push_back({it->RawObject()->GetString("ItemId", ""), it->RawObject()->GetInt("Quantity", 0)});
    }
    return;
  }
}

namespace {
// Constructed during static initialisation, this hands ResetConstants to the registry, so the
// tables can be dropped without the registry knowing about them.
const engine::ResetRegistry::Registration kReset_CActionReader{"CActionReader", &CActionReader::ResetConstants};
}  // namespace
