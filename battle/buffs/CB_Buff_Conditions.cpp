/*
 * Each condition buff reads its parameters while it attaches, tests the battle state and hands a
 * verdict with a list of units to AttachBranch, which attaches the buffs that follow from it.
 * OnAttach drives this: it runs the general attach, calls Decide once and passes Decide's answer
 * to DetachAfterCondition. That answer therefore concerns how the condition itself ends, not
 * whether it held. The units tested and the units that receive the branch are chosen separately,
 * so a test on the owner may attach to the action's hits. The debug log buff stands apart and just
 * writes the action's state out.
 */
#include "battle/buffs/CB_Buff_Conditions.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/buffs/status/CB_Buff_Resources.h"
#include "core/math/CRotation.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"

namespace {

using EType = CSON::Element::EElementType;

// Gives null when no battle manager exists, so callers test the result before looking up units.
CB_WorldData* World() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

bool HasText(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// ---- The shared shape ----

bool CB_Buff_Condition::Compare(float a, EConditionCompare type, float b, bool allowEqual) {
  // Equal holds only for a caller that passes allowEqual, as the stack test does with two whole
  // numbers turned into floats. For other callers an Equal comparison fails even when both sides
  // match, which sends them down the failing branch.
  switch (type) {
    case EConditionCompare::Less: return a < b;
    case EConditionCompare::LessEqual: return a <= b;
    case EConditionCompare::Greater: return a > b;
    case EConditionCompare::GreaterEqual: return a >= b;
    case EConditionCompare::Equal: return allowEqual && a == b;
  }
  // Reached for a value outside the enum, which counts as a comparison that did not hold.
  return false;
}

void CB_Buff_Condition::OnAttach() {
  CB_Buff_General::OnAttach();
  // The general attach may already have ended this buff. Whether the decision is still made then
  // depends on StopsWhenDetached, so a dead condition that does not stop goes on to attach its
  // branch.
  if (dead && StopsWhenDetached()) return;
  const bool always = Decide();
  // The flag is read a second time because Decide attaches other buffs, and those may have ended
  // this one in the meantime.
  if (!dead) DetachAfterCondition(always);
}

// Maps the condition's copy policy to a clone mode. NoAnimation refuses just the ANIMATION mode,
// while NormalUnlessBuff refuses every mode but NORMAL; the two "UnlessBuff" policies lift their
// refusal for a buff whose IsBuffCategory is true. An ANIMATION clone, for instance, keeps a
// NormalUnlessBuff condition only in that last case.
bool CB_Buff_Condition::IsCloneOnUnit(EUnitCloneMode cloneMode) {
  switch (Copy()) {
    case ECopy::All: return true;
    case ECopy::NoAnimationUnlessBuff: return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
    case ECopy::NoAnimation: return cloneMode != EUnitCloneMode::ANIMATION;
    case ECopy::NormalUnlessBuff: return cloneMode == EUnitCloneMode::NORMAL || IsBuffCategory();
  }
  return true;
}

// Holds one unit or none, never a null entry, so a Decide can pass it on without checking the
// owner again.
std::vector<CB_Buff::UnitPtr> CB_Buff_Condition::OwnerList() const {
  std::vector<UnitPtr> list;
  if (UnitPtr owner = Owner()) list.push_back(owner);
  return list;
}

// Null when the buff has no action node, or the node has no container or action data. The action
// conditions below return early on null and attach neither branch, which differs from a test that
// failed.
std::shared_ptr<CB_ActionData> CB_Buff_Condition::CardAction() const {
  const NodePtr& node = ActionNode();
  if (node && node->actionContainer && node->actionContainer->m_actionData) return node->actionContainer->m_actionData;
  return nullptr;
}

// ---- Conditions on the owner and its action ----

bool CB_Buff_AccessoryCondition::Decide() {
  // The owner's look is tested, but the branch goes to the action's hits. One match among the two
  // skin keys and the worn accessories is enough.
  const std::vector<std::string> wanted = ParamStrings("AccessoryExist");
  bool holds = false;
  if (UnitPtr owner = Owner(); owner && owner->m_status) {
    for (const char* key : {"SkinId", "Skin2DId"})
      if (auto skin = owner->m_status->GetString(key); skin && HasText(wanted, *skin)) holds = true;
    // A worn accessory stands in the list as its entry {"Id", "Prefab", "Part"}; a bare id counts too.
    if (std::shared_ptr<CSON> accessories = owner->m_status->GetArray("Accessories"))
      for (int32_t i = 0; i < accessories->Count(); ++i) {
        CSON::ElementPtr e = accessories->Item(i);
        if (!e) continue;
        // The null check comes before RawString because an element can be of string type and still
        // carry no text.
        if (e->ElementType() == EType::STRING && !e->StringIsNull() && HasText(wanted, std::string(e->RawString()))) holds = true;
        if (e->ElementType() == EType::OBJECT)
          if (std::shared_ptr<CSON> entry = e->Object())
            if (auto id = entry->GetString("Id"); id && HasText(wanted, *id)) holds = true;
      }
  }
  AttachBranch(holds, Hits());
  return true;
}

// An action without a description has no classes to match, so the test fails and the failing
// branch is taken; without an action neither branch is.
bool CB_Buff_ActionClassExist::Decide() {
  std::shared_ptr<CB_ActionData> action = CardAction();
  if (!action) return true;
  const std::string wanted = ParamString("ClassExist", "");
  bool holds = false;
  if (action->m_desc)
    for (const CompactString& c : action->m_desc->m_unitClass) holds = holds || c == wanted;
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_ActionTagExist::Decide() {
  std::shared_ptr<CB_ActionData> action = CardAction();
  if (!action) return true;
  const bool holds = action->m_bakedData && action->m_bakedData->ContainTag(ParamString("TagExist", ""));
  AttachBranch(holds, Hits());
  return true;
}

namespace {

// The delay or SP cost of the card's action for the unit acting it, with that unit's buffs; the
// action's own value when the unit is not in the world.
int32_t ConditionActingCost(const std::shared_ptr<CB_ActionData>& action, const CB_Buff::NodePtr& node, bool delay) {
  // Cost modifiers belong to the unit that acts the node, which need not be this buff's owner, so
  // the unit is looked up by the node's id.
  std::shared_ptr<CB_Action> cls = CB_Action::Get(action);
  CB_WorldData* world = World();
  CB_Buff::UnitPtr acting = world && node ? world->GetUnitObject(node->m_unitId) : nullptr;
  // The plain m_Delay or m_SP is used when CB_Action::Get yields nothing. When it does yield an
  // action, that action is asked for the cost even if the acting unit is null.
  if (!cls) return delay ? action->m_Delay : action->m_SP;
  return delay ? cls->Delay(acting) : cls->SPCost(acting);
}

}  // namespace

bool CB_Buff_ActionDelayCondition::Decide() {
  std::shared_ptr<CB_ActionData> action = CardAction();
  if (!action) return true;
  // With the defaults, a cost of 5 holds and a cost of 6 does not.
  const bool holds = Compare(static_cast<float>(ConditionActingCost(action, ActionNode(), true)),
                             ParamEnum("CompareType", EConditionCompare::LessEqual),
                             static_cast<float>(ParamInt("Value", 5)));
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_ActionSPCondition::Decide() {
  std::shared_ptr<CB_ActionData> action = CardAction();
  if (!action) return true;
  const bool holds = Compare(static_cast<float>(ConditionActingCost(action, ActionNode(), false)),
                             ParamEnum("CompareType", EConditionCompare::LessEqual),
                             static_cast<float>(ParamInt("Value", 5)));
  // The branch goes to the hits here, while the delay condition above attaches to the owner.
  AttachBranch(holds, Hits());
  return true;
}

bool CB_Buff_ActionPositionDistanceCondition::Decide() {
  const NodePtr& node = ActionNode();
  // Without a node the two places stay equal and the length is 0, so the default Less holds for a
  // positive distance.
  CGridVector position, start;
  if (node) {
    position = node->m_actionPosition;
    start = node->m_posUnitStart;
  }
  const float length = (position - start).magnitudeFloat();
  const bool holds = Compare(length, ParamEnum("CompareType", EConditionCompare::Less),
                             DistanceOrGrade("ActionDistance", "ActionDistanceGrade").unit);
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_ClassCondition::Decide() {
  UnitPtr owner = Owner();
  const std::vector<std::string> classes = ParamStrings("Class");
  const EClassMode mode = ParamEnum("Mode", EClassMode::CONTAIN);
  bool any = false;
  if (owner && owner->unitData)
    for (const std::string& c : classes) any = any || owner->unitData->ContainClass(c);
  // An owner without unit data contains no class, so NOT_CONTAIN holds for it and CONTAIN does
  // not.
  const bool holds = mode == EClassMode::NOT_CONTAIN ? !any : any;
  const BuffList attached = AttachBranch(holds, OwnerList());
  // A branch that attached nothing leaves nothing to hold the place of.
  return attached.empty();
}

bool CB_Buff_DelayCondition::Decide() {
  const auto type = ParamEnum("CompareType", EConditionCompare::LessEqual);
  const float value = static_cast<float>(ParamInt("Value", 2));
  bool holds = false;
  // SELF tests the owner's own delay; otherwise one hit that passes is enough. With no hits the
  // test fails. In both cases the branch goes to the owner.
  if (ParamEnum("ConditionTarget", EConditionTarget::SELF) == EConditionTarget::SELF) {
    if (UnitPtr owner = Owner()) holds = Compare(static_cast<float>(owner->m_delay.m_delay()), type, value);
  } else {
    for (const UnitPtr& t : Hits()) holds = holds || Compare(static_cast<float>(t->m_delay.m_delay()), type, value);
  }
  AttachBranch(holds, OwnerList());
  return false;
}

bool CB_Buff_HealthCondition::Decide() {
  UnitPtr owner = Owner();
  AttachBranch(owner && owner->GetStatusString("Health") == "Healthy", OwnerList());
  return true;
}

bool CB_Buff_InfoCondition::Decide() {
  UnitPtr owner = Owner();
  std::string text;
  if (owner && owner->unitData && owner->unitData->m_param)
    if (std::shared_ptr<CSON> info = owner->unitData->m_param->GetObject("Info"))
      text = info->GetString(ParamString("Key", ""), "");
  AttachBranch(text == ParamString("Value", ""), OwnerList());
  return false;
}

// Reads one of the owner's levels, chosen by LevelType; an unlisted type falls back to the unit
// level. With no owner the level stays 0, but the target list is then empty as well.
bool CB_Buff_LevelCondition::Decide() {
  const ELevelType type = ParamEnum("LevelType", ELevelType::UnitLevel);
  float level = 0.0f;
  if (UnitPtr owner = Owner(); owner && owner->unitData) {
    const CUnitLevel& l = owner->unitData->m_level;
    switch (type) {
      case ELevelType::SkillLevel: level = static_cast<float>(l.m_SkillLevel); break;
      case ELevelType::Passive1Level: level = static_cast<float>(l.m_Passive1Level); break;
      case ELevelType::Passive2Level: level = static_cast<float>(l.m_Passive2Level); break;
      case ELevelType::DefenseLevel: level = static_cast<float>(l.m_DefenseLevel); break;
      case ELevelType::BreakLevel: level = static_cast<float>(l.LevelBreak); break;
      case ELevelType::ExtraStarLevel: level = static_cast<float>(l.m_ExtraStarLevel); break;
      default: level = static_cast<float>(l.m_UnitLevel); break;
    }
  }
  // Without "CompareType" the comparison is None, which never holds.
  const bool holds = CMath::Compare(level, ParamEnum("CompareType", CMath::ECompareType::None), ParamFloat("Value", 0.0f));
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_LevelTagCondition::Decide() {
  // The tags of the level being played; a battle without level data has none.
  const std::vector<std::string> wanted = ParamStrings("LevelTagExist");
  bool holds = false;
  CB_Manager* manager = CB_Manager::Instance();
  // The conditional expression produces a temporary shared pointer, and binding it to this
  // reference keeps the level data alive for the whole block.
  if (const std::shared_ptr<CB_LevelData>& level = manager ? manager->levelData() : nullptr; level && level->m_param()) {
    std::shared_ptr<CSON> tags = level->m_param()->GetArray("Tag");
    for (int32_t i = 0; tags && !holds && i < tags->Count(); ++i) {
      CSON::ElementPtr tag = tags->Item(i);
      // Entries that are not strings are passed over rather than ending the search; the loop stops
      // at the first tag that matches.
      if (!tag || tag->ElementType() != CSON::Element::EElementType::STRING) continue;
      holds = std::find(wanted.begin(), wanted.end(), tag->RawString()) != wanted.end();
    }
  }
  AttachBranch(holds, Hits());
  return false;
}

bool CB_Buff_SkillChargeCondition::Decide() {
  UnitPtr owner = Owner();
  const std::string actionId = ParamString("ActionId", "");
  std::shared_ptr<CB_Skill> skill;
  if (owner)
    for (const auto& s : owner->m_skill) {
      if (!s) continue;
      // With an ActionId the first skill of that id is taken. Without one, the lambda is run on
      // the spot and picks the first skill whose database row has the SKILL category, so the order
      // of m_skill matters.
      if (!actionId.empty() ? s->Actionid == actionId : [&] {
            auto row = CDatabase::Action().GetData(s->Actionid);
            return row && row->m_category == EActionCategory::SKILL;
          }()) {
        skill = s;
        break;
      }
    }
  // A unit with no fitting skill fails the test whatever the comparison, so it takes the failing
  // branch even for a test such as "charge at most 0".
  const bool holds = skill && CMath::Compare(skill->Charge(), ParamEnumName("CompareType", CMath::ECompareType::GreaterEqual),
                                             ParamInt("Value", 0));
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_StatCondition::Decide() {
  // Only the owner's own status is tested; an action target is not settled and tests nothing.
  if (ParamEnum("ConditionTarget", EConditionTarget::SELF) != EConditionTarget::SELF) return false;
  UnitPtr owner = Owner();
  const bool holds = owner && Compare(owner->GetStatusFloat(ParamString("Stat", "")),
                                      ParamEnum("CompareType", EConditionCompare::Less), ParamFloat("Value", 0.0f));
  AttachBranch(holds, OwnerList());
  return false;
}

// The status read depends on the side, and so does the answer when it is missing: a unit of the
// two player teams is then no member, while a unit of another team counts as a wave unit.
bool CB_Buff_TeamMemberCondition::Decide() {
  UnitPtr owner = Owner();
  bool holds = false;
  if (owner)
    holds = owner->m_team == EB_Team::Player1 || owner->m_team == EB_Team::Player2
                ? owner->GetStatusBool("TeamMember", false)
                : owner->GetStatusBool("WaveUnit", true);
  AttachBranch(holds, OwnerList());
  return false;
}

// ---- Conditions on other units ----

bool CB_Buff_UnitIdCondition::Decide() {
  const std::vector<std::string> ids = ParamStrings("UnitId");
  // Tolerates null units and units without data, so an absent owner simply fails the test.
  const auto named = [&ids](const UnitPtr& u) { return u && u->unitData && HasText(ids, u->unitData->m_id); };
  bool holds = false;
  if (ParamEnum("ConditionTarget", EConditionTarget::SELF) == EConditionTarget::SELF) holds = named(Owner());
  else
    for (const UnitPtr& t : Hits()) holds = holds || named(t);
  // The verdict covers the whole group: one named hit gives the passing branch to every hit,
  // including those whose id is not in the list.
  AttachBranch(holds, Hits());
  return true;
}

// Unlike the conditions with a single verdict, this one sorts the hits one by one, so the same
// action can give the main buffs to some targets and the else buffs to others.
bool CB_Buff_TeamCondition::Decide() {
  UnitPtr owner = Owner();
  std::shared_ptr<CSON> params = Params();
  int32_t condition = 0;
  // A name outside the two, or any other number, attaches nothing.
  if (const CSON::Element* e = Element(params.get(), "Condition")) {
    // The parameter may be a name or a number. An unknown name becomes -1, which the range check
    // below rejects; an absent parameter leaves 0.
    if (e->ElementType() == EType::STRING)
      condition = static_cast<int32_t>(enumnames::Parse<ETeamCondition>(e->RawString()).value_or(static_cast<ETeamCondition>(-1)));
    else if (e->ElementType() == EType::INTEGER)
      condition = e->RawInt();
  }
  if (!owner || (condition != 0 && condition != 1)) return true;
  std::vector<UnitPtr> pass, fail;
  // Condition 0 passes targets on the owner's team, condition 1 those on another. For 1 and a
  // target of another team both comparisons are false, hence equal, and the target passes.
  for (const UnitPtr& t : Hits()) ((t->m_team == owner->m_team) == (condition == 0) ? pass : fail).push_back(t);
  if (!pass.empty()) AttachBuffToTargets(pass);
  if (!fail.empty())
    if (std::shared_ptr<CSON> elseList = ParamArray(ELSE_BUFF)) AttachBuffToTargets(fail, elseList);
  return true;
}

bool CB_Buff_TargetDistanceCondition::Decide() {
  UnitPtr owner = Owner();
  const auto type = ParamEnum("CompareType", EConditionCompare::Less);
  const float D = DistanceOrGrade("TargetDistance", "TargetDistanceGrade").unit;
  bool holds = false;
  if (owner)
    for (const UnitPtr& t : Hits()) {
      // The owner may be among its own hits; at distance 0 it would distort the test, so it is
      // left out.
      if (t->m_id == owner->m_id) continue;
      const float d = CGridVector::Distance(t->m_position, owner->m_position).unit;
      const float rt = t->m_radius.unit, ro = owner->m_radius.unit;
      // The "less" tests measure to the target's near edge and the "greater" tests to its far
      // edge, both from the owner's edge. With both radii 1 and D 3, Less needs d below 5 and
      // Greater needs d above 3, so a target at 4 satisfies either one.
      switch (type) {
        case EConditionCompare::Less: holds = holds || d < rt + ro + D; break;
        case EConditionCompare::LessEqual: holds = holds || d <= rt + ro + D; break;
        case EConditionCompare::Greater: holds = holds || d > ro - rt + D; break;
        case EConditionCompare::GreaterEqual: holds = holds || d >= ro - rt + D; break;
        // Equal has no meaning here and never holds, which leads to the failing branch.
        default: break;
      }
    }
  AttachBranch(holds, OwnerList());
  return true;
}

bool CB_Buff_TargetDirectionCondition::Decide() {
  std::shared_ptr<CSON> ranges = ParamArray("Degree");
  const std::vector<UnitPtr> hits = Hits();
  // Without a Degree list there is nothing to test, and every hit gets the buffs. An empty list is
  // different: no angle can match it, so a group with hits fails.
  if (!ranges) {
    AttachBuffToTargets(hits);
    return true;
  }
  UnitPtr owner = Owner();
  std::shared_ptr<CSON> params = Params();
  const bool fromDamager = ReadEnum(params.get(), "PositionSource", EDirectionSource::DAMAGER) == EDirectionSource::DAMAGER;
  std::shared_ptr<CB_ActionData> action = CardAction();
  bool circle = false;
  // The action position replaces the owner as the source of direction only when PositionSource is
  // not DAMAGER and the action's area is a circle; for other areas the owner's position still
  // serves.
  if (!fromDamager && action)
    if (std::shared_ptr<CSON> area = action->m_param()->GetObject("Area"))
      circle = area->GetEnum("Type", EAreaType::NONE) == EAreaType::CIRCLE;
  const NodePtr& node = ActionNode();
  // Starts true and can only be cleared, so all hits must be in range; one target that fails, or
  // that has NoDirection, fails the whole group.
  bool verdict = true;
  for (const UnitPtr& t : hits) {
    if (t->GetStatusBool("NoDirection", false)) {
      verdict = false;
      continue;
    }
    // The vector runs from the target towards the source, so the angle tells from which side of
    // the target the action comes.
    CGridVector v = owner ? owner->m_position - t->m_position : CGridVector();
    if (circle && node) {
      const CGridVector at = node->m_actionPosition;
      v = at - t->m_position;
      // A target at the action position has no direction from it: it is tested along (1, 1).
      if (v == CGridVector()) v = CGridVector(1.0f, 1.0f);
    }
    // The angle is taken relative to the target's facing, then folded into -180 to 180. With a
    // look direction of 350 and a rotation of 10, the remainder is 340, which becomes -20. The
    // negative fold serves rotations beyond a full turn, since fmod keeps the sign of its input.
    float a = std::fmod(CRotation::LookAt(CGridVector(), v.normalized()).degree - t->m_rotation.degree + 360.0f, 360.0f);
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    bool inRange = false;
    for (int32_t i = 0; i < ranges->Count(); ++i)
      if (CSON::ElementPtr e = ranges->Item(i); e && e->ElementType() == EType::OBJECT) {
        std::shared_ptr<CSON> r = e->Object();
        // Both ends are included and From must not exceed To, so an arc across the target's back
        // takes two entries, for example 135 to 180 and -180 to -135.
        inRange = inRange || (r->GetFloat("From", 0.0f) <= a && a <= r->GetFloat("To", 0.0f));
      }
    if (!inRange) verdict = false;
  }
  AttachBranch(verdict, hits);
  return true;
}

bool CB_Buff_StackableResourcesCondition::Decide() {
  std::vector<UnitPtr> units;
  switch (ParamEnum("ConditionTarget", EConditionTarget::ACTION_TARGET)) {
    case EConditionTarget::SELF: units = OwnerList(); break;
    case EConditionTarget::ACTION_TARGET: units = Hits(); break;
    case EConditionTarget::CASTER:
      if (BuffDataPtr record = buffData())
        if (UnitPtr caster = record->CasterUnitObject()) units.push_back(caster);
      break;
  }
  const std::string id = ParamString("TargetedBuffId", "");
  const auto type = ParamEnum("CompareType", EConditionCompare::Less);
  const float wanted = static_cast<float>(ParamInt("Stack", 0));
  bool holds = false;
  for (const UnitPtr& unit : units) {
    if (!unit) continue;
    const BuffList records = CB_Buff::GetBuffOnUnitByBuffId(*unit, id);
    // Only the first record that still has a buff is examined on each unit; later records of the
    // same id are not consulted, even when that first one keeps no stack.
    auto first = std::find_if(records.begin(), records.end(), [](const BuffDataPtr& r) { return r->HasBuff(); });
    if (first == records.end()) continue;
    // A buff of that id that keeps no stack is not counted: the unit is passed over.
    auto* stack = dynamic_cast<CB_Buff_StackableResources*>((*first)->m_buff().get());
    if (!stack) continue;
    // Equality is allowed in this test: a stack of 3 against a wanted 3 holds with Equal. The
    // first unit that passes settles the verdict.
    if (Compare(static_cast<float>(stack->Stack()), type, wanted, true)) {
      holds = true;
      break;
    }
  }
  AttachBranch(holds, OwnerList());
  return false;
}

// Looks at the Player1 team whichever side the owner is on. Only healthy team members count, and a
// missing Health status is read as "Dead", so such units neither block the condition nor receive
// its buffs.
bool CB_Buff_VanishedCondition::Decide() {
  const std::string id = ParamString("VanishedBuffId", "_Buff_Vanished");
  std::vector<UnitPtr> members;
  CB_WorldData* world = World();
  if (world)
    if (auto team = world->GetTeamStatus(EB_Team::Player1))
      for (int32_t unitId : team->m_units)
        if (UnitPtr u = world->GetUnitObject(unitId);
            u && u->GetStatusBool("TeamMember", false) && u->GetStatusString("Health", "Dead") == "Healthy")
          members.push_back(u);
  // Every member must carry the buff. With no members this stays true, but the list to attach to
  // is then empty. There is no failing branch.
  bool holds = true;
  for (const UnitPtr& u : members) holds = holds && CB_Buff::GetBuffIdCount(*u, id) > 0;
  if (holds) AttachBuffToTargets(members);
  return true;
}

namespace {

// The records of a unit that a buff condition looks for, by id, class and tag, in that order.
CB_Buff::BuffList Sought(const CB_UnitObject& unit, const std::string& id, const std::string& cls, const std::string& tag) {
  // The list found so far is moved into the next search. Criteria left empty are skipped, and with
  // all three empty nothing is sought and the list stays empty.
  CB_Buff::BuffList found;
  if (!id.empty()) found = CB_Buff::GetBuffOnUnitByBuffId(unit, id, std::move(found));
  if (!cls.empty()) found = CB_Buff::GetBuffOnUnit(unit, cls, std::move(found));
  if (!tag.empty()) found = CB_Buff::GetBuffOnUnitByTag(unit, tag, std::move(found));
  return found;
}

}  // namespace

bool CB_Buff_BuffCondition::Decide() {
  std::shared_ptr<CSON> params = Params();
  const EBuffConditionTarget target = ReadEnum(params.get(), "ConditionTarget", EBuffConditionTarget::SELF);
  const auto caster = static_cast<int32_t>(ReadEnum(params.get(), "ConditionBuffCaster", EBuffCaster::ANY));
  const std::string id = ParamString("BuffIdExist", ""), cls = ParamString("BuffClassExist", ""),
                    tag = ParamString("BuffTagExist", "");
  UnitPtr owner = Owner();
  BuffDataPtr self = buffData();
  // Caster mode 1 wants records cast by the owner, and mode 2 those cast by whoever cast this
  // buff. An absent owner or record gives -1.
  const int32_t wantedCaster = caster == 1 ? (owner ? owner->m_id : -1) : (self ? self->m_casterID : -1);
  // found: a sought record comes from the wanted caster; missing: one comes from another.
  const auto flags = [&](const CB_UnitObject& unit, bool& found, bool& missing) {
    const BuffList list = Sought(unit, id, cls, tag);
    found = false;
    // A unit with no sought record at all is missing it, whichever caster is wanted.
    missing = list.empty();
    if (list.empty()) return;
    if (caster == static_cast<int32_t>(EBuffCaster::ANY)) {
      found = true;
      return;
    }
    if (caster != 1 && caster != 2) return;
    // Both flags can end up true: with records from casters 7 and 9 and 7 wanted, the first sets
    // found and the second sets missing, so the main buffs and the AnyNotExistBuff list are both
    // attached.
    for (const BuffDataPtr& r : list) (r->m_casterID == wantedCaster ? found : missing) = true;
  };
  std::shared_ptr<CSON> anyNot = ParamArray("AnyNotExistBuff");
  if (target == EBuffConditionTarget::ACTION_TARGET) {
    const std::vector<UnitPtr> hits = Hits();
    bool anyFound = false, anyLacks = false;
    for (const UnitPtr& t : hits) {
      bool f, m;
      flags(*t, f, m);
      anyFound = anyFound || f;
      // A target lacks the buff here when nothing was found for it, so a record from another
      // caster beside a fitting one does not count as it does for a single unit below. If one of
      // two targets has the buff, all hits get both lists.
      anyLacks = anyLacks || !f;
    }
    AttachBranch(anyFound, hits);
    if (anyLacks && anyNot) AttachBuffToTargets(hits, anyNot);
    return false;
  }
  UnitPtr examined = owner;
  if (target == EBuffConditionTarget::ACTION_NODE_CASTER) {
    examined = nullptr;
    const NodePtr& node = ActionNode();
    CB_WorldData* world = World();
    if (node && world) examined = world->GetUnitObject(node->m_unitId);
  }
  if (!examined) return false;
  bool found, missing;
  flags(*examined, found, missing);
  // The buffs go to the unit examined, which for ACTION_NODE_CASTER is the acting unit and not the
  // owner.
  AttachBranch(found, {examined});
  if (missing && anyNot) AttachBuffToTargets(examined, anyNot);
  return false;
}

bool CB_Buff_BuffCountCondition::Decide() {
  const EBuffCountTarget target = ParamEnumName("ConditionTarget", EBuffCountTarget::SELF);
  const auto caster = static_cast<int32_t>(ParamEnumName("ConditionBuffCaster", EBuffCaster::ANY));
  const std::string id = ParamString("ConditionBuffId", "");
  UnitPtr owner = Owner();
  BuffDataPtr self = buffData();
  std::vector<UnitPtr> counted;
  switch (target) {
    case EBuffCountTarget::SELF: counted = OwnerList(); break;
    case EBuffCountTarget::ACTION_TARGET: counted = Hits(); break;
    case EBuffCountTarget::ALLY:
    case EBuffCountTarget::ENEMY:
    case EBuffCountTarget::ALL: {
      std::vector<UnitPtr> pool;
      _fillAttachBuffUnitPool(CBuffDescData::Target::ALL, pool);
      for (const UnitPtr& u : pool)
        if (target == EBuffCountTarget::ALL ||
            (owner && (u->m_team == owner->m_team) == (target == EBuffCountTarget::ALLY)))
          counted.push_back(u);
      break;
    }
  }
  int32_t count = 0;
  for (const UnitPtr& u : counted)
    for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnitByBuffId(*u, id)) {
      // The count is a sum over all the units, so three units with two records each give 6. Mode 0
      // takes every record, 1 those cast by the owner, 2 those from this buff's own caster.
      if (caster == 0) ++count;
      else if (caster == 1 && owner && r->m_casterID == owner->m_id) ++count;
      else if (caster == 2 && self && r->m_casterID == self->m_casterID) ++count;
    }
  if (std::shared_ptr<CSON> entries = ParamArray("ConditionBuff")) {
    const std::vector<UnitPtr> hits = Hits();
    for (int32_t i = 0; i < entries->Count(); ++i) {
      CSON::ElementPtr e = entries->Item(i);
      if (!e || e->ElementType() != EType::OBJECT) continue;
      std::shared_ptr<CSON> entry = e->Object();
      // Both bounds are included and each entry is tested on its own, so a count of 3 triggers
      // both 1 to 3 and 3 to 5. A missing bound reads as 0. The buffs go to the hits, even when
      // other units were counted.
      if (entry->GetInt("From", 0) <= count && count <= entry->GetInt("To", 0))
        if (std::shared_ptr<CSON> tree = entry->GetArray("Buff")) AttachBuffToTargets(hits, tree);
    }
  }
  return false;
}

// ---- Diagnostics ----

void CB_Buff_DebugLog::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  const NodePtr& node = ActionNode();
  // Takes a pointer to a member so that one helper prints the three places of the node, and prints
  // a default vector when there is no node.
  const auto vec = [&node](CGridVector CB_ActionNode::*field) {
    return (node ? (*node).*field : CGridVector()).ToString();
  };
  std::string line = std::to_string(owner ? owner->m_id : -1) + " : [DebugLog Buff] : " + ParamString("Log", "");
  line += "\nBuffCaster: " + std::to_string(record ? record->m_casterID : -1);
  line += "\nAction PS: " + vec(&CB_ActionNode::m_posUnitStart);
  line += "\nAction PE: " + vec(&CB_ActionNode::m_posUnitEnd);
  line += "\nAction AP: " + vec(&CB_ActionNode::m_actionPosition);
  // Only the first target id is written, and the line is left out when the node has no targets.
  if (node && !node->m_TargetUnitIds.empty()) line += "\nTargeted : " + std::to_string(node->m_TargetUnitIds.front());
  std::string card = "Null";
  if (node && node->actionContainer && node->actionContainer->m_actionData) card = node->actionContainer->m_actionData->RowId();
  line += "\nActionContainer : " + card + "\n";
  engine::Debug::Log(line);
}
