/*
 * Shows one battle unit in full, with its status, buffs, model and skills, and a weapon's
 * description in a second panel. For the unit, ShowUnitInfo drives the camera blur, Show switches
 * the Wrap part and holds a battle pause and an overlay registration while it is open, and Fill
 * writes the unit's values into the named parts. Fill only marks the layout as stale; LateUpdate
 * then measures the texts and stacks the skill sections. The weapon panel is filled by SetWeapon
 * and follows the pointer from Update while the player controls an action. Parts are found by
 * path, so the strings here must match the names in the HUD's template.
 */
#include "battle/hud/CBUI_FullUnitInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/actions/CB_Action.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/IBUI_UnitDetailViews.h"
#include "ui/views/CClassIcon.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardTextLookUp.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "core/text/NumberText.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Text.h"
#include "assets/loading/CSpriteAsset.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "data/CLocalizationManager.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/views/CB_CostView.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBUI_FullUnitInfo);
CLIENT_REGISTER_COMPONENT(CBUI_FullUnitInfo_BuffIcon);
CLIENT_REGISTER_COMPONENT(CBUI_FullUnitInfo_SkillItem);
CLIENT_REGISTER_COMPONENT(CBUI_FullWeaponInfo);

namespace {

// Adds the button component when the part has none, so a plain graphic in the template becomes
// pressable. The answer is null only when the part itself cannot be found or the component cannot
// be added.
CUI_UGUIButton* ButtonAt(const engine::Component* owner, const std::string& path) {
  engine::GameObject* part = CBUI_Utility::Part<engine::GameObject>(owner, path);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

// A missing part is skipped silently: a renamed text object leaves its label unchanged instead of
// failing.
void SetText(const engine::Component* owner, const std::string& path, const std::string& value) {
  if (engine::Text* text = CBUI_Utility::Part<engine::Text>(owner, path)) text->text(value);
}

// Rounded half to even at two decimals, in the general number form ("2.34", "3").
std::string MoveText(float distance) {
  // With the default rounding mode nearbyint sends ties to the even neighbour: 2.125 becomes 212.5
  // hundredths, then 212, and the text reads 2.12, not 2.13.
  const float hundredths = std::nearbyint(distance * 100.0f);
  return numbertext::Float(hundredths / 100.0f);
}

}  // namespace

// ---- buff slot

void CBUI_FullUnitInfo_BuffIcon::Start() {
  // Without this guard a second Start would subscribe again, and one press would open the tooltip
  // twice.
  if (m_wired) return;
  m_wired = true;
  if (CUI_UGUIButton* button = ButtonAt(this, "")) button->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CBUI_FullUnitInfo_BuffIcon::SetIcon(const CB_Buff::CIcon& icon) {
  // Slots are reused between units, so a buff without a sprite hides the image; otherwise the
  // previous buff's picture would stay in view.
  if (engine::Image* image = CBUI_Utility::Part<engine::Image>(this, "Icon")) {
    image->gameObject()->SetActive(icon.Icon != nullptr);
    if (icon.Icon) image->sprite(icon.Icon->Image);
  }
  // A duration counted in ticks and one counted in turns have separate labels. Both are switched
  // on each call, because the slot may last have shown the other kind. The global SetText is named
  // with its scope since the member of the same name hides it.
  const bool tick = icon.DurationType == CB_Buff::CIcon::EDurationType::Tick;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "TurnText"), !tick);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "TickText"), tick);
  ::SetText(this, tick ? "TickText" : "TurnText", icon.text);
}

// An absent title or description becomes an empty string, so a reused slot cannot keep the text of
// the buff it showed before. The strings wait here until OnPressed needs them.
void CBUI_FullUnitInfo_BuffIcon::SetText(const std::optional<std::string>& t, const std::optional<std::string>& d) {
  title = t.value_or("");
  desc = d.value_or("");
}

void CBUI_FullUnitInfo_BuffIcon::OnPressed() {
  CUI_TooltipHolder* holder = GetComponent<CUI_TooltipHolder>();
  if (!holder) holder = gameObject()->AddComponent<CUI_TooltipHolder>();
  holder->ShowTooltip(title, desc, CUI_TooltipHolder::ToolTipType::Normal);
}

