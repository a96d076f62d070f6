/*
 * Fills the five skill boxes from a unit's data, or from a unit object where that has skills or
 * buffs of its own. SetUnit drives it all: it binds the widgets by path, clears what the previous
 * unit left, picks the active skill, sorts the buffs into four slots and writes a placeholder into
 * each slot left over. slotSet_ steers those later steps and is copied to the public set flags at
 * the end, so callers read the flags after SetUnit. Title and level are both cut out of one name
 * text.
 */
#include "lobby/units/CL_SkillBox.h"

#include <algorithm>
#include <regex>

#include "battle/buffs/CB_BuffData.h"
#include "battle/units/CB_Skill.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/base/CLog.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/units/UnitBuffTexts.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_SkillBox);

namespace {

// Must follow the values of ESkillType, because ShowSkillContent compares the index with the enum.
constexpr const char* kSkillBoxNames[] = {"Active", "Passive", "Property", "Break", "Defense"};
// The boxes of the four buff slots, in slot order, with the name an empty slot shows.
constexpr const char* kSlotBoxes[] = {"Passive", "Property", "Break", "Defense"};
// The key a buff's parameters carry decides its slot, so Passive2Level lands in the Property box.
// The order must match Slot, since SetUnit casts the index to it.
constexpr const char* kSlotKeys[] = {"Passive1Level", "Passive2Level", "BreakLevel", "DefenseLevel"};
constexpr const char* kSlotEmptyNames[] = {"UnitDetail.NoPassiveSkill", "UnitDetail.NoProperty", "UnitDetail.NoBreak",
                                           "UnitDetail.NoDefense"};

// Gives null for a missing root, path or text component. The writers below build on this, so a
// template may leave elements out.
engine::Text* SkillBoxTextAt(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}
void SkillBoxPut(engine::Transform* root, const std::string& path, const std::string& text) {
  if (engine::Text* t = SkillBoxTextAt(root, path)) t->text(text);
}
void SkillBoxActive(engine::Transform* root, const std::string& path, bool active) {
  if (engine::Transform* t = root ? root->Find(path) : nullptr) t->gameObject()->SetActive(active);
}
std::string SkillBoxLoc(const std::string& id) { return CLocalizationManager::GetString(std::string_view(id)); }

}  // namespace

// "Slash Lv.12" gives "Lv.12". "Slash Lv.12 (Fire)" gives an empty string: text follows the mark,
// and the shorter match "Lv.1" fails too because a 2 follows it.
std::string CL_SkillBox::GetSkillLevel(const std::string& rawText) {
  // The mark at the very end of a line, where "." matches no line break.
  static const std::regex mark(R"((Lv\.\d+)(?!.))");
  std::smatch m;
  return std::regex_search(rawText, m, mark) ? m.str(1) : std::string();
}

// Takes what stands before the level mark, so "Slash Lv.3" gives "Slash " with its space. A text
// without the mark comes back whole, and so does a bare "Lv.3", because at least one character
// must precede the mark.
std::string CL_SkillBox::GetSkillName(const std::string& rawText) {
  static const std::regex name(R"(.+(?=(Lv\.\d+)(?!.)))");
  std::smatch m;
  return std::regex_search(rawText, m, name) ? m.str(0) : rawText;
}

// Looks up only the references the template left empty, so those set in the template win. It does
// its work once; widgets added under the box later are not picked up.
void CL_SkillBox::Bind() {
  if (bound_) return;
  bound_ = true;
  if (!ActiveSkillCD)
    if (engine::Text* cd = SkillBoxTextAt(transform(), "Active/CD")) ActiveSkillCD = engine::Ref<engine::Text>(cd);
  engine::Transform* root = transform();
  if (!ActiveSkillCostView)
    if (engine::Transform* dial = root->Find("Active/CostView"))
      ActiveSkillCostView = engine::Ref<CB_CostView>(dial->gameObject()->GetComponent<CB_CostView>());
  if (!ActionDescription)
    if (engine::Transform* grid = root->Find("Active/ActionDescription"))
      ActionDescription = engine::Ref<CActionDescription>(grid->gameObject()->GetComponent<CActionDescription>());
  // An element that is missing or is no RectTransform leaves the reference empty, and FillActive
  // then keeps the width as it is.
  auto rect = [root](engine::Ref<engine::RectTransform>& ref, const char* path) {
    if (!ref)
      if (auto* r = dynamic_cast<engine::RectTransform*>(root->Find(path))) ref = engine::Ref<engine::RectTransform>(r);
  };
  rect(ActiveSkillDescRect, "Active/Desc");
  rect(ShortDescRect, "Active/ShortDescRect");
  rect(LongDescRect, "Active/LongDescRect");
  auto sprite = [root](engine::Ref<CUI_UGUIAtlasSpriteAssigner>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(t->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>());
  };
  sprite(ChargeDetailSprite, "Active/ChargeDetail");
  sprite(ActionDetailSprite, "Active/ActionDetail");
  // The tags come from the unit pages' atlas unless the template gives another.
  for (auto* assigner : {ChargeDetailSprite.Get(), ActionDetailSprite.Get()})
    if (assigner && !assigner->AtlasCache)
      assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("UnitDetail"));
}

