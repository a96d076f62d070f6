/*
 * Fills a carousel card for one unit: its picture, 3D model, own weapon, skill texts and blueprint
 * progress. Setup stores the data, and InnerSetup does the work at once if the card is active in
 * the hierarchy, otherwise when OnEnable runs. InnerSetup starts the picture load and both model
 * set-ups, each with a handle kept so that a refill or OnDestroy can stop it. It leaves both
 * models hidden; Show3D later shows one of them, chosen by the list's WeaponInfo. In all this
 * _data is what was asked for and unitId is what the card was last filled with.
 */
#include "lobby/lottery/CL_LotteryListItemChar.h"

#include <algorithm>

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/UnitBuffTexts.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "lobby/lottery/CL_LotteryList.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CWeaponDescription.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryListItemChar);

void CL_LotteryListItemChar::Awake() { Bind(); }

void CL_LotteryListItemChar::Bind() {
  // Awake, Start, Setup and ShowInfo all call this, and the flag lets only the first call search
  // the children.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(FullImage, root, "FullImage");
  TemplateViews::Bind(Weapon3D, root, "Weapon3D");
  TemplateViews::Bind(Unit3DController, root, "Unit3D/Model");
  TemplateViews::Bind(stage, root, "Unit3D/Stage");
  TemplateViews::BindObject(Unit3DWrap, root, "Unit3D");
  TemplateViews::Bind(CharUnitFullImage, root, "CharUnitFullImage");
  TemplateViews::Bind(UnitWarp, root, "UnitWarp");
  TemplateViews::Bind(WeaponWarp, root, "WeaponWarp");
  TemplateViews::Bind(fragmentBar, root, "WeaponInfo/Fragment/Fill");
  TemplateViews::Bind(fragmentLabel, root, "WeaponInfo/Fragment/Label");
  TemplateViews::Bind(WeaponDescription, root, "WeaponInfo/Weapon");
  TemplateViews::Bind(ActiveSkillName, root, "Info/ActiveSkillName");
  TemplateViews::Bind(ActiveSkillDesc, root, "Info/ActiveSkillDesc");
  TemplateViews::Bind(ActiveSkillCD, root, "Info/ActiveSkillCD");
  TemplateViews::Bind(ActiveSkillCost, root, "Info/ActiveSkillCost");
  TemplateViews::BindObject(CostViewPrefab, root, "CostViewPrefab");
  TemplateViews::Bind(CostViewTrs, root, "Info/CostViewTrs");
  // Kept inactive as a template: ActiveSkillCostView copies it and has to switch the copy on
  // itself.
  if (engine::GameObject* prefab = CostViewPrefab.Get()) prefab->SetActive(false);
  TemplateViews::Bind(PassiveSkillName, root, "Info/PassiveSkillName");
  TemplateViews::Bind(PassiveSkillDesc, root, "Info/PassiveSkillDesc");
  TemplateViews::Bind(PropertyName, root, "Info/PropertyName");
  TemplateViews::Bind(PropertyDesc, root, "Info/PropertyDesc");
  TemplateViews::Bind(BreakName, root, "Info/BreakName");
  TemplateViews::Bind(BreakDesc, root, "Info/BreakDesc");
  TemplateViews::Bind(DefenseName, root, "Info/DefenseName");
  TemplateViews::Bind(DefenseDesc, root, "Info/DefenseDesc");
  if (!MaxBreakInfoBtn) MaxBreakInfoBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "MaxBreakInfoBtn"));
  if (!NoBreakInfoBtn) NoBreakInfoBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "NoBreakInfoBtn"));
}

void CL_LotteryListItemChar::Start() {
  Bind();
  // The listeners hold a Ref instead of the bare pointer, so a press that comes after the card is
  // gone does nothing.
  engine::Ref<CL_LotteryListItemChar> self(this);
  if (IUI_Button* b = MaxBreakInfoBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (CL_LotteryListItemChar* card = self.Get()) card->OpenDetail(true);
    });
  if (IUI_Button* b = NoBreakInfoBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (CL_LotteryListItemChar* card = self.Get()) card->OpenDetail(false);
    });
}