// ---- skill row

CB_CostView* CBUI_FullUnitInfo_SkillItem::CostView() {
  // The dial is made on first use and then kept, so a row that is filled again reuses the same
  // one. Null means the row has no prefab or no parent for it, and the callers then leave the dial
  // out.
  if (CB_CostView* dial = _CostView.Get()) return dial;
  engine::GameObject* prefab = CostViewPerfab.Get();
  engine::Transform* parent = CostViewTrs.Get();
  if (!prefab || !parent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(prefab, parent);
  if (!made) return nullptr;
  // The local transform is reset so that the dial sits exactly on its parent, whatever placement
  // the prefab was saved with.
  made->transform()->localPosition(engine::Vector3(0, 0, 0));
  made->transform()->localEulerAngles(engine::Vector3(0, 0, 0));
  made->transform()->localScale(engine::Vector3(1, 1, 1));
  _CostView = engine::Ref<CB_CostView>(made->GetComponent<CB_CostView>());
  return _CostView.Get();
}

void CBUI_FullUnitInfo_SkillItem::SetActiveSkill(const std::shared_ptr<CB_UnitObject>& unit,
                                                 const std::shared_ptr<CB_Skill>& skill) {
  // The background tells sides apart before kinds: an enemy's row gets EnemyType for active and
  // passive skills alike, and only Player1's rows show which of the two it is.
  const bool ally = unit && unit->m_team == EB_Team::Player1;
  if (engine::Image* base = BaseType.Get()) base->sprite(ally ? ActiveSkillType : EnemyType);
  // A null skill or an unknown action id leaves ad null; the title and description are then
  // blanked and the cost becomes 0, so nothing from an earlier fill remains.
  std::shared_ptr<CB_ActionData> ad = skill ? CDatabase::Action().GetData(skill->Actionid) : nullptr;
  if (engine::Text* t = Title.Get()) t->text(ad ? ad->m_name() : std::string());
  if (engine::Text* t = Discription.Get()) t->text(ad ? ad->m_description() : std::string());
  if (CB_CostView* dial = CostView()) {
    std::shared_ptr<CB_Action> action = ad ? CB_Action::Get(ad) : nullptr;
    dial->SetNumber(action && unit ? action->SPCost(unit) : 0);
    // An action whose baked data says it is channelled gets the Delay colour; without baked data
    // the dial stays Normal.
    dial->SetType(ad && ad->m_bakedData && ad->m_bakedData->m_channel() ? CB_CostView::ColorType::Delay : CB_CostView::ColorType::Normal);
    dial->gameObject()->SetActive(true);
  }
  // SetPassiveSkill switches the dial and this text off, so both must be switched on again here
  // for a row that changes kind. With a charge of 2 and a full cooldown of 5 the text reads 2/5.
  if (engine::Text* t = Cooldown.Get()) {
    t->gameObject()->SetActive(true);
    t->text(skill ? std::to_string(skill->Charge()) + "/" + std::to_string(skill->FullCoolDown) : std::string());
  }
}

void CBUI_FullUnitInfo_SkillItem::SetPassiveSkill(const std::shared_ptr<CB_UnitObject>& unit, const std::string& name,
                                                  const std::string& description) {
  const bool ally = unit && unit->m_team == EB_Team::Player1;
  if (engine::Image* base = BaseType.Get()) base->sprite(ally ? PassiveSkillType : EnemyType);
  if (engine::Text* t = Title.Get()) t->text(name);
  if (engine::Text* t = Discription.Get()) t->text(description);
  if (CB_CostView* dial = CostView()) dial->gameObject()->SetActive(false);
  if (engine::Text* t = Cooldown.Get()) t->gameObject()->SetActive(false);
}

void CBUI_FullUnitInfo_SkillItem::UpdatePosition() {
  engine::Text* description = Discription.Get();
  auto* rt = description ? dynamic_cast<engine::RectTransform*>(description->transform()) : nullptr;
  if (!rt) return;
  // The offset depends on the description's current height, so this has to run after the text is
  // set and its rect has been resized. A height of 100 gives about -27.97 - 68 = -95.97.
  rt->anchoredPosition(engine::Vector2(0.0f, -0.27972028f * rt->rect().height - 68.0f));
}

float CBUI_FullUnitInfo_SkillItem::Height() const {
  auto rectOf = [](const engine::Component* c) {
    return c ? dynamic_cast<const engine::RectTransform*>(c->transform()) : nullptr;
  };
  const engine::RectTransform* base = rectOf(BaseType.Get());
  const engine::RectTransform* description = rectOf(Discription.Get());
  const float baseHeight = base ? base->rect().height : 0.0f;
  const float descHeight = description ? description->rect().height : 0.0f;
  const float hang = description ? std::fabs(description->anchoredPosition().y * 0.5f) : 0.0f;
  return baseHeight * 0.5f + descHeight * 0.25f + hang + 5.0f;
}

// ---- unit panel

const std::vector<std::string>& CBUI_FullUnitInfo::classNames() {
  // Every class with an icon of its own ("Any" names no class of a unit).
  static const std::vector<std::string> names = [] {
    // The list is built once, on the first call, and shared afterwards. Fill uses it to decide
    // whether the class shield is shown at all.
    std::vector<std::string> all = CClassIcon::ClassNames();
    all.erase(std::remove(all.begin(), all.end(), "Any"), all.end());
    return all;
  }();
  return names;
}

void CBUI_FullUnitInfo::Awake() {
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.FullUnitInfo = this;
}

void CBUI_FullUnitInfo::Start() {
  if (m_wired) return;
  m_wired = true;
  // Both buttons close through the manager, the same way Dismiss does, and not by calling Show on
  // this panel.
  for (const char* path : {"Wrap/ExitBtn", "Wrap/BgExitBtn"})
    if (CUI_UGUIButton* button = ButtonAt(this, path))
      button->OnPressed.Add([](IUI_Button*) {
        if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->ShowUnitInfo(false, nullptr);
      });
  // The panel may have been opened before Start ran; _show is already true then, and hiding here
  // would close it again and release its pause.
  if (!_show) Show(false, false);
}

void CBUI_FullUnitInfo::OnDestroy() {
  // A panel destroyed while open must give its pause back, or the battle would keep a token that
  // nobody can release. Zero means that no pause is held.
  if (pauseToken != 0)
    if (CB_Manager* battle = CB_Manager::Instance()) battle->Unpause(pauseToken);
  pauseToken = 0;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->UnregisterOverlayItem(this);
}

std::string CBUI_FullUnitInfo::Text(const std::string& part) const {
  // A missing part and an empty text both answer an empty string, so a caller cannot tell them
  // apart.
  engine::Text* text = CBUI_Utility::Part<engine::Text>(this, "Wrap/" + part);
  return text ? text->text() : std::string();
}

// The blur is handled here and not in Show, so the initial hide from Start leaves the camera
// alone. A null unit is allowed: closing passes one, and the contents then stay as they were last
// filled.
void CBUI_FullUnitInfo::ShowUnitInfo(bool show, const std::shared_ptr<CB_UnitObject>& unit) {
  _show = show;
  if (show) QvCameraPauseBlurManager::StartPauseCameraAndBlur(2, 0.5f, std::nullopt);
  else QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.1f);
  Show(show, true);
  if (unit) Fill(unit);
}

