#pragma once
// Typed readers of the area, target, effect, buff and animation descriptions that action rows,
// buffs and stages keep in their parameter objects, and the grade tables that turn named grades
// ("SHORT", "LARGE", "S") into the numbers of the game constants.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "data/CB_ActionData.h"
#include "data/CLevelLimit.h"

enum class EAreaType : int32_t { NONE = 0, CIRCLE = 1, LINE = 2, SINGLE = 3, SINGLE_LINE = 4 };
CLIENT_ENUM(EAreaType, NONE, CIRCLE, LINE, SINGLE, SINGLE_LINE);
enum class EMoveBlock : int32_t { NONE = 0, ALL = 1, ENEMY = 2, ENEMY_AND_OBSTACLE = 3, OBSTACLE = 4 };
CLIENT_ENUM(EMoveBlock, NONE, ALL, ENEMY, ENEMY_AND_OBSTACLE, OBSTACLE);
enum class EActionBlock : int32_t { NONE = 0, ALL = 1, ENEMY = 2, FIELD = 3 };
CLIENT_ENUM(EActionBlock, NONE, ALL, ENEMY, FIELD);
enum class ELocationBlock : int32_t { NONE = 0, ALL = 1, ENEMY = 2, OBSTACLE = 3 };
CLIENT_ENUM(ELocationBlock, NONE, ALL, ENEMY, OBSTACLE);
enum class EActionAreaBlock : int32_t { NONE = 0, ALL = 1, SPAWN_BLOCK = 2, OBSTACLE = 3 };
CLIENT_ENUM(EActionAreaBlock, NONE, ALL, SPAWN_BLOCK, OBSTACLE);
enum class EActionTime : int32_t { INSTANT = 0, DELAY = 1, DELAY_IN_FEILD = 2, AURA = 3 };
CLIENT_ENUM(EActionTime, INSTANT, DELAY, DELAY_IN_FEILD, AURA);
enum class ETargetType : int32_t {
  ENEMY = 0, SELF = 1, ALLY = 2, ALL = 3, ALL_NO_SELF = 4, ALLY_NO_SELF = 5, ENEMY_OF_SPAWNER = 6, ALLY_OF_SPAWNER = 7, NONE = 8
};
CLIENT_ENUM(ETargetType, ENEMY, SELF, ALLY, ALL, ALL_NO_SELF, ALLY_NO_SELF, ENEMY_OF_SPAWNER,
            ALLY_OF_SPAWNER, NONE);
enum class EFacing : int32_t { TARGET = 0, TARGET_REVERSE = 1, NOT_CHANGING = 2 };
CLIENT_ENUM(EFacing, TARGET, TARGET_REVERSE, NOT_CHANGING);
enum class EPlayerShouldTargetSomething : int32_t { DEFAULT = 0, NO_NEED = 1 };
CLIENT_ENUM(EPlayerShouldTargetSomething, DEFAULT, NO_NEED);
enum class ETargetPool : int32_t { HEALTHY_TARGETABLE = 0, ALL = 1 };
CLIENT_ENUM(ETargetPool, HEALTHY_TARGETABLE, ALL);
enum class ETargetingMode : int32_t { NONE = 0, AT_LEAST_ONE = 1 };
CLIENT_ENUM(ETargetingMode, NONE, AT_LEAST_ONE);
enum class ELineBlock : int32_t { NONE = 0, FIELD = 1, FIELD_AND_UNIT = 2 };
CLIENT_ENUM(ELineBlock, NONE, FIELD, FIELD_AND_UNIT);
enum class ELineCheck : int32_t { VERTICAL = 0, HORIZONTAL = 1 };
CLIENT_ENUM(ELineCheck, VERTICAL, HORIZONTAL);
enum class ELengthMode : int32_t { ActionDistanceAsLength = 0, FixedLength = 1 };
CLIENT_ENUM(ELengthMode, ActionDistanceAsLength, FixedLength);
enum class ETargetOrderType : int32_t { RANDOM = 0, DISTANCE = 1, PROJ_DISTANCE = 2 };
CLIENT_ENUM(ETargetOrderType, RANDOM, DISTANCE, PROJ_DISTANCE);
enum class ETargetOrder : int32_t { ASCEND = 0, DESCEND = 1 };
CLIENT_ENUM(ETargetOrder, ASCEND, DESCEND);
enum class ETargetOrderPoint : int32_t { ACTION_POSITION = 0, POSITION_START = 1, POSITION_END = 2, TARGET_FAR = 3 };
CLIENT_ENUM(ETargetOrderPoint, ACTION_POSITION, POSITION_START, POSITION_END, TARGET_FAR);
enum class EWeaponQuality : int32_t { POOR = 0, NORMAL = 1, GOOD = 2, GREAT = 3, PREFECT = 4, NONE = 5 };
CLIENT_ENUM(EWeaponQuality, POOR, NORMAL, GOOD, GREAT, PREFECT, NONE);
enum class EB_DamageType : int32_t {
  REAL_DAMAGE = 0, PHYISCAL_DAMAGE = 1, MAGICAL_DAMAGE = 2, FIRE_DAMAGE = 3, WATER_DAMAGE = 4, TOXIC_DAMAGE = 5,
  ELECTRICAL_DAMAGE = 6, EROSION_DAMAGE = 7, HEAL = 8, NONE = 9
};
CLIENT_ENUM(EB_DamageType, REAL_DAMAGE, PHYISCAL_DAMAGE, MAGICAL_DAMAGE, FIRE_DAMAGE, WATER_DAMAGE, TOXIC_DAMAGE,
            ELECTRICAL_DAMAGE, EROSION_DAMAGE, HEAL, NONE);