// Builds the level handed to the detail page; maxBreak changes only the fifth value, 10 against 0.
// When the unit table is loaded and has the row, the unit level becomes entry 5 of MAX_LEVEL and
// the extra stars fill the gap up to five: a default star of 3 gives 5 - 3 = 2. Otherwise the
// constructor's values stand.
CUnitLevel CL_LotteryListItemChar::DetailLevel(const std::string& unitId, bool maxBreak) {
  CUnitLevel level(100, 5, 5, 5, maxBreak ? 10 : 0, 0, 1, 5);
  if (CDatabase::Unit().IsLoaded())
    if (auto row = CDatabase::Unit().GetData(unitId)) {
      level.m_UnitLevel = CPlayerInfo::CUnitInventory::Unit::MAX_LEVEL[5];
      level.m_ExtraStarLevel = 5 - row->DefualtStar();
    }
  return level;
}

CB_CostView* CL_LotteryListItemChar::ActiveSkillCostView() {
  // The dial is made on first need and reused by later refills. The result is null when the prefab
  // or its parent is missing, so callers have to check it.
  if (CB_CostView* dial = _CostView.Get()) return dial;
  engine::GameObject* prefab = CostViewPrefab.Get();
  engine::Transform* parent = CostViewTrs.Get();
  if (!prefab || !parent) return nullptr;
  engine::GameObject* made = engine::Object::Instantiate(prefab, parent);
  // Resetting the local transform seats the copy on CostViewTrs whatever placement the prefab
  // carries.
  made->transform()->localPosition(engine::Vector3(0, 0, 0));
  made->transform()->localScale(engine::Vector3(1, 1, 1));
  made->transform()->localEulerAngles(engine::Vector3(0, 0, 0));
  made->SetActive(true);
  _CostView = engine::Ref<CB_CostView>(made->GetComponent<CB_CostView>());
  // The card's canvas draws it.
  if (CB_CostView* dial = _CostView.Get()) dial->UseSelfCanvase(false);
  return _CostView.Get();
}

void CL_LotteryListItemChar::ShowInfo(bool weapon, bool animated) {
  Bind();
  // The panels get opposite values, so one is told to show whenever the other is told to hide. The
  // 3D models are not touched here; Show3D switches them.
  if (CUI_Transition* t = UnitWarp.Get()) t->Show(!weapon, animated);
  if (CUI_Transition* t = WeaponWarp.Get()) t->Show(weapon, animated);
}

void CL_LotteryListItemChar::Show3D(bool show) {
  // A card without a list counts as showing the unit. With show true at most one of the two models
  // is switched on, and with show false both go off.
  const bool weapon = LotteryList && LotteryList->WeaponInfo();
  if (engine::Transform* t = Weapon3D.Get()) t->gameObject()->SetActive(show && weapon);
  // The unit's model stands on its stage under unit information, for the current card only.
  if (engine::GameObject* wrap = Unit3DWrap.Get()) wrap->SetActive(show && !weapon && !unitId.empty());
  // The piece count is read again at each show, since the inventory may have changed after
  // InnerSetup.
  if (show) UpdateWeaponFragment();
}

void CL_LotteryListItemChar::OpenDetail(bool maxBreak) {
  if (unitId.empty()) return;
  if (CL_LotteryList* list = LotteryList.Get(); list && list->BeforeUnitDetail) list->BeforeUnitDetail();
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner(unitId, DetailLevel(unitId, maxBreak));
}

void CL_LotteryListItemChar::Setup(LotteryListItemCharData data) {
  Bind();
  _data = std::move(data);
  // An inactive card only keeps the data for OnEnable. When Setup runs several times before that,
  // just the last unit is loaded.
  if (gameObject()->activeInHierarchy()) InnerSetup();
}

void CL_LotteryListItemChar::OnEnable() {
  // An empty id means there is nothing to fill yet. Enabling a card that is already filled ends at
  // InnerSetup's same-unit test, so nothing is loaded twice.
  if (!_data.unitId.empty()) InnerSetup();
}

namespace {
void Put(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}
}  // namespace