void CBUI_FullUnitInfo::Show(bool show, bool) {
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), show);
  // Showing and hiding both return the content to the top, so the next unit does not open at the
  // scroll position left by the last one. The horizontal position is kept.
  if (auto* content = dynamic_cast<engine::RectTransform*>(CBUI_Utility::Part<engine::Transform>(this, "Wrap/Content")))
    content->anchoredPosition(engine::Vector2{content->anchoredPosition().x, 0.0f});
  CB_Manager* battle = CB_Manager::Instance();
  CBUI_Manager* manager = CBUI_Manager::Instance();
  if (show) {
    if (battle) {
      // Opening again while open trades the old token for a new one: one token per open panel.
      if (pauseToken != 0) battle->Unpause(pauseToken);
      pauseToken = battle->Pause();
    }
    // Showing an open panel again, for another unit, must not register it twice as an overlay.
    if (manager && !manager->IsItemInManage(this)) manager->RegisterOverlayItem(this);
  } else {
    // The token is cleared after its release, so hiding twice, or hiding and then destroying,
    // gives the pause back only once.
    if (battle && pauseToken != 0) battle->Unpause(pauseToken);
    pauseToken = 0;
    if (manager) manager->UnregisterOverlayItem(this);
  }
}

bool CBUI_FullUnitInfo::Dismiss() {
  // Closing goes through the manager whenever there is one; the direct call is the fallback for a
  // panel running without it. Both paths end in the answer true.
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->ShowUnitInfo(false, nullptr);
  else ShowUnitInfo(false, nullptr);
  return true;
}