// An action area (base of the circle and line areas). A grade, when set, wins over the number
// beside it and is written into that number whenever a distance is asked for.
class CAreaInfo {
 public:
  virtual ~CAreaInfo() = default;

  EAreaType areaType = EAreaType::NONE;
  bool movable = false;
  CGridUnit moveDistance;
  CGridUnit __actionDistance{-1.0f};
  std::optional<std::string> __actionDistanceGrade;
  CGridUnit __netActionDistance{-1.0f};
  std::optional<std::string> __netActionDistanceGrade;
  CGridUnit __actionDistanceMin{-1.0f};
  std::optional<std::string> __actionDistanceMinGrade;
  CGridUnit __netActionDistanceMin{-1.0f};
  std::optional<std::string> __netActionDistanceMinGrade;
  EMoveBlock moveBlock = EMoveBlock::ENEMY;
  EActionBlock actionBlock = EActionBlock::NONE;
  ELocationBlock locationBlock = ELocationBlock::ALL;
  EActionAreaBlock actionAreaBlock = EActionAreaBlock::NONE;
  EActionTime actionTime = EActionTime::INSTANT;
  ETargetType targetType = ETargetType::ENEMY;
  EFacing Facing = EFacing::TARGET;
  EPlayerShouldTargetSomething PlayerShouldTargetSomething = EPlayerShouldTargetSomething::DEFAULT;
  ETargetPool TargetPool = ETargetPool::HEALTHY_TARGETABLE;
  ETargetingMode TargetingMode = ETargetingMode::NONE;

  // Plain distances are measured from the acting unit's edge, net ones as they are.
  CGridUnit GetMaxActionDistance(CGridUnit unitRadius);
  CGridUnit GetMinActionDistance(CGridUnit unitRadius);
  std::string GetActionDistanceGrade() const;
  std::string GetActionDistanceMinGrade() const;

  static constexpr auto Fields() {
    using A = CAreaInfo;
    return record::FieldList{
        CLIENT_FIELD(A, areaType).Key("Type"), CLIENT_FIELD(A, movable).Key("Move"),
        CLIENT_FIELD(A, moveDistance).Key("MoveDistance"),
        CLIENT_FIELD(A, __actionDistance).Key("Distance"),
        CLIENT_FIELD(A, __actionDistanceGrade).Key("DistanceGrade"),
        CLIENT_FIELD(A, __netActionDistance).Key("NetDistance"),
        CLIENT_FIELD(A, __netActionDistanceGrade).Key("NetDistanceGrade"),
        CLIENT_FIELD(A, __actionDistanceMin).Key("MinDistance"),
        CLIENT_FIELD(A, __actionDistanceMinGrade).Key("MinDistanceGrade"),
        CLIENT_FIELD(A, __netActionDistanceMin).Key("NetMinDistance"),
        CLIENT_FIELD(A, __netActionDistanceMinGrade).Key("NetMinDistanceGrade"),
        CLIENT_FIELD(A, moveBlock).Key("MoveBlock"),
        CLIENT_FIELD(A, actionBlock).Key("ActionBlock"),
        CLIENT_FIELD(A, locationBlock).Key("LocationBlock"),
        CLIENT_FIELD(A, actionAreaBlock).Key("ActionAreaBlock"),
        CLIENT_FIELD(A, actionTime).Key("ActionTime"),
        CLIENT_FIELD(A, targetType).Key("Target"), CLIENT_FIELD(A, Facing),
        CLIENT_FIELD(A, PlayerShouldTargetSomething),
        CLIENT_FIELD(A, TargetPool), CLIENT_FIELD(A, TargetingMode)};
  }
};