void CL_LotteryListItemChar::InnerSetup() {
  if (_data.unitId == unitId) return;  // the same unit: nothing to reload
  unitId = _data.unitId;
  // The picture, texts and weapon come from the unit at this fixed level, while the 3D viewer
  // further down is given the unit without a level.
  const CUnitLevel maxLevel(100, 5, 5, 5, 10, 0, 1, 5);
  auto unit = CDatabase::Unit().GetUnitDataWithLevel(unitId, &maxLevel, true);
  for (auto* image : {FullImage.Get(), CharUnitFullImage.Get()})
    if (image) {
      image->sprite(nullptr);
      image->color(engine::Color(0, 0, 0, 0));
    }
  // The former load has to stop before a new one starts: its callback does not compare unit ids,
  // so a late arrival would put the former unit's picture on this card.
  if (fullImageLoader) fullImageLoader->Stop();
  fullImageLoader.reset();
  if (!unit) {
    CLog::Error("unitData is null for unitId: " + unitId + ", maxLv: 100", "Lottery");
    return;
  }
  auto asset = unit->UnitAsset();
  if (!asset) {
    CLog::Error("unitData.UnitAsset is null for unitId: " + unitId + ", maxLv: 100", "Lottery");
    return;
  }
  engine::Ref<CL_LotteryListItemChar> self(this);
  fullImageLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(
      asset->FullImageAssetId, [self](std::shared_ptr<CSpriteAsset> sprite) {
        CL_LotteryListItemChar* card = self.Get();
        if (!card || !sprite || !sprite->Image || !card->FullImage) return;
        // A picture with its own placement for the carousel uses that one; any other falls back to
        // its unit detail placement.
        const bool lottery = std::any_of(sprite->Points.begin(), sprite->Points.end(), [](const CSpriteAsset::PointTransform& p) {
          return p.Key == CSpriteAsset::LOTTERY_LIST_TRANSFORM;
        });
        const CSpriteAsset::PointTransform point =
            sprite->GetPointTransform(lottery ? CSpriteAsset::LOTTERY_LIST_TRANSFORM : CSpriteAsset::UNIT_DETAIL_TRANSFORM);
        // Both images get the same sprite and local placement. Only the tint set afterwards
        // differs: white for the first, and 0.5 grey, half as bright, for the second.
        for (engine::Image* image : {card->FullImage.Get(), card->CharUnitFullImage.Get()}) {
          if (!image) continue;
          image->sprite(sprite->Image);
          image->transform()->localPosition(point.Position);
          image->transform()->localScale(point.Scale);
          image->transform()->localEulerAngles(point.Rotation);
        }
        card->FullImage->color(engine::Color::white());
        if (engine::Image* dim = card->CharUnitFullImage.Get()) dim->color(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
      });
  fullImageLoader->Load();

  // The viewer is hidden while it loads the new unit; the carousel shows it on the current card.
  if (engine::GameObject* wrap = Unit3DWrap.Get()) wrap->SetActive(false);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    // The set-up runs on the lobby manager and not on the card, so it is stopped through that
    // manager, here and in OnDestroy. Without this stop, two set-ups could work on the same viewer
    // after a quick refill.
    if (_setup3DCoroutine) lobby->StopCoroutine(_setup3DCoroutine);
    _setup3DCoroutine = engine::Coroutine();
    if (CL_UnitDetail_3DController* viewer = Unit3DController.Get()) {
      auto setUp = viewer->SetUp(CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr, false), nullptr);
      _setup3DCoroutine = lobby->StartCoroutine(std::move(setUp));
    }
  }
  if (CL_Unit3DStageController* s = stage.Get()) {
    s->SetVisualForUnit(unit->m_rarity, unit->DefaultClass());
  }
  FillSkills(*unit);

  // The id is empty when the unit has no parameters or no SelfWeapon entry. A null result skips
  // the weapon model, its description and the piece count below.
  _weaponActionData = CDatabase::Action().GetData(unit->m_param ? unit->m_param->GetString("SelfWeapon", "") : std::string());
  // The pieces toward the weapon: the unit row's own blueprint item, else the weapon's.
  auto row = CDatabase::Unit().GetData(unitId);
  // Has to be set before UpdateWeaponFragment runs below, which does nothing while this is empty.
  blueprintId_ = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  if (_weaponActionData) {
    // The unit's own weapon turns behind its panel, hidden until the weapon is what is shown.
    if (engine::Transform* t = Weapon3D.Get()) t->gameObject()->SetActive(false);
    // Stage() also makes sure that showcase_ exists and belongs to this card, so this line must
    // come before Restart is given showcase_.
    Stage().rotateSpeed = RotateSpeed;
    LotteryWeaponStage::Restart(_setup3DWeaponCoroutine, showcase_, Weapon3D, _weaponActionData->RowId(), Scale);
    if (CWeaponDescription* d = WeaponDescription.Get()) d->SetWeapon(_weaponActionData, EWeaponQuality::PREFECT);
    UpdateWeaponFragment();
  } else {
    CLog::Error("weaponActionData is null!", "Lottery");
  }
}