// A missing element and an empty text both read as an empty string.
std::string CL_SkillBox::Text(const std::string& path) const {
  engine::Text* t = SkillBoxTextAt(transform(), path);
  return t ? t->text() : std::string();
}

// A missing element reads as the clear color.
engine::Color CL_SkillBox::TextColor(const std::string& path) const {
  engine::Text* t = SkillBoxTextAt(transform(), path);
  return t ? t->color() : engine::Color::clear();
}

// Switches visibility only. The boxes keep their contents, so changing the shown skill needs no
// new SetUnit.
void CL_SkillBox::ShowSkillContent(ESkillType skillType) {
  for (int32_t i = 0; i < 5; ++i) SkillBoxActive(transform(), kSkillBoxNames[i], i == static_cast<int32_t>(skillType));
}

// Overwrites whatever the slot held and does not look at slotSet_ first; a caller that wants the
// first buff to win must check the flag itself.
void CL_SkillBox::FillSlot(Slot slot, const std::string& buffDescId) {
  const std::string box = kSlotBoxes[slot];
  const std::string name = unitbuffs::Text(buffDescId, "Name");
  SkillBoxPut(transform(), box + "/Title", GetSkillName(name));
  SkillBoxPut(transform(), box + "/Level", GetSkillLevel(name));
  SkillBoxPut(transform(), box + "/Desc", unitbuffs::Text(buffDescId, "Desc"));
  slotSet_[slot] = true;
}

// Relies on SetUnit having stored unitData_ and cleared activeSet, which is raised only at the end
// of the path that has a skill.
void CL_SkillBox::FillActive(const std::shared_ptr<CB_ActionData>& active, int32_t coolDown) {
  engine::Transform* root = transform();
  const bool enemy = unitData_ && unitData_->DefaultClass() == "Enemy";
  // The tags take the unit's look with or without a skill, so a box without one shows no blank
  // tag images.
  if (CUI_UGUIAtlasSpriteAssigner* charge = ChargeDetailSprite.Get())
    charge->SetSpriteByName(enemy ? ChargeDetailSprite_Enemy : ChargeDetailSprite_NonEnemy);
  if (CUI_UGUIAtlasSpriteAssigner* action = ActionDetailSprite.Get())
    action->SetSpriteByName(enemy ? ActionDetailSprite_Enemy : ActionDetailSprite_NonEnemy);
  if (!active) {
    SkillBoxActive(root, "Active/Cost", false);
    if (CB_CostView* dial = ActiveSkillCostView.Get()) dial->gameObject()->SetActive(false);
    SkillBoxPut(root, "Active/Desc", "");
    SkillBoxPut(root, "Active/Title", SkillBoxLoc("UnitDetail.NoActiveSkill"));
    SkillBoxPut(root, "Active/Level", "");
    // A slash rather than a number, since 0 is a cooldown a real skill can show.
    if (engine::Text* cd = ActiveSkillCD.Get()) cd->text("/");
    if (CActionDescription* grid = ActionDescription.Get()) grid->gameObject()->SetActive(false);
    return;
  }
  // An enemy's skill takes the long description and shows no class emblem.
  if (engine::RectTransform* desc = ActiveSkillDescRect.Get())
    if (engine::RectTransform* width = (enemy ? LongDescRect : ShortDescRect).Get())
      desc->sizeDelta({width->sizeDelta().x, desc->sizeDelta().y});
  SkillBoxActive(root, "Active/Base", !enemy);
  // The loop sets each emblem on or off, so the one of the previous unit goes away. A class
  // outside these four shows none.
  for (const char* cls : {"Book", "Bow", "Sword", "Wand"})
    SkillBoxActive(root, std::string("Active/Base/") + cls, !enemy && unitData_ && unitData_->DefaultClass() == cls);
  const std::string name = active->m_name();
  SkillBoxPut(root, "Active/Title", GetSkillName(name));
  SkillBoxPut(root, "Active/Level", GetSkillLevel(name));
  SkillBoxPut(root, "Active/Desc", active->m_description());
  // An action without baked data counts as not channelled.
  const bool channelled = active->m_bakedData && active->m_bakedData->m_channel();
  SkillBoxActive(root, "Active/Cost", true);
  if (CB_CostView* dial = ActiveSkillCostView.Get()) {
    // The dial tells a channelled skill by its delay look; the number stands beside it.
    dial->SetActiveMode(true);
    dial->SetNumber(active->m_SP);
    dial->SetType(channelled ? CB_CostView::ColorType::Delay : CB_CostView::ColorType::Normal);
    // Switched on again, because an earlier unit without an active skill may have hidden the dial.
    dial->gameObject()->SetActive(true);
    SkillBoxPut(root, "Active/Cost", std::to_string(active->m_SP));
  } else {
    // Without a dial the text alone must tell a channelled skill: a cost of 30 reads "30 *"
    // instead of "30".
    SkillBoxPut(root, "Active/Cost", std::to_string(active->m_SP) + (channelled ? " *" : ""));
  }
  if (engine::Text* cd = ActiveSkillCD.Get()) cd->text(std::to_string(coolDown));
  if (CActionDescription* grid = ActionDescription.Get()) {
    // A skill has no weapon quality: its grid reads the effect as it stands.
    grid->gameObject()->SetActive(true);
    grid->SetWeapon(active, EWeaponQuality::NONE);
  }
  activeSet = true;
}