void CBUI_FullUnitInfo::SetColor(float origin, float now, engine::Text* text) const {
  if (!text) return;
  // A current value above the original gets BuffColor, one below it DebuffColor, and an equal one
  // NormalColor: 10 against 12 shows as a buff.
  text->color(origin < now ? BuffColor : origin > now ? DebuffColor : NormalColor);
}

// The unit as its model should look: its accessories and skins from its status, at the levels of
// its status, with the status as its parameters.
std::shared_ptr<CB_UnitData> CBUI_FullUnitInfo::ModelData(const CB_UnitObject& unit) {
  if (!unit.unitData) return nullptr;
  std::vector<std::string> ids;
  const std::shared_ptr<CSON> status = unit.m_status;
  if (status) {
    // Only object elements with a non-empty Id count as accessories; other entries are passed
    // over. The skin ids join the same list, since the lookup below takes one list for both.
    if (status->ContainsKey("Accessories"))
      for (const auto& e : status->GetArray("Accessories")->Elements())
        if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject())
          if (std::string id = e->RawObject()->GetString("Id", ""); !id.empty()) ids.push_back(id);
    for (const char* key : {"SkinId", "Skin2DId"})
      if (status->ContainsKey(key)) ids.push_back(status->GetString(key, ""));
  }
  // Without a status the level keeps its default values, and the record is still looked up.
  CUnitLevel level;
  if (status) level.FromCSON(*status);
  auto shared = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit.unitData->m_id, &ids, &level, false, false, false);
  if (!shared) return nullptr;
  // The record is the table's shared one: the model's copy takes the status as its parameters.
  auto data = std::make_shared<CB_UnitData>(*shared);
  // The status is cloned so that the model's parameters are independent of the live unit, whose
  // status can change during battle.
  if (status) data->m_param = status->Clone();
  return data;
}