void CL_LotteryListItemChar::FillSkills(const CB_UnitData& unit) {
  // Active skill: the first skill's action, or the action it names as its earlier form.
  std::shared_ptr<CB_ActionData> action;
  std::string actionId;
  int32_t coolDown = 0;
  if (unit.m_param && unit.m_param->ContainsKey("Skill"))
    for (const auto& e : unit.m_param->GetArray("Skill")->Elements()) {
      // Elements that are not objects are passed over, and the break at the end of the body stops
      // the loop after the first real skill.
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT || !e->RawObject()) continue;
      const CSON& skill = *e->RawObject();
      actionId = skill.GetString("ActionId", "");
      // A negative cooldown counts as 0, so -3 is shown as "0".
      coolDown = std::max(skill.GetInt("CoolDown", 0), 0);
      action = CDatabase::Action().GetData(actionId);
      // The earlier form supplies the name, description and cost, but the cooldown stays that of
      // the skill entry itself. If the earlier id is not found, the skill's own action is kept.
      const std::string previous = skill.GetString("PreviousId", "");
      if (!previous.empty())
        if (auto earlier = CDatabase::Action().GetData(previous)) action = earlier;
      break;
    }
  // Three cases follow: no action id means the unit has no active skill, an id with an action
  // fills the texts and the dial, and an id without one is logged.
  if (actionId.empty()) {
    Put(ActiveSkillName, CLocalizationManager::GetString("UnitDetail.NoActiveSkill"));
    Put(ActiveSkillDesc, "");
    Put(ActiveSkillCD, "/");
    Put(ActiveSkillCost, "");
    // Reads the Ref directly, because ActiveSkillCostView would create a dial just to hide it.
    if (CB_CostView* dial = _CostView.Get()) dial->gameObject()->SetActive(false);
  } else if (action) {
    Put(ActiveSkillName, action->m_name());
    Put(ActiveSkillDesc, action->m_description());
    Put(ActiveSkillCost, std::to_string(action->m_SP));
    Put(ActiveSkillCD, std::to_string(coolDown));
    if (CB_CostView* dial = ActiveSkillCostView()) {
      // The dial may still be off from a former unit that had no active skill.
      dial->gameObject()->SetActive(true);
      dial->SetActiveMode(true);
      dial->SetNumber(action->m_SP);
      // Only an action whose baked data marks it as channelled gets the Delay colour; missing
      // baked data counts as Normal.
      dial->SetType(action->m_bakedData && action->m_bakedData->m_channel() ? CB_CostView::ColorType::Delay : CB_CostView::ColorType::Normal);
    }
  } else {
    CLog::Error("Skill not exist: " + unitId + " " + actionId, "Lottery");
  }

  // Passive, property, break and defence: the first unit-property entry carrying the slot's key.
  if (!unit.m_param || !unit.m_param->ContainsKey("Buff")) return;
  const auto entries = unitbuffs::Entries(unit);
  // One name and description pair on the card: key is the entry field that claims the pair, name
  // and desc point at the card's own text members, and none is the localization key shown when no
  // entry matches.
  struct Slot {
    const char* key;
    engine::Ref<engine::Text>* name;
    engine::Ref<engine::Text>* desc;
    const char* none;
    bool isBreak;
  };
  const Slot slots[] = {{"Passive1Level", &PassiveSkillName, &PassiveSkillDesc, "UnitDetail.NoPassiveSkill", false},
                        {"Passive2Level", &PropertyName, &PropertyDesc, "UnitDetail.NoProperty", false},
                        {"BreakLevel", &BreakName, &BreakDesc, "UnitDetail.NoBreak", true},
                        {"DefenseLevel", &DefenseName, &DefenseDesc, "UnitDetail.NoDefense", false}};
  for (const Slot& slot : slots) {
    bool found = false;
    for (const auto& [desc, entry] : entries) {
      if (desc.Category != CBuffDescData::CategoryType::UNIT_PROPERTY || !entry || !entry->ContainsKey(slot.key)) continue;
      // A break entry must carry BreakLevel alone among the four keys. One with both BreakLevel
      // and Passive1Level can fill the passive pair but not the break pair.
      if (slot.isBreak && (entry->ContainsKey("Passive1Level") || entry->ContainsKey("Passive2Level") ||
                           entry->ContainsKey("DefenseLevel")))
        continue;
      std::string id = desc.BuffDescId.value_or("");
      // As with the active skill, an earlier form replaces the entry's own id; break entries keep
      // theirs.
      if (!slot.isBreak && entry->ContainsKey("PreviousId")) id = entry->GetString("PreviousId", id);
      std::string text = unitbuffs::Text(id, "Desc");
      // Each line-break character becomes one space, so the break text runs on as a single
      // paragraph and "\r\n" leaves two spaces.
      if (slot.isBreak) std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      Put(*slot.name, unitbuffs::Text(id, "Name"));
      Put(*slot.desc, text);
      found = true;
      break;
    }
    // Writing the fallback also clears what a former unit left in this pair.
    if (!found) {
      Put(*slot.name, CLocalizationManager::GetString(slot.none));
      Put(*slot.desc, "");
    }
  }
}

