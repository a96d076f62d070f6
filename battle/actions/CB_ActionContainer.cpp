/*
 * Creates cards from design data and converts them to and from their data form. Build and Clone
 * give a card its own copy of the action data, so a change to one card leaves the table row and
 * other cards alone. The data form holds only part of a row, so what ReadCSON produces also
 * depends on the action table.
 */
#include "battle/actions/CB_ActionContainer.h"

#include "battle/units/CB_UnitObject.h"
#include "core/crypto/CGlobalID.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"

std::shared_ptr<CB_ActionContainer> CB_ActionContainer::Build(const std::shared_ptr<CB_ActionData>& actionData,
                                                              EWeaponQuality quality, bool withId) {
  auto container = std::make_shared<CB_ActionContainer>();
  container->m_ownerTeamUnitIndex = -1;
  container->m_id = withId ? CGlobalID::Get() : -1;
  container->m_actionData = actionData ? actionData->Clone() : nullptr;
  container->m_quality = quality;
  return container;
}

std::shared_ptr<CB_ActionContainer> CB_ActionContainer::Build(const std::string& actionId, EWeaponQuality quality,
                                                              bool withId) {
  auto row = CDatabase::Action().GetData(actionId);
  if (!row) {
    engine::Debug::LogError("Null ? " + actionId);
    return nullptr;
  }
  return Build(row, quality, withId);
}

// Copies team and index as they are now; a later change to the unit does not reach the card.
void CB_ActionContainer::SetOwner(const CB_UnitObject& unit) {
  m_ownerTeam = unit.m_team;
  m_ownerTeamUnitIndex = unit.m_teamIndex;
}

std::shared_ptr<CB_ActionContainer> CB_ActionContainer::Clone() const {
  auto copy = std::make_shared<CB_ActionContainer>();
  // The id is copied too, so m_id does not tell a clone from its original.
  copy->m_id = m_id;
  copy->m_ownerTeam = m_ownerTeam;
  copy->m_ownerTeamUnitIndex = m_ownerTeamUnitIndex;
  copy->m_quality = m_quality;
  copy->m_actionData = m_actionData ? m_actionData->Clone() : nullptr;
  copy->extensionObject = extensionObject;
  return copy;
}

std::shared_ptr<CSON> CB_ActionContainer::ToCSON() const {
  auto data = std::make_shared<CSON>();
  data->SetInt("m_id", m_id);
  data->SetString("m_ownerTeam", enumnames::Text(m_ownerTeam));
  data->SetInt("m_ownerTeamUnitIndex", m_ownerTeamUnitIndex);
  data->SetString("m_quality", enumnames::Text(m_quality));
  // A card without data leaves the key out, and ReadCSON then keeps the data the reading card
  // already has.
  if (m_actionData) {
    auto action = std::make_shared<CSON>();
    m_actionData->ToCSON(*action);
    data->SetObject("m_actionData", action);
  }
  return data;
}

void CB_ActionContainer::ReadCSON(const CSON& data) {
  // The current value is the fallback, so a key missing from the form leaves its field alone.
  m_id = data.GetInt("m_id", m_id);
  // The team is written by name; forms written before that hold its number.
  if (auto number = data.GetInt("m_ownerTeam"))
    m_ownerTeam = static_cast<EB_Team>(*number);
  else
    m_ownerTeam = data.GetEnum("m_ownerTeam", m_ownerTeam);
  m_ownerTeamUnitIndex = data.GetInt("m_ownerTeamUnitIndex", m_ownerTeamUnitIndex);
  m_quality = data.GetEnum("m_quality", m_quality);
  const int32_t index = data.IndexOfKey("m_actionData");
  if (index < 0 || data.Elements()[static_cast<size_t>(index)]->ElementType() != CSON::Element::EElementType::OBJECT)
    return;
  // The form keeps the row's id, costs, parameters and tags: the row of that id (when the table
  // has it) gives the rest, and the form's values win.
  std::shared_ptr<CSON> form = data.GetObject("m_actionData")->Clone();
  const std::string id = form->GetObject("Desc")->GetString("id", "");
  std::shared_ptr<CB_ActionData> row = id.empty() ? nullptr : CDatabase::Action().GetData(id);
  // The row is cloned because FromCSON writes into the result and would otherwise alter the
  // table's row. An id without a row starts from blank data, filled by the form alone.
  m_actionData = row ? row->Clone() : std::make_shared<CB_ActionData>();
  m_actionData->FromCSON(*form);
}