void CBUI_FullUnitInfo::Fill(const std::shared_ptr<CB_UnitObject>& unit) {
  const bool ally = unit->m_team == EB_Team::Player1;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/FrameAlly"), ally);
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/FrameEnemy"), !ally);
  const std::shared_ptr<CB_UnitData>& data = unit->unitData;
  // A copy with default values stands in when the unit has no data, so the rest of the method can
  // read base without checking. Base holds the original figures that the current status is
  // coloured against.
  const CB_UnitData base = data ? *data : CB_UnitData();
  SetText(this, "Wrap/UnitName", base.m_name());
  {
    const std::string format = CLocalizationManager::GetString(std::vector<std::string>{"Battle", "Level"});
    const CompositeFormat::Value args[] = {CompositeFormat::Value(base.m_level.m_UnitLevel)};
    // If the localized format cannot be applied, the bare level number is shown instead.
    SetText(this, "Wrap/Level", CompositeFormat::TryFormat(format, args).value_or(std::to_string(base.m_level.m_UnitLevel)));
  }
  const std::string unitClass = base.DefaultClass();
  SetText(this, "Wrap/ClassShield/Class", unitClass);
  if (CClassIcon* icon = CBUI_Utility::Part<CClassIcon>(this, "Wrap/ClassShield/Icon")) {
    // The template names the icons by class; they are bound here.
    for (auto [ref, name] : {std::pair{&icon->Sword, "Sword"}, std::pair{&icon->Bow, "Bow"}, std::pair{&icon->Book, "Book"},
                             std::pair{&icon->Wand, "Wand"}, std::pair{&icon->Any, "Any"}})
      if (!*ref)
        if (engine::GameObject* go = CBUI_Utility::Part<engine::GameObject>(icon, name)) *ref = engine::Ref<engine::GameObject>(go);
    icon->SetClassIcon(unitClass);
  }
  // The shield is hidden for a class outside the icon list, Any included, even though its text and
  // icon were set above.
  const auto& names = classNames();
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/ClassShield"),
                          std::find(names.begin(), names.end(), unitClass) != names.end());

  FillBuffs(unit);

  const int32_t hpMax = unit->GetStatusInt("HpMax");
  const int32_t hp = unit->GetStatusInt("Hp");
  const int32_t str = unit->GetStatusInt("Str"), intel = unit->GetStatusInt("Int");
  const int32_t def = unit->GetStatusInt("Def"), res = unit->GetStatusInt("Res");
  const float move = unit->GetStatusGridUnit("MoveDistance").unit;
  const int32_t fire = unit->GetStatusInt("FirRes"), water = unit->GetStatusInt("WatRes");
  const int32_t toxic = unit->GetStatusInt("ToxRes"), electric = unit->GetStatusInt("EleRes");
  const int32_t speed = base.Speed();
  // The hit point figures are masked only when the unit's parameters hold a UI object with
  // ShowHpNumber set to false; a missing object or key shows them.
  bool showHp = true;
  if (data && data->m_param)
    if (auto ui = data->m_param->GetObject("UI")) showHp = ui->GetBoolean("ShowHpNumber", true);
  SetText(this, "Wrap/Content/Hp", showHp ? std::to_string(hp) + " / " + std::to_string(hpMax) : "????? / ?????");
  SetText(this, "Wrap/Content/Str", std::to_string(str));
  SetText(this, "Wrap/Content/Int", std::to_string(intel));
  SetText(this, "Wrap/Content/Def", std::to_string(def));
  SetText(this, "Wrap/Content/Res", std::to_string(res));
  SetText(this, "Wrap/Content/Spd", std::to_string(speed));
  SetText(this, "Wrap/Content/Mov", MoveText(move));
  // Resistances are kept in hundredths; the panel shows whole points, rounded down.
  auto points = [](int32_t raw) { return std::to_string(static_cast<int32_t>(std::floor(raw / 100.0))); };
  // Flooring matters for negative values: 250 shows as 2, while -150 shows as -2, where an integer
  // division would give -1.
  SetText(this, "Wrap/Content/FireResistance", points(fire));
  SetText(this, "Wrap/Content/WaterResistance", points(water));
  SetText(this, "Wrap/Content/ToxicResistance", points(toxic));
  SetText(this, "Wrap/Content/EletricalResistance", points(electric));
  auto color = [this](const char* part, float origin, float now) {
    SetColor(origin, now, CBUI_Utility::Part<engine::Text>(this, std::string("Wrap/Content/") + part));
  };
  // The hit point colour compares the maximum, not what is left: a unit at 12 of 40 with a base
  // maximum of 40 keeps the normal colour.
  color("Hp", static_cast<float>(base.m_hpMax), static_cast<float>(hpMax));
  color("Str", static_cast<float>(base.m_physicalAttackPower), static_cast<float>(str));
  color("Int", static_cast<float>(base.m_magicalAttackPower), static_cast<float>(intel));
  color("Def", static_cast<float>(base.m_physicalDefence), static_cast<float>(def));
  color("Res", static_cast<float>(base.m_magicalDefence), static_cast<float>(res));
  color("Mov", base.m_moveDistance, move);
  color("Spd", static_cast<float>(speed), static_cast<float>(speed));
  // The resistances are compared as raw hundredths, so the colour can change while the text does
  // not: a base of 250 against a current 260 still reads 2, in BuffColor.
  color("FireResistance", static_cast<float>(base.m_fireResistance), static_cast<float>(fire));
  color("WaterResistance", static_cast<float>(base.m_waterResistance), static_cast<float>(water));
  color("ToxicResistance", static_cast<float>(base.m_toxicResistance), static_cast<float>(toxic));
  color("EletricalResistance", static_cast<float>(base.m_electricResistance), static_cast<float>(electric));

  // The model and the skills come from the unit detail's views, when the program holds them.
  IBUI_UnitDetailViews* views = IBUI_UnitDetailViews::Current();
  if (views && data) {
    // ModelData answers null when the unit's record cannot be built; the viewer is then left as it
    // was.
    if (auto model = ModelData(*unit)) {
      engine::GameObject* viewer = CBUI_Utility::Part<engine::GameObject>(this, "Wrap/Model");
      engine::IEnumerator show = views->ShowModel(viewer, std::move(model));
      if (show) CB_Coroutine::StartNewCoroutine(std::move(show));
    }
  }
  IBUI_UnitDetailViews::Skills skills;
  if (views) skills = views->FillSkills(CBUI_Utility::Part<engine::GameObject>(this, "Wrap/Content/SkillBox"), data, unit);
  // Only the first skill whose action belongs to the SKILL category supplies the counter, hence
  // the break. Null entries and actions of other categories are skipped.
  if (skills.active && skills.activeSkillCD)
    for (const auto& skill : unit->m_skill) {
      if (!skill) continue;
      auto ad = CDatabase::Action().GetData(skill->Actionid);
      if (!ad || ad->m_category != EActionCategory::SKILL) continue;
      skills.activeSkillCD->text(std::to_string(skill->Charge()) + " / " + std::to_string(skill->FullCoolDown));
      break;
    }
  for (auto [name, set] : {std::pair{"Active", skills.active}, std::pair{"Passive", skills.passive},
                           std::pair{"Property", skills.property}, std::pair{"Break", skills.breakSkill},
                           std::pair{"Defense", skills.defense}})
    CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, std::string("Wrap/Content/SkillBox/") + name), set);
  // The layout waits for LateUpdate, so the texts and the shown sections are all in place when
  // they are measured, and several fills in one frame cost one pass.
  repaintLayout = true;
}