// Reads the unit data's parameters even when the defense slot itself was filled from the unit
// object's buffs. Without parameters the count stays 0 and the three styles stay empty, and the
// texts are still looked up with those values.
void CL_SkillBox::FillDefenseInfo() {
  engine::Transform* root = transform();
  UnitDefenseInfo info;
  int32_t n = 0;
  if (unitData_ && unitData_->m_param) {
    if (auto object = unitData_->m_param->GetObject("DefenseInfo")) {
      info.BattleStyle = object->GetString("BattleStyle", "");
      info.EnemyTarget = object->GetString("EnemyTarget", "");
      info.AllyTarget = object->GetString("AllyTarget", "");
    }
    n = unitData_->m_param->GetInt("MaxActionCount", 0);
  }
  // At most one picture is lit: a count of 2 lights ActionCount2 and below asks for the text
  // "DefenseInfo.ActionCount.2CardPerRound", while 0 or 4 lights none.
  for (int32_t i = 1; i <= 3; ++i) SkillBoxActive(root, "Defense/Info/ActionCount" + std::to_string(i), n == i);
  SkillBoxPut(root, "Defense/Info/BattleStyle", SkillBoxLoc("DefenseInfo.BattleStyle." + info.BattleStyle));
  SkillBoxPut(root, "Defense/Info/EnemyTarget", SkillBoxLoc("DefenseInfo.EnemyTarget." + info.EnemyTarget));
  SkillBoxPut(root, "Defense/Info/AllyTarget", SkillBoxLoc("DefenseInfo.AllyTarget." + info.AllyTarget));
  SkillBoxPut(root, "Defense/Info/ActionCount", SkillBoxLoc("DefenseInfo.ActionCount." + std::to_string(n) + "CardPerRound"));
  // Written last and on every fill, so the panel follows showDefenseInfo even after an earlier
  // unit without a defense skill hid it.
  SkillBoxActive(root, "Defense/Info", showDefenseInfo);
}