class CCircleInfo : public CAreaInfo {
 public:
  CGridUnit __radius{-1.0f};
  std::optional<std::string> __radiusGrade;

  CGridUnit GetRadius();
  std::string GetRadiusGrade() const;

  static constexpr auto Fields() {
    return record::Concat(CAreaInfo::Fields(),
                          record::FieldList{CLIENT_FIELD(CCircleInfo, __radius).Key("Radius"),
                                     CLIENT_FIELD(CCircleInfo, __radiusGrade).Key("RadiusGrade")});
  }
};

class CB_UnitObject;
class CB_ActionNode;

class CLineInfo : public CAreaInfo {
 public:
  CGridUnit __width{-1.0f};
  std::optional<std::string> __widthGrade;
  CGridUnit __length{-1.0f};
  std::optional<std::string> __lengthGrade;
  CGridUnit __offset{std::numeric_limits<float>::quiet_NaN()};
  std::optional<std::string> __offsetGrade;
  CGridUnit __offsetSide{std::numeric_limits<float>::quiet_NaN()};
  std::optional<std::string> __offsetSideGrade;
  ELineBlock lineBlock = ELineBlock::NONE;
  ELineCheck lineCheck = ELineCheck::VERTICAL;

  CGridUnit GetWidth();
  std::string GetWidthGrade() const;
  CGridUnit GetLength();
  std::string GetLengthGrade() const;
  ELengthMode GetLengthMode();
  CGridUnit GetOffset();
  CGridUnit GetOffsetSide();

  // The line's two points for a node: a fixed-length line starts at the action position (moved by
  // the offsets) and runs its length; the others run from the minimum to the maximum action
  // distance of the node's card, from the end position towards the action position, drawn back
  // where line blocking stops them. Both are stored in the node's parameters as "lineStart" and
  // "lineEnd". Defined with the action areas, whose battle queries they use.
  std::pair<CGridVector, CGridVector> GetPosStartAndEndByActionNode(const std::shared_ptr<CB_UnitObject>& unit,
                                                                    const std::shared_ptr<CB_ActionNode>& node);
  // The node's stored points when both are there, else the above.
  std::pair<CGridVector, CGridVector> GetLastPosStartAndEndByActionNode(const std::shared_ptr<CB_UnitObject>& unit,
                                                                        const std::shared_ptr<CB_ActionNode>& node);

  static constexpr auto Fields() {
    using L = CLineInfo;
    return record::Concat(
        CAreaInfo::Fields(),
        record::FieldList{CLIENT_FIELD(L, __width).Key("Width"),
                   CLIENT_FIELD(L, __widthGrade).Key("WidthGrade"),
                   CLIENT_FIELD(L, __length).Key("Length"),
                   CLIENT_FIELD(L, __lengthGrade).Key("LengthGrade"),
                   CLIENT_FIELD(L, __offset).Key("Offset"),
                   CLIENT_FIELD(L, __offsetGrade).Key("OffsetGrade"),
                   CLIENT_FIELD(L, __offsetSide).Key("OffsetSide"),
                   CLIENT_FIELD(L, __offsetSideGrade).Key("OffsetSideGrade"),
                   CLIENT_FIELD(L, lineBlock).Key("LineBlock"),
                   CLIENT_FIELD(L, lineCheck).Key("LineCheck")});
  }
};

struct CTargetOrder {
  ETargetOrderType Type = ETargetOrderType::DISTANCE;
  ETargetOrder Order = ETargetOrder::ASCEND;
  ETargetOrderPoint Point = ETargetOrderPoint::ACTION_POSITION;

  static CTargetOrder DEFUALT_VALUE() { return CTargetOrder{}; }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CTargetOrder, Type), CLIENT_FIELD(CTargetOrder, Order),
                      CLIENT_FIELD(CTargetOrder, Point)};
  }
};

struct CQualityModifier {
  float BaseStatModifier = 1.0f;
  int32_t StatBonusOffset = 0;
  float StatBonusOffsetNonGrade = 0.0f;
};

// What an action or buff does to its targets.
class CActionEffectInfo {
 public:
  std::optional<std::string> __DamageType;
  int32_t __BaseStat = 0;
  int32_t __FaintMultiple = 100;
  float __STR_Multiple = -1.0f;
  std::string __STR_MultipleGrade;
  float __INT_Multiple = -1.0f;
  std::string __INT_MultipleGrade;
  float __CUS_Multiple = -1.0f;
  std::string __CUS_MultipleGrade;
  std::string __CUS_MultipleStat;
  bool __QualityModifierOn = true;
  bool __Buffable = true;
  EWeaponQuality _Quality = EWeaponQuality::NORMAL;