// The anchored y is negative for a text hanging below the section's top, so subtracting it adds
// the gap. A text 100 high at scale 0.5, placed at -20, in a section of scale 1 with a spacing of
// 10 gives (50 + 20) * 1 + 10 = 80.
float CBUI_FullUnitInfo::SectionHeight(float textHeight, float textScaleY, float textAnchoredY, float sectionScaleY,
                                        float spacing) {
  return (textHeight * textScaleY - textAnchoredY) * sectionScaleY + spacing;
}

void CBUI_FullUnitInfo::LateUpdate() {
  if (!repaintLayout) return;
  repaintLayout = false;
  RepaintLayout();
}

namespace {

// Null goes in and out unharmed, and a transform that is no RectTransform also answers null, so
// callers test the result once.
engine::RectTransform* FullUnitInfoRect(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }

// The description under a section (or a property box) grows to its text; the section's height
// follows it. Answers the height, or nothing for a section without a description.
std::optional<float> FitFullUnitInfoSection(engine::RectTransform* section, float spacing) {
  engine::Transform* found = section ? section->Find("Desc") : nullptr;
  engine::RectTransform* desc = FullUnitInfoRect(found);
  if (!desc) return std::nullopt;
  // The description is resized before its rect is read below; the other way round, the section
  // would get the height of the previous text.
  if (engine::Text* text = desc->gameObject()->GetComponent<engine::Text>())
    desc->sizeDelta(engine::Vector2(desc->sizeDelta().x, std::max(text->preferredHeight(), 0.0f)));
  const float height = CBUI_FullUnitInfo::SectionHeight(desc->rect().height, desc->localScale().y, desc->anchoredPosition().y,
                                                         section->localScale().y, spacing);
  section->sizeDelta(engine::Vector2(section->sizeDelta().x, height));
  return height;
}

// Stacks the shown children from the top, each by its height; answers the total.
float StackFullUnitInfoChildren(engine::Transform* parent) {
  // Hidden children are skipped and take no room. Shown children 80 high at scale 1 and 60 high at
  // scale 0.5 land at 0 and -80, for a total of 110.
  float y = 0.0f;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::RectTransform* child = FullUnitInfoRect(parent->GetChild(i));
    if (!child || !child->gameObject()->activeSelf()) continue;
    child->anchoredPosition(engine::Vector2(child->anchoredPosition().x, -y));
    y += child->rect().height * child->localScale().y;
  }
  return y;
}

}  // namespace