// Shows one box per entry from a pool that grows and is kept for later units. With one box in the
// pool, three entries add two copies; a later call with two entries hides the third box.
void CL_SkillBox::ShowFurtherProperties(const std::vector<OtherPropertyData>& others) {
  engine::Transform* templ = transform()->Find("Property/Box");
  if (!templ) return;
  // The template serves as the first box itself, so a single entry needs no copy.
  if (PropertyBoxes.empty()) PropertyBoxes.push_back({engine::Ref<engine::GameObject>(templ->gameObject()), {}, {}, {}});
  while (PropertyBoxes.size() < others.size()) {
    engine::GameObject* copy = engine::Object::Instantiate(templ->gameObject(), templ->parent());
    PropertyBoxes.push_back({engine::Ref<engine::GameObject>(copy), {}, {}, {}});
  }
  for (size_t i = 0; i < PropertyBoxes.size(); ++i) {
    engine::GameObject* box = PropertyBoxes[i].BoxBase.Get();
    if (!box) continue;
    const bool shown = i < others.size();
    box->SetActive(shown);
    if (!shown) continue;
    SkillBoxPut(box->transform(), "Title", others[i].PropertyTitle);
    SkillBoxPut(box->transform(), "Level", others[i].PropertyLevel);
    SkillBoxPut(box->transform(), "Desc", others[i].PropertyDesc);
  }
}

// The order matters. Bind must run before anything is written through the references, and the
// flags must be cleared before the fills, which only ever raise them. Null for both arguments is
// allowed and leaves the placeholders in the boxes.
void CL_SkillBox::SetUnit(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CB_UnitObject> unitObject) {
  unitData_ = std::move(unitData);
  unitObject_ = std::move(unitObject);
  Bind();
  engine::Transform* root = transform();
  // Hidden up front because ShowFurtherProperties, which would hide the spare ones, does not run
  // for every unit.
  for (auto& box : PropertyBoxes)
    if (engine::GameObject* go = box.BoxBase.Get()) go->SetActive(false);
  activeSet = passiveSet = propertySet = breakSet = defenseSet = false;
  slotSet_ = {};

  // The active skill: the first skill whose action the table holds as a skill. A skill whose
  // action is missing from the table is passed over.
  std::shared_ptr<CB_ActionData> active;
  int32_t coolDown = 0;
  bool firstSkill = true;
  // The cooldown comes from the first skill considered, whichever skill becomes the active one. If
  // the first has cooldown 3 but no action in the table, and the second is a skill with cooldown
  // 5, the box shows the second with 3.
  auto consider = [&](const std::string& actionId, int32_t fullCoolDown) {
    if (firstSkill) coolDown = fullCoolDown;
    firstSkill = false;
    if (active) return;
    auto ad = CDatabase::Action().GetData(actionId);
    if (!ad) {
      CLog::Warn("The skill box skips the skill " + actionId + ": no such action");
      return;
    }
    if (ad->m_category == EActionCategory::SKILL) active = ad;
  };
  // The unit object's skills win over the unit data. An empty list there falls back to the data's
  // "Skill" array.
  if (unitObject_ && !unitObject_->m_skill.empty()) {
    for (const auto& skill : unitObject_->m_skill)
      if (skill) consider(skill->Actionid, skill->FullCoolDown);
  } else if (unitData_ && unitData_->m_param && unitData_->m_param->ContainsKey("Skill")) {
    // Elements that are not objects are passed over. A missing cooldown counts as 0, and a
    // negative one is raised to 0.
    for (const auto& e : unitData_->m_param->GetArray("Skill")->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject())
        consider(e->RawObject()->GetString("ActionId", ""), std::max(e->RawObject()->GetInt("CoolDown", 0), 0));
  }
  FillActive(active, coolDown);

  // The four buff slots, from unit-property descriptors.
  std::vector<OtherPropertyData> others;
  // The two buff sources are not mixed: one entry in the unit object's list is enough for the unit
  // data's buffs to be ignored.
  const bool buffList = unitObject_ && !unitObject_->m_buff.empty();
  if (!buffList && unitData_) {
    for (auto& [desc, entry] : unitbuffs::Entries(*unitData_)) {
      if (desc.Category != CBuffDescData::CategoryType::UNIT_PROPERTY || !entry) continue;
      const std::string id = desc.BuffDescId.value_or("");
      // The loop does not stop at the first key, so one entry with two of them fills two slots. A
      // later entry for the same slot replaces the earlier one.
      for (int32_t s = 0; s < 4; ++s)
        if (entry->ContainsKey(kSlotKeys[s])) FillSlot(static_cast<Slot>(s), id);
    }
  } else if (buffList) {
    for (const auto& record : unitObject_->m_buff) {
      if (!record || !record->m_param) continue;
      CBuffDescData desc = CActionReader::ReadBuffDescData(*record->m_param);
      if (desc.Category != CBuffDescData::CategoryType::UNIT_PROPERTY) continue;
      const std::string id = desc.BuffDescId.value_or("");
      // Here the first key in slot order decides alone: a buff with both Passive1Level and
      // BreakLevel goes to the Passive slot.
      int32_t slot = -1;
      for (int32_t s = 0; s < 4 && slot < 0; ++s)
        if (desc.param && desc.param->ContainsKey(kSlotKeys[s])) slot = s;
      if (slot >= 0) {
        // The first buff of a slot stays; later ones for it are dropped and do not join the
        // further properties.
        if (!slotSet_[static_cast<size_t>(slot)]) FillSlot(static_cast<Slot>(slot), id);
        continue;
      }
      // A unit property without a slot key is kept as a further property, provided it has both a
      // title and a description to show.
      const std::string name = unitbuffs::Text(id, "Name");
      OtherPropertyData other{GetSkillName(name), GetSkillLevel(name), unitbuffs::Text(id, "Desc")};
      if (!other.PropertyTitle.empty() && !other.PropertyDesc.empty()) others.push_back(std::move(other));
    }
    // A free Passive box takes the first further property, which is then erased so that it does
    // not appear twice. With A, B and C left over, A goes to Passive, and B and C go on to the
    // property boxes if that slot is free.
    if (!others.empty() && !slotSet_[kPassive]) {
      SkillBoxPut(root, "Passive/Title", others.front().PropertyTitle);
      SkillBoxPut(root, "Passive/Level", others.front().PropertyLevel);
      SkillBoxPut(root, "Passive/Desc", others.front().PropertyDesc);
      slotSet_[kPassive] = true;
      others.erase(others.begin());
    }
    if (!others.empty() && !slotSet_[kProperty]) ShowFurtherProperties(others);
  }
  // Waits until both buff sources have had their turn, as only then is it settled whether the
  // defense slot is filled.
  if (slotSet_[kDefense]) FillDefenseInfo();

  // Empty slots show their "no skill" name; an empty defense slot hides the defense information.
  for (int32_t s = 0; s < 4; ++s) {
    if (slotSet_[static_cast<size_t>(s)]) continue;
    const std::string box = kSlotBoxes[s];
    SkillBoxPut(root, box + "/Title", SkillBoxLoc(kSlotEmptyNames[s]));
    SkillBoxPut(root, box + "/Level", "");
    SkillBoxPut(root, box + "/Desc", "");
  }
  if (!slotSet_[kDefense]) SkillBoxActive(root, "Defense/Info", false);
  passiveSet = slotSet_[kPassive];
  propertySet = slotSet_[kProperty];
  breakSet = slotSet_[kBreak];
  defenseSet = slotSet_[kDefense];
}

