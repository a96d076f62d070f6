// Derived values of the design-table rows.
#include "core/cson/CSON.h"
#include "core/text/Utf16.h"
#include "data/CB_ActionData.h"
#include "data/CB_ChapterData.h"
#include "data/CB_Database_ActionAnimationData.h"
#include "data/CB_Database_BuffData.h"
#include "data/CB_Database_GameSettingData.h"
#include "data/CB_LevelData.h"

namespace {
// A missing other id is read as the empty text, so a null row and a row with an empty id compare
// alike.
int CompareIds(const std::string& mine, const std::string* other) {
  return utf16::CompareOrdinal(mine, other ? std::string_view(*other) : std::string_view());
}
}  // namespace

int CB_Database_BuffData::CompareTo(const CB_Database_BuffData* other) const { return CompareIds(m_id, other ? &other->m_id : nullptr); }

int CB_Database_GameSettingData::CompareTo(const CB_Database_GameSettingData* other) const {
  return CompareIds(m_id, other ? &other->m_id : nullptr);
}

int CB_LevelData::CompareTo(const CB_LevelData* other) const { return CompareIds(m_id, other ? &other->m_id : nullptr); }

// Adds to the set without clearing it. The path is the object "Wave", its array "Wave", each
// wave's "Units" and each unit's "Id": units with the ids "a", "" and "a" add just "a".
void CB_LevelData::GetEnemyUnits(std::unordered_set<std::string>& ids) {
  const auto& param = m_param();
  if (!param->ContainsKey("Wave")) return;
  auto waveObject = param->GetObject("Wave");
  auto waves = waveObject->GetArray("Wave");
  for (const auto& wave : waves->Elements()) {
    // Null entries and entries that are not objects are passed over, here and among the units,
    // before RawObject is used.
    if (!wave || wave->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    auto units = wave->RawObject()->GetArray("Units");
    for (const auto& unit : units->Elements()) {
      if (!unit || unit->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      std::string id = unit->RawObject()->GetString("Id", "");
      if (!id.empty()) ids.insert(id);
    }
  }
}

CB_Database_ActionAnimationData::CB_Database_ActionAnimationData() : m_ActionAnimationData(KeptParam::Empty()) {}

void CB_Database_ActionAnimationData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  // Modes other than these two add nothing.
  if (mode != EDependencyMode::BATTLE && mode != EDependencyMode::FULL) return;
  if (!m_ActionAnimationData || !m_ActionAnimationData->ContainsKey("Sequence")) return;
  auto seq = m_ActionAnimationData->GetArray("Sequence");
  for (const auto& e : seq->Elements())
    if (e) ids.insert(e->String().value_or(std::string()));
}

CB_ChapterStageData::CB_ChapterStageData() : m_param(KeptParam::Empty()) {}

// ---- actions ----

bool CB_ActionData_BakedData::ContainTag(std::string_view tag) const {
  // The match is exact, with no prefix or case rule.
  for (const auto& t : m_ActionTag)
    if (t == tag) return true;
  return false;
}

std::shared_ptr<CB_ActionData> CB_ActionData::Clone() {
  // The member-wise copy may still share what its pointers refer to, so the parameter, descriptor
  // and baked data are each replaced by a clone; a null one stays null. The copy starts without an
  // _action.
  auto copy = std::make_shared<CB_ActionData>(*this);
  copy->_action.reset();
  copy->_param = m_param()->Clone();
  copy->m_desc = m_desc ? m_desc->Clone() : nullptr;
  copy->m_bakedData = m_bakedData ? m_bakedData->Clone() : nullptr;
  return copy;
}

// Existing descriptor and baked data are reused, so a second read replaces the id and the tags but
// keeps their other fields, such as icon ids and preload lists.
void CB_ActionData::FromCSON(CSON& cson) {
  if (!m_desc) m_desc = std::make_shared<CB_ActionDescriptor>();
  if (!m_bakedData) m_bakedData = std::make_shared<CB_ActionData_BakedData>();
  m_desc->m_id = cson.Item("Desc")->Object()->Item("id")->String().value_or(std::string());
  m_SP = cson.Item("SP")->Int();
  m_Delay = cson.Item("Delay")->Int();
  // Cloned so that the row does not hold on to an object inside the caller's tree.
  m_param(cson.Item("param")->Object()->Clone());
  auto arr = cson.Item("BakedData")->Object()->Item("ActionTag")->Array();
  auto& tags = m_bakedData->m_ActionTag;
  tags.clear();
  tags.reserve(arr->Elements().size());
  // A null or non-text element becomes an empty tag, which keeps the count and positions of the
  // list.
  for (const auto& e : arr->Elements()) tags.emplace_back(e ? e->String().value_or(std::string()) : std::string());
}

// Writes the same five values that FromCSON reads. A row without a descriptor writes an empty id,
// and so reads back with a descriptor whose id is empty.
void CB_ActionData::ToCSON(CSON& cson) {
  cson.Item("Desc")->Object()->Item("id")->String(m_desc ? m_desc->m_id : std::string());
  cson.Item("SP")->Int(m_SP);
  cson.Item("Delay")->Int(m_Delay);
  cson.Item("param")->Object(m_param()->Clone());
  auto baked = cson.Item("BakedData")->Object();
  auto arr = baked->Item("ActionTag")->Array();
  // The target may already hold tags; without clearing, they would stay in front of the new ones.
  // With no baked data the list is left empty.
  arr->Clear();
  if (m_bakedData)
    for (const auto& t : m_bakedData->m_ActionTag) {
      auto e = CSON::Element::New();
      e->String(t.str());
      arr->Push(e);
    }
  baked->Item("ActionTag")->Array(arr);
}

int CB_ActionData::CompareTo(const CB_ActionData* other) const {
  // A named local, because mine may refer to it until the comparison is done.
  const std::string empty;
  const std::string& mine = m_desc ? m_desc->m_id : empty;
  const std::string* theirs = other && other->m_desc ? &other->m_desc->m_id : nullptr;
  return CompareIds(mine, theirs);
}

// The modes widen step by step: PREVIEW gives the two icons, INSTANCE adds the weapons, BATTLE and
// FULL add buffs and animations as well. The early returns depend on this order.
void CB_ActionData::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  if (mode != EDependencyMode::PREVIEW && mode != EDependencyMode::INSTANCE && mode != EDependencyMode::BATTLE &&
      mode != EDependencyMode::FULL)
    return;
  if (m_desc) {
    ids.insert(m_desc->m_iconAssetId.str());
    ids.insert(m_desc->m_fullIconAssetId.str());
  }
  if (mode == EDependencyMode::PREVIEW || !m_bakedData) return;
  InsertIds(ids, m_bakedData->m_preloadWeapon);
  if (mode == EDependencyMode::INSTANCE) return;
  InsertIds(ids, m_bakedData->m_preloadbuff);
  InsertIds(ids, m_bakedData->m_preloadAnimation);
}

std::optional<std::vector<CDatabaseRow>> CB_ActionData::GetSubDatabaseRowIds() {
  // No value means there is no baked data; an empty list means baked data that names no rows. The
  // caller gets a copy of the list.
  if (!m_bakedData) return std::nullopt;
  return m_bakedData->m_SubDatabaseIds;
}