// Works from the inside out: descriptions set the section heights, property boxes set the height
// of their section, and only then are the sections stacked. Stacking earlier would use old heights
// and make sections overlap or leave gaps.
void CBUI_FullUnitInfo::RepaintLayout() {
  engine::Transform* box = CBUI_Utility::Part<engine::Transform>(this, "Wrap/Content/SkillBox");
  if (!box) return;
  auto section = [box](const char* name) { return FullUnitInfoRect(box->Find(name)); };
  FitFullUnitInfoSection(section("Passive"), SkillBoxSpacing);
  // The property section holds one box per property, each as tall as its own description.
  if (engine::RectTransform* property = section("Property")) {
    for (int32_t i = 0; i < property->childCount(); ++i)
      FitFullUnitInfoSection(FullUnitInfoRect(property->GetChild(i)), SkillBoxSpacing);
    const float boxes = StackFullUnitInfoChildren(property);
    property->sizeDelta(engine::Vector2(property->sizeDelta().x, boxes));
  }
  FitFullUnitInfoSection(section("Break"), SkillBoxSpacing);
  FitFullUnitInfoSection(section("Defense"), SkillBoxSpacing);
  // A section the unit has not gives its room to the ones below.
  const float total = StackFullUnitInfoChildren(box);
  if (engine::RectTransform* boxRect = FullUnitInfoRect(box)) boxRect->sizeDelta(engine::Vector2(boxRect->sizeDelta().x, total));
}

void CBUI_FullUnitInfo::FillBuffs(const std::shared_ptr<CB_UnitObject>& unit) {
  engine::Transform* first = CBUI_Utility::Part<engine::Transform>(this, "Wrap/Content/Buffs/Buff0");
  if (!first) return;
  engine::Transform* parent = first->parent();
  // Buff0 must be the first child of its parent. Its position is the origin of the row, and the
  // loop at the end writes positions by child index; at any other index the whole row would shift
  // on each fill.
  const engine::Vector3 origin = first->localPosition();
  int32_t k = 0;
  for (const auto& record : unit->m_buff) {
    if (!record || !record->m_buff()) continue;
    auto icon = record->m_buff()->GetIcon();
    if (!icon) continue;
    // Every buff with an icon takes a slot of its own; slot 0 is the look of the others.
    engine::Transform* slot = k < parent->childCount() ? parent->GetChild(k) : nullptr;
    // A slot is cloned only when the row has run out of children, so the row grows to the largest
    // number of icons seen and is reused after that.
    if (!slot) {
      engine::GameObject* made = engine::Object::Instantiate(first->gameObject(), parent);
      made->transform()->localScale(engine::Vector3::one());
      slot = made->transform();
    }
    auto* view = slot->gameObject()->GetComponent<CBUI_FullUnitInfo_BuffIcon>();
    if (!view) view = slot->gameObject()->AddComponent<CBUI_FullUnitInfo_BuffIcon>();
    view->SetIcon(*icon);
    view->SetText(record->m_buff()->GetTitleText(), record->m_buff()->GetDescText());
    ++k;
  }
  // Surplus slots are switched off and kept for later. With two icons in a row of five, children 0
  // and 1 are shown; with none, Buff0 is hidden too.
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* slot = parent->GetChild(i);
    slot->localPosition(engine::Vector3{origin.x + BUFF_PITCH * static_cast<float>(i), origin.y, origin.z});
    slot->gameObject()->SetActive(i < k);
  }
}

int32_t CBUI_FullUnitInfo::ShownBuffSlots() const {
  engine::Transform* first = CBUI_Utility::Part<engine::Transform>(this, "Wrap/Content/Buffs");
  int32_t shown = 0;
  // Each slot's own active flag is counted, so hiding the panel around the slots does not change
  // the answer.
  if (first)
    for (int32_t i = 0; i < first->childCount(); ++i) shown += first->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
  return shown;
}

// ---- weapon panel

void CBUI_FullWeaponInfo::Awake() {
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.FullWeaponInfo = this;
}