// Builds the unit data at the owned unit's own level and passes no unit object, so skills and
// buffs come from that data. On false the box still shows the previous unit.
bool CL_SkillBox::SetUnit(const std::string& unitId, const CPlayerInfo::CUnitInventory::Unit& unitInv) {
  const CUnitLevel level = unitInv.GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unitId, &unitInv, &level, false, true);
  if (!data) {
    CLog::Warn("The skill box has no unit data for " + unitId);
    return false;
  }
  SetUnit(std::move(data), nullptr);
  return true;
}

// Marks the levels in which the given data differs from the owned unit: data with Passive1Level 3
// against an owned 2 colors the Passive level as changed. The equal ones get the plain color back,
// which clears marks of an earlier comparison. With null data the colors stay as they are.
void CL_SkillBox::SetUnitWithComparison(std::shared_ptr<CB_UnitData> unitData, const CPlayerInfo::CUnitInventory::Unit& unitInv) {
  if (unitData) {
    const CUnitLevel& after = unitData->m_level;
    const std::pair<const char*, bool> levels[] = {
        {"Active/Level", after.m_SkillLevel != unitInv.SkillLevel()},
        {"Passive/Level", after.m_Passive1Level != unitInv.Passive1Level()},
        {"Property/Level", after.m_Passive2Level != unitInv.Passive2Level()},
        {"Break/Level", after.LevelBreak != unitInv.BreakLevel()},
        {"Defense/Level", after.m_DefenseLevel != unitInv.DefenseLevel()},
    };
    for (const auto& [path, differs] : levels)
      if (engine::Text* t = SkillBoxTextAt(transform(), path)) t->color(differs ? kChangedLevel : kSameLevel);
  }
  // Comes last because it moves unitData away, which the comparison above still reads. The colors
  // survive it, since the level texts are rewritten without touching their color.
  SetUnit(std::move(unitData), nullptr);
}
