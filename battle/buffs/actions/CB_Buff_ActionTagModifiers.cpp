/*
 * Alters the numbers of an action while its owner asks for them: distances, circle radius, SP cost
 * and delay. Each handler first turns away kinds of number it is not set for, then tests the
 * action's tags or category, and only then writes into the element it was given, so a refused
 * request leaves the value as it came. The distance and radius buffs share the tag test and the
 * clamp, while the SP buff has its own tests and works on whole numbers. Settings are read from
 * the buff's parameters on each request.
 */
#include "battle/buffs/actions/CB_Buff_ActionTagModifiers.h"

#include <algorithm>

#include "battle/actions/CB_ActionNode.h"
#include "data/CDatabase.h"

namespace {

// A row without baked data counts as having no tags.
bool HasTag(const CB_ActionData& data, const std::string& tag) {
  return data.m_bakedData && data.m_bakedData->ContainTag(tag);
}

// The rows of the actions that started the node's channel; ids without a row are skipped.
std::vector<std::shared_ptr<CB_ActionData>> Channellers(const CB_Buff::NodePtr& node) {
  // An empty result can mean no node, no key or no id with a row; TagTest checks for the key
  // separately.
  std::vector<std::shared_ptr<CB_ActionData>> rows;
  if (!node || !node->m_param || !node->m_param->ContainsKey("Channeller")) return rows;
  std::shared_ptr<CSON> ids = node->m_param->GetArray("Channeller");
  for (const auto& e : ids->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    if (auto row = CDatabase::Action().GetData(std::string(e->RawString()))) rows.push_back(row);
  }
  return rows;
}

bool HasChannellerKey(const CB_Buff::NodePtr& node) {
  return node && node->m_param && node->m_param->ContainsKey("Channeller");
}

}  // namespace

// An empty condition list passes even a null action, because it is tested first.
bool CB_Buff_ActionTagModifierBase::TagTest(const std::shared_ptr<CB_ActionData>& actionData,
                                            const NodePtr& actionNode) const {
  const std::vector<std::string> conditions = ParamStrings("ActionTagCondition");
  if (conditions.empty()) return true;
  if (!actionData) return false;
  const bool includeChanneller = ParamBool("IncludeChanneller", true);
  switch (ParamEnum("ActionTagMode", EActionTagMode::OR)) {
    case EActionTagMode::OR: {
      auto any = [&](const CB_ActionData& data) {
        return std::any_of(conditions.begin(), conditions.end(), [&](const std::string& t) { return HasTag(data, t); });
      };
      if (any(*actionData)) return true;
      if (!includeChanneller || !HasChannellerKey(actionNode)) return false;
      // One starter with one of the tags is enough here; if no id has a row, the answer is no.
      const auto rows = Channellers(actionNode);
      return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return any(*row); });
    }
    case EActionTagMode::AND: {
      auto all = [&](const CB_ActionData& data) {
        return std::all_of(conditions.begin(), conditions.end(), [&](const std::string& t) { return HasTag(data, t); });
      };
      if (!all(*actionData)) return false;
      if (!includeChanneller || !HasChannellerKey(actionNode)) return true;
      // Tags are not pooled: the action and each starter must hold the full list alone. If no id
      // has a row, all_of over nothing is true and the action's own tags decide.
      const auto rows = Channellers(actionNode);
      return std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return all(*row); });
    }
  }
  return false;
}

void CB_Buff_ActionTagModifierBase::AlterGridValue(CSON::Element& element) const {
  auto grid = [&](std::string_view key, float d) { return ParamGridUnit(key, d).unit; };
  const float min = grid("Min", 0.0f), max = grid("Max", 9999.0f);
  const float v = element.GridUnit().unit + grid("AlterValue", 0.0f);
  // The lower bound is tested first so that it wins when the bounds cross: 3 + 1 with Min 5 and
  // Max 2 gives 5. std::clamp is undefined for such bounds.
  element.GridUnit(CGridUnit(v < min ? min : (v > max ? max : v)));
}

void CB_Buff_ActionDistanceModifier_ActionTag::OnGetActionDataParameter(EActionDataParameter parameter,
                                                                        const std::shared_ptr<CB_ActionData>& actionData,
                                                                        const NodePtr& actionNode,
                                                                        CSON::Element& element) {
  // Unless told otherwise, the buff changes the maximum distance and leaves the minimum alone.
  const bool asked = (parameter == EActionDataParameter::MaxActionDistance && ParamBool("AlterMaxActionDistance", true)) ||
                     (parameter == EActionDataParameter::MinActionDistance && ParamBool("AlterMinActionDistance", false));
  if (!asked || !TagTest(actionData, actionNode)) return;
  AlterGridValue(element);
}

void CB_Buff_ActionRadiusModifier_ActionTag::OnGetActionDataParameter(EActionDataParameter parameter,
                                                                      const std::shared_ptr<CB_ActionData>& actionData,
                                                                      const NodePtr& actionNode,
                                                                      CSON::Element& element) {
  if (parameter != EActionDataParameter::Radius || !TagTest(actionData, actionNode)) return;
  AlterGridValue(element);
}

void CB_Buff_SPModifier_ActionTag::OnGetActionDataParameter(EActionDataParameter parameter,
                                                            const std::shared_ptr<CB_ActionData>& actionData,
                                                            const NodePtr& actionNode, CSON::Element& element) {
  (void)actionNode;
  if (!actionData || actionData->m_category != ParamEnum("ActionCategory", EActionCategory::CARD)) return;
  const bool asked = (parameter == EActionDataParameter::Delay && ParamBool("AlterDelay", true)) ||
                     (parameter == EActionDataParameter::SPCost && ParamBool("AlterSp", true));
  if (!asked) return;
  // One matching tag suffices, and the starters of a channel are not consulted.
  const std::vector<std::string> tags = ParamStrings("ActionTagExist");
  if (!tags.empty() &&
      std::none_of(tags.begin(), tags.end(), [&](const std::string& t) { return HasTag(*actionData, t); }))
    return;
  const int32_t min = ParamInt("Min", 0), max = ParamInt("Max", 999);
  const int32_t v = element.Int();
  // Both bounds are excluded, so with the default Min of 0 a cost of 0 stays 0 even when
  // AlterValue is positive. AlterIfOutRange lifts this test but not the clamp below: 9 - 2 = 7
  // with Max 5 still ends at 5.
  if (!ParamBool("AlterIfOutRange", false) && !(min < v && v < max)) return;
  const int32_t altered = v + ParamInt("AlterValue", 0);
  element.Int(altered < min ? min : (altered > max ? max : altered));
}
