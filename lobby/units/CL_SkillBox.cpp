#include "lobby/units/CL_SkillBox.h"

#include "core/math/CMath.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/units/UnitBuffTexts.h"
#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_SkillBox);

namespace {

engine::Text* TextAt(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}
void Put(engine::Transform* root, const std::string& path, const std::string& text) {
  if (engine::Text* t = TextAt(root, path)) t->text(text);
}
}  // namespace

void CL_SkillBox::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!ActiveSkillCD)
    if (engine::Text* cd = TextAt(transform(), "Active/CD")) ActiveSkillCD = engine::Ref<engine::Text>(cd);
  if (PropertyBoxes.empty())
    if (engine::Transform* box = transform()->Find("Property/Box"))
      PropertyBoxes.push_back({engine::Ref<engine::GameObject>(box->gameObject()), engine::Ref<engine::Text>(TextAt(box, "Desc"))});
}

std::string CL_SkillBox::Text(const std::string& path) const {
  engine::Text* t = TextAt(transform(), path);
  return t ? t->text() : std::string();
}

void CL_SkillBox::Section(const char* name, bool set, const std::string& title, const std::string& desc) {
  Put(transform(), std::string(name) + "/Title", title);
  Put(transform(), std::string(name) + "/Desc", desc);
  if (engine::Transform* section = transform()->Find(name)) section->gameObject()->SetActive(set);
}

void CL_SkillBox::SetUnit(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unitObject) {
  unitData_ = std::move(unitData);
  unitObject_ = std::move(unitObject);
  Bind();
  activeSet = passiveSet = propertySet = breakSet = defenseSet = false;
  if (ActiveSkillCD) ActiveSkillCD->text("");
  const CB_UnitData empty;
  const CB_UnitData& data = unitData_ ? *unitData_ : empty;

  // The active skill: the first of the unit's skills the action table holds as a skill.
  std::shared_ptr<CB_ActionData> active;
  if (data.m_param && data.m_param->ContainsKey("Skill"))
    for (const auto& e : data.m_param->GetArray("Skill")->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
      auto ad = CDatabase::Action().GetData(e->RawObject()->GetString("ActionId", ""));
      if (ad && ad->m_category == EActionCategory::SKILL) {
        active = ad;
        break;
      }
    }
  activeSet = active != nullptr;
  Section("Active", activeSet, active ? active->m_name() : std::string(), active ? active->m_description() : std::string());

  // The passive: the first buff with a description that is not a property; the properties: each
  // buff of that category, one box each.
  std::vector<CBuffDescData> descs;
  for (auto& [desc, entry] : unitbuffs::Entries(data)) descs.push_back(std::move(desc));
  std::vector<const CBuffDescData*> properties;
  const CBuffDescData* passive = nullptr;
  for (const auto& d : descs) {
    if (!d.BuffDescId || d.BuffDescId->empty()) continue;
    if (d.Category == CBuffDescData::CategoryType::UNIT_PROPERTY) properties.push_back(&d);
    else if (!passive) passive = &d;
  }
  passiveSet = passive != nullptr;
  Section("Passive", passiveSet, passive ? unitbuffs::Text(*passive->BuffDescId, "Name") : std::string(),
          passive ? unitbuffs::Text(*passive->BuffDescId, "Desc") : std::string());
  propertySet = !properties.empty();
  if (propertySet && !PropertyBoxes.empty() && PropertyBoxes.front().BoxBase)
    while (PropertyBoxes.size() < properties.size()) {
      engine::GameObject* first = PropertyBoxes.front().BoxBase.Get();
      engine::GameObject* copy = engine::Object::Instantiate(first, first->transform()->parent());
      PropertyBoxes.push_back({engine::Ref<engine::GameObject>(copy), engine::Ref<engine::Text>(TextAt(copy->transform(), "Desc"))});
    }
  for (size_t i = 0; i < PropertyBoxes.size(); ++i) {
    const bool shown = i < properties.size();
    if (engine::GameObject* box = PropertyBoxes[i].BoxBase.Get()) box->SetActive(shown);
    if (engine::Text* t = PropertyBoxes[i].PropertyDesc.Get())
      t->text(shown ? unitbuffs::Text(*properties[i]->BuffDescId, "Name") + "\n" + unitbuffs::Text(*properties[i]->BuffDescId, "Desc") : "");
  }
  if (engine::Transform* section = transform()->Find("Property")) section->gameObject()->SetActive(propertySet);

  // The break: the bonus of the levels broken so far.
  const int32_t breakLevel = data.m_level.LevelBreak;
  breakSet = breakLevel > 0;
  Section("Break", breakSet, breakSet ? CMath::toRomanSafe(breakLevel, "") : std::string(),
          breakSet ? CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("UnitDetail.BreakBonus")), breakLevel)
                   : std::string());

  // The defense skill: a skill of the record that its defense level opens.
  std::shared_ptr<CB_ActionData> defense;
  if (data.m_param && data.m_param->ContainsKey("Skill"))
    for (const auto& e : data.m_param->GetArray("Skill")->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
      if (CActionReader::ReadLevelLimit(*e->RawObject()).DefenseLevel.empty()) continue;
      if ((defense = CDatabase::Action().GetData(e->RawObject()->GetString("ActionId", "")))) break;
    }
  defenseSet = defense != nullptr;
  Section("Defense", defenseSet, defense ? defense->m_name() : std::string(), defense ? defense->m_description() : std::string());
}