void CBUI_FullWeaponInfo::Start() {
  if (m_started) return;
  m_started = true;
  // SetWeapon may have opened the panel before Start; it must not be hidden again then.
  if (!showed) CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), false);
}

void CBUI_FullWeaponInfo::SetWeapon(bool show, const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality) {
  showed = show;
  CBUI_Utility::SetActive(CBUI_Utility::Part<engine::GameObject>(this, "Wrap"), show);
  if (!show) return;
  engine::Transform* description = CBUI_Utility::Part<engine::Transform>(this, "Wrap/Description");
  // Each opening begins at the bottom position; PlaceFor moves the description to a side later,
  // once the player is controlling an action.
  if (engine::Transform* bottom = CBUI_Utility::Part<engine::Transform>(this, "Wrap/ButtomPos"); description && bottom)
    description->position(bottom->position());
  // Showing without action data opens the panel with whatever description it already had.
  if (!ad) return;
  if (auto* view = CBUI_Utility::Part<CWeaponDescription>(this, "Wrap/Description")) view->SetWeapon(ad, quality);
  SetText(this, "Wrap/Description/Name", ad->m_name());
}

void CBUI_FullWeaponInfo::ShowWeaponDescriptionTooltips(bool show) {
  auto* lookUp = CBUI_Utility::Part<CBUI_CardTextLookUp>(this, "Wrap/Description");
  if (!lookUp) return;
  if (!show) {
    // A wait still running has to be stopped as well; otherwise the tooltips would appear up to
    // 0.4 seconds after they were hidden.
    if (m_tooltipTask) StopCoroutine(m_tooltipTask);
    m_tooltipTask = {};
    lookUp->HideAllTooltips();
    return;
  }
  // Asking again during the wait does not restart it, so repeated calls cannot keep pushing the
  // tooltips back.
  if (!m_tooltipTask || m_tooltipTask.IsDone()) m_tooltipTask = StartCoroutine(TooltipsAfter());
}

engine::IEnumerator CBUI_FullWeaponInfo::TooltipsAfter() {
  co_yield engine::WaitForSeconds(0.4f);
  // The part is looked up again after the wait, as it may have changed in the meantime.
  if (auto* lookUp = CBUI_Utility::Part<CBUI_CardTextLookUp>(this, "Wrap/Description")) lookUp->ShowAllTooltips();
  m_tooltipTask = {};
}

bool CBUI_FullWeaponInfo::PlaceFor(float pointerX, float screenWidth) {
  // The description goes to the side away from the pointer, with a dead band around the middle
  // where the last side is kept, so it does not flicker. At a width of 1920 the middle is 960 and
  // the band is 134.4 each way: beyond 1094.4 it goes left, below 825.6 right.
  const float half = std::floor(screenWidth / 2.0f);
  if (pointerX > half + 0.07f * screenWidth) lastLeft = true;
  else if (pointerX < half - 0.07f * screenWidth) lastLeft = false;
  engine::Transform* description = CBUI_Utility::Part<engine::Transform>(this, "Wrap/Description");
  engine::Transform* place = CBUI_Utility::Part<engine::Transform>(this, lastLeft ? "Wrap/LeftPos" : "Wrap/RightPos");
  if (description && place) description->localPosition(place->localPosition());
  return lastLeft;
}

void CBUI_FullWeaponInfo::Update() {
  if (!showed) return;
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // Outside of player control the panel stays where it is and keeps its tooltips.
  if (!selection || !selection->IsPlayerControlling()) return;
  WhileControlling(engine::InputSystem::mouse().position().x, static_cast<float>(engine::Screen::width()));
}

void CBUI_FullWeaponInfo::WhileControlling(float pointerX, float screenWidth) {
  // With the setting off, this also clears showed, so Update stops at its first check from the
  // next frame on, until SetWeapon shows the panel again.
  if (!CPlayerSetting_GameSetting::ShowWeaponInfoInControl()) SetWeapon(false, nullptr, EWeaponQuality::NORMAL);
  // This runs on each controlled frame, so a tooltip wait begun before the control started is
  // cancelled as well.
  ShowWeaponDescriptionTooltips(false);
  PlaceFor(pointerX, screenWidth);
}
