/*
 * Builds the plan of one action by a unit and moves it in and out of its data form. A new node
 * starts with its end position and aim at the unit's own position, ready for the caller to change.
 * ToCSON and FromCSON mirror each other key by key, so a new field needs a line in both, and in
 * RemoveActionNodeFromCSON if it should be stripped there too.
 */
#include "battle/actions/CB_ActionNode.h"

#include "battle/units/CB_UnitObject.h"

namespace {

// Gives the card its owner and puts start, end and aim at the unit's position. Without a unit the
// card's owner stays as built, and end and aim take the node's default start.
void FromUnit(CB_ActionNode& node, const CB_UnitObject* unit) {
  if (unit) {
    if (node.actionContainer) node.actionContainer->SetOwner(*unit);
    node.m_posUnitStart = unit->m_position;
  }
  node.m_posUnitEnd = node.m_posUnitStart;
  node.m_actionPosition = node.m_posUnitStart;
}

}  // namespace

// An unknown id still yields a node, but one without a card, so callers must check
// actionContainer. The acting unit's id is not set by this overload.
std::shared_ptr<CB_ActionNode> CB_ActionNode::Build(const std::string& actionId, const CB_UnitObject* unit,
                                                    EWeaponQuality quality, bool withId) {
  auto node = std::make_shared<CB_ActionNode>();
  node->actionContainer = CB_ActionContainer::Build(actionId, quality, withId);
  FromUnit(*node, unit);
  return node;
}

std::shared_ptr<CB_ActionNode> CB_ActionNode::Build(const std::shared_ptr<CB_ActionData>& actionData,
                                                    const CB_UnitObject* unit, EWeaponQuality quality, bool withId) {
  auto node = std::make_shared<CB_ActionNode>();
  node->actionContainer = CB_ActionContainer::Build(actionData, quality, withId);
  FromUnit(*node, unit);
  if (unit) node->m_unitId = unit->m_id;
  return node;
}

// Takes the given card itself, not a copy, and leaves its owner as it is, so changes to the card
// show in both places.
std::shared_ptr<CB_ActionNode> CB_ActionNode::Build(const std::shared_ptr<CB_ActionContainer>& container,
                                                    const CB_UnitObject& unit) {
  auto node = std::make_shared<CB_ActionNode>();
  node->actionContainer = container;
  node->m_posUnitStart = unit.m_position;
  node->m_posUnitEnd = unit.m_position;
  node->m_actionPosition = unit.m_position;
  node->m_unitId = unit.m_id;
  return node;
}

std::shared_ptr<CB_ActionNode> CB_ActionNode::Clone() const {
  // The member-wise copy shares the card with the original; only the parameters are copied deeply,
  // on the next line, so that editing them on one node leaves the other unchanged.
  auto copy = std::make_shared<CB_ActionNode>(*this);
  copy->m_param = m_param ? m_param->Clone() : std::make_shared<CSON>();
  return copy;
}

std::shared_ptr<CSON> CB_ActionNode::IdArray(const std::vector<int32_t>& ids) {
  auto array = std::make_shared<CSON>();
  for (int32_t id : ids) {
    auto e = CSON::Element::New();
    e->Int(id);
    array->Push(e);
  }
  return array;
}

// Entries that are null or not integers are skipped, not reported: 3, a text and 5 give the ids 3
// and 5.
std::vector<int32_t> CB_ActionNode::ReadIdArray(const CSON& array) {
  std::vector<int32_t> ids;
  for (const CSON::ElementPtr& e : array.Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::INTEGER) ids.push_back(e->RawInt());
  return ids;
}

std::shared_ptr<CSON> CB_ActionNode::ToCSON() const {
  auto data = std::make_shared<CSON>();
  data->SetInt("m_unitId", m_unitId);
  data->SetGridVector("m_posUnitStart", m_posUnitStart);
  data->SetGridVector("m_posUnitEnd", m_posUnitEnd);
  data->SetGridVector("m_direction", m_direction);
  data->SetGridVector("m_actionPosition", m_actionPosition);
  data->SetObject("m_param", m_param ? m_param->Clone() : std::make_shared<CSON>());
  if (actionContainer) data->SetObject("actionContainer", actionContainer->ToCSON());
  data->SetArray("m_TargetUnitIds", IdArray(m_TargetUnitIds));
  // An unset hit list leaves its key out, while an empty one is written as an empty array, so
  // FromCSON can restore the difference.
  if (m_HitUnitIds) data->SetArray("m_HitUnitIds", IdArray(*m_HitUnitIds));
  return data;
}

std::shared_ptr<CB_ActionNode> CB_ActionNode::FromCSON(const CSON& data) {
  using EType = CSON::Element::EElementType;
  auto node = std::make_shared<CB_ActionNode>();
  node->m_unitId = data.GetInt("m_unitId", -1);
  node->m_posUnitStart = data.GetGridVector("m_posUnitStart", CGridVector::zero());
  node->m_posUnitEnd = data.GetGridVector("m_posUnitEnd", CGridVector::zero());
  node->m_direction = data.GetGridVector("m_direction", CGridVector::zero());
  node->m_actionPosition = data.GetGridVector("m_actionPosition", CGridVector::zero());
  // Yields NONE for a missing key, so the checks below treat missing and wrongly typed entries
  // alike and leave the node's defaults.
  auto typeOf = [&data](std::string_view key) {
    const int32_t index = data.IndexOfKey(key);
    return index >= 0 ? data.Elements()[static_cast<size_t>(index)]->ElementType() : EType::NONE;
  };
  if (typeOf("m_param") == EType::OBJECT) node->m_param = data.GetObject("m_param")->Clone();
  if (typeOf("m_TargetUnitIds") == EType::ARRAY) node->m_TargetUnitIds = ReadIdArray(*data.GetArray("m_TargetUnitIds"));
  if (typeOf("m_HitUnitIds") == EType::ARRAY) node->m_HitUnitIds = ReadIdArray(*data.GetArray("m_HitUnitIds"));
  if (typeOf("actionContainer") == EType::OBJECT) {
    node->actionContainer = std::make_shared<CB_ActionContainer>();
    node->actionContainer->ReadCSON(*data.GetObject("actionContainer"));
  }
  return node;
}

void CB_ActionNode::ReplaceElement(CSON& data) const {
  // The fresh form has no key for an unset hit list or a missing card, so the old entries are
  // removed first and cannot outlive the node's state.
  for (const char* key : {"m_TargetUnitIds", "m_HitUnitIds", "actionContainer"}) data.RemoveKey(key);
  data.RepaceElement(*ToCSON());
}

// Strips what ToCSON writes except m_unitId, which stays in the data.
void CB_ActionNode::RemoveActionNodeFromCSON(CSON& data) {
  for (const char* key : {"m_posUnitStart", "m_posUnitEnd", "m_direction", "m_actionPosition", "m_TargetUnitIds",
                          "m_HitUnitIds", "actionContainer", "m_param"})
    data.RemoveKey(key);
}