std::pair<float, std::string> CL_LotteryListItemChar::FragmentProgress(int32_t q) {
  return {std::clamp(static_cast<float>(q) / 100.0f, 0.0f, 1.0f), std::to_string(q) + "/100"};
}

void CL_LotteryListItemChar::UpdateWeaponFragment() {
  if (!_weaponActionData || blueprintId_.empty()) return;
  const std::string& blueprint = blueprintId_;
  // The manager's existence is tested before its player info is asked for. Without a manager,
  // player info or inventory the count is 0, which gives an empty bar and "0/100".
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const int32_t q = info && info->Inventory()
                        ? info->Inventory()->ItemCount(blueprint, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR)
                        : 0;
  const auto [fill, label] = FragmentProgress(q);
  // The right anchor moves to that fraction of the parent's width, 0.4 for 40 pieces, and the y of
  // 1 keeps the upper anchor at the parent's top.
  if (engine::RectTransform* bar = fragmentBar.Get()) bar->anchorMax(engine::Vector2{fill, 1.0f});
  Put(fragmentLabel, label);
}

// Stage() creates a showcase when there is none, so this may run before any unit has been set up.
void CL_LotteryListItemChar::LateUpdate() { CL_WeaponInventoryPage::TurnWeaponModel(Stage()); }

void CL_LotteryListItemChar::OnDisable() {
  // Enabling the card again does not bring the model back; Show3D has to be called for that.
  if (engine::GameObject* wrap = Unit3DWrap.Get()) wrap->SetActive(false);
}

void CL_LotteryListItemChar::OnDestroy() {
  // Neither model set-up nor the picture load may outlive the card. The lobby manager can already
  // be gone by now, so it is checked before use.
  LotteryWeaponStage::Stop(_setup3DWeaponCoroutine);
  if (CLobbyManager* lobby = CLobbyManager::Instance(); lobby && _setup3DCoroutine) lobby->StopCoroutine(_setup3DCoroutine);
  _setup3DCoroutine = engine::Coroutine();
  if (fullImageLoader) fullImageLoader->Stop();
  fullImageLoader.reset();
}

LotteryWeaponStage::Showcase& CL_LotteryListItemChar::Stage() {
  // The owner test means a showcase that came with another card's pointer is replaced, not shared,
  // so each card turns its own weapon.
  if (!showcase_ || showcaseOwner_ != this) {
    showcase_ = std::make_shared<LotteryWeaponStage::Showcase>();
    showcaseOwner_ = this;
  }
  return *showcase_;
}