  // The shared table of weapon qualities (NONE reads as NORMAL).
  static const CQualityModifier& QualityModifier(EWeaponQuality quality);

  void Reset();
  void SetQuality(EWeaponQuality quality) { _Quality = quality; }
  int32_t BaseStat() const;
  int32_t FaintMultiple() const { return __FaintMultiple; }
  EB_DamageType GetDamageType() const;
  std::string GetMultipleGrade(std::string_view statName) const;
  float GetMultiple(std::string_view statName) const;
  static CActionEffectInfo Merge(const CActionEffectInfo& a, const CActionEffectInfo& b);

  static constexpr auto Fields() {
    using E = CActionEffectInfo;
    return record::FieldList{CLIENT_FIELD(E, __DamageType).Key("DamageType"),
                      CLIENT_FIELD(E, __BaseStat).Key("BaseStat"),
                      CLIENT_FIELD(E, __FaintMultiple).Key("FaintMul"),
                      CLIENT_FIELD(E, __STR_Multiple).Key("StrMul"),
                      CLIENT_FIELD(E, __STR_MultipleGrade).Key("StrMulGrade"),
                      CLIENT_FIELD(E, __INT_Multiple).Key("IntMul"),
                      CLIENT_FIELD(E, __INT_MultipleGrade).Key("IntMulGrade"),
                      CLIENT_FIELD(E, __CUS_Multiple).Key("CusMul"),
                      CLIENT_FIELD(E, __CUS_MultipleGrade).Key("CusMulGrade"),
                      CLIENT_FIELD(E, __CUS_MultipleStat).Key("CusMulStat"),
                      CLIENT_FIELD(E, __QualityModifierOn).Key("QualityModifier"),
                      CLIENT_FIELD(E, __Buffable).Key("Buffable")};
  }
};

// A buff to attach, read by FromCSON (never written back).
struct CBuffDescData {
  enum class Target : int32_t {
    SELF = 0, TARGET = 1, ENEMY = 2, ENEMY_INCLUDE_NON_TARGET = 3, ALLY = 4, ALLY_NO_SELF = 5,
    ALLY_INCLUDE_NON_TARGET = 6, ALL = 7, ALL_NO_SELF = 8, ALL_INCLUDE_NON_TARGET = 9, BUFF_CASTER = 10,
    ACTION_CONTAINER_OWNER = 11, ENEMY_OF_SPAWNER = 12, ALLY_OF_SPAWNER = 13, SPAWNER = 14, UNIT_NAME = 15
  };
  enum class TargetOrder : int32_t { ASCEND = 0, DESCEND = 1 };
  enum class Caster : int32_t { SELF = 0, CASTER = 1 };
  enum class BuffTiming : int32_t { AFTER = 0, BEFORE = 1, GAME_START = 2, BEFORE_GET_TARGET = 3 };
  enum class CategoryType : int32_t { NONE = 0, UNIT_PROPERTY = 1, BUFF = 2 };
  enum class AttachActionNodeMode : int32_t { ATTACH = 0, NONE = 1, REMOVE = 2 };

  std::optional<std::string> type;
  Target target = Target::SELF;
  std::optional<std::string> targetCondition;
  TargetOrder targetOrder = TargetOrder::ASCEND;
  Caster caster = Caster::SELF;
  std::optional<std::string> buffId;
  BuffTiming time = BuffTiming::AFTER;
  std::optional<std::string> BuffDescId;
  std::optional<std::string> BuffDescName;
  CategoryType Category = CategoryType::NONE;
  AttachActionNodeMode AttachActionNode = AttachActionNodeMode::ATTACH;
  std::optional<std::string> Icon;
  std::optional<std::string> IconSpriteBoard = std::string("_sprite_BuffIcon");
  std::shared_ptr<CSON> param;

  static CBuffDescData Default() { return CBuffDescData{}; }
  void FromCSON(const CSON& cson);
  void ToCSON(CSON&) const {}
};

namespace engine {
class ObjectTemplate;
}

struct CB_AnimationData {
  std::optional<std::string> ActionAnimationId;
  // The asset id under "AssetId" and the animation object (a template) loaded from it.
  std::optional<std::string> AnimationAssetId;
  std::shared_ptr<engine::ObjectTemplate> AnimationAsset;

  void FromCSON(const CSON& cson);
  void ToCSON(CSON&) const {}
};

class CActionReader {
 public:
  class AreaConstant {
   public:
    static const std::vector<std::string>& ALL_ACTION_DISTANCE_GRADE();
    CGridUnit GetActionDistanceByGrade(std::string_view grade) const;
    std::unordered_map<std::string, CGridUnit> values;
  };
  class CircleRadiusConstant {
   public:
    static const std::vector<std::string>& ALL_RADIUS_GRADE();
    CGridUnit GetRadiusByGrade(std::string_view grade) const;
    std::unordered_map<std::string, CGridUnit> values;
  };
  class DamageConstant {
   public:
    // The 56 grades, best first.
    static const std::vector<std::string>& ALL_GRADE();
    float GetDamageBonusByGrade(std::string_view grade) const;
    std::string GetStatBonusOffset(std::string_view grade, int32_t offset) const;
    std::unordered_map<std::string, float> values;
  };

  struct WeaponData {
    int32_t DeckLimit = 4;
    int32_t TeamLimit = 40;
    bool UnlimitedStock = false;
    bool Disintegrable = true;
    static WeaponData Default() { return WeaponData{}; }
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(WeaponData, DeckLimit), CLIENT_FIELD(WeaponData, TeamLimit),
                        CLIENT_FIELD(WeaponData, UnlimitedStock),
                        CLIENT_FIELD(WeaponData, Disintegrable)};
    }
  };
  struct CDisintegratedItem {
    std::string ItemId;
    int32_t Quantity = 0;
  };

  // Built once from the game constants on first use (a missing constant reads 0).
  static const AreaConstant& AREA_CONSTANT();
  static const CircleRadiusConstant& CIRCLE_RADIUS_CONSTANT();
  static const DamageConstant& DAMAGE_CONSTANT();
  // Forgets the three tables so that the next use reads the game constants again (settings reload).
  static void ResetConstants();

  static std::shared_ptr<CAreaInfo> ReadAreaInfo(CSON& cson);
  static std::shared_ptr<CCircleInfo> ReadCircleInfo(CSON& cson);
  static std::shared_ptr<CLineInfo> ReadLineInfo(CSON& cson);
  // An action's area object as the battle reads it: a line record for the line types, else a
  // circle record (none for no object). What was read is kept per thread while the object's change
  // stamp stays the same (an enemy's decision reads the same few areas thousands of times); each
  // call hands out a copy of its own, which the caller may change.
  static std::shared_ptr<CAreaInfo> ReadActionArea(const std::shared_ptr<CSON>& object);
  static CTargetOrder ReadTargetOrder(CSON& cson);
  static CLevelLimit ReadLevelLimit(const CSON& cson);
  static std::shared_ptr<CActionEffectInfo> ReadActionEffectInfo(CSON& cson, EWeaponQuality quality,
                                                                 std::shared_ptr<CActionEffectInfo> info = nullptr);
  // An action's "Effect" parameter: one effect record, or a list of them of which the first
  // decides. An empty object when the action has none.
  static std::shared_ptr<CSON> EffectObject(CSON& param);
  static CBuffDescData ReadBuffDescData(CSON& cson);
  static CB_AnimationData ReadActionAnimationData(const CSON& cson);
  static WeaponData ReadWeaponData(CB_ActionData& action);
  static void GetAllDropsInDropTable(const CSON& dropTable, std::unordered_set<std::string>& itemIds);
  static void GetDisintegratedItem(std::vector<CDisintegratedItem>& items, CB_ActionData& action);

  static EB_DamageType DamageTypeOf(std::string_view name);
  static bool DamageType_IsDamage(EB_DamageType t) { return static_cast<int32_t>(t) >= 0 && static_cast<int32_t>(t) <= 7; }
  static bool DamageType_IsRegularDamage(EB_DamageType t) {
    return t == EB_DamageType::REAL_DAMAGE || t == EB_DamageType::PHYISCAL_DAMAGE || t == EB_DamageType::MAGICAL_DAMAGE;
  }
  static bool DamageType_IsElementalDamage(EB_DamageType t) {
    return static_cast<int32_t>(t) >= 3 && static_cast<int32_t>(t) <= 7;
  }
  static bool DamageType_IsHeal(EB_DamageType t) { return t == EB_DamageType::HEAL; }

  template <NamedEnum E>
  static bool TryParse(std::string_view text, E& value) {
    if (auto v = enumnames::Parse<E>(text)) {
      value = *v;
      return true;
    }
    value = E{};
    return false;
  }
};
