#include "lobby/team/CTeamSelectPage_UnitItem.h"

#include <algorithm>

#include "battle/core/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CMath.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "services/CLocalizationManager.h"
#include "data/CActionReader.h"
#include "ui/views/CStaminaBar.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_UnitItem);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}
std::string Loc(const char* id) { return CLocalizationManager::GetString(std::string_view(id)); }

}  // namespace

void CTeamSelectPage_UnitItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(unitPart, root, "UnitPart");
  TemplateViews::BindObject(weaponPart, root, "WeaponPart");
  TemplateViews::BindObject(noUnitGO, root, "WeaponPart/NoUnit");
  TemplateViews::BindObject(Friend, root, "Friend");
  TemplateViews::BindObject(LimitBreakRoot, root, "UnitPart/Break");
  TemplateViews::Bind(unitName, root, "UnitPart/Name");
  TemplateViews::Bind(level, root, "UnitPart/Level");
  TemplateViews::Bind(stars, root, "UnitPart/Stars");
  TemplateViews::Bind(activeSkill, root, "UnitPart/Skill");
  TemplateViews::Bind(passiveSkill, root, "UnitPart/Passive");
  TemplateViews::Bind(property, root, "UnitPart/Property");
  TemplateViews::Bind(LimitBreak, root, "UnitPart/Break/Text");
  auto objects = [root](std::vector<engine::Ref<engine::GameObject>>& list, const char* path) {
    if (list.empty())
      if (engine::Transform* t = root->Find(path)) list.emplace_back(t->gameObject());
  };
  objects(ExploreIndicators, "Explore");
  objects(BannedIndicators, "Banned");
  objects(DarkOverlays, "Dark");
  auto parts = [root](std::vector<engine::Ref<engine::GameObject>>& list, const char* path) {
    if (list.empty())
      if (engine::Transform* t = root->Find(path)) list.emplace_back(t->gameObject());
  };
  parts(Unit_Rarity5Parts, "UnitPart/Rarity5");
  parts(Unit_Rarity4Parts, "UnitPart/Rarity4");
  parts(Unit_Rarity3Parts, "UnitPart/Rarity3");
  parts(Unit_Rarity0Parts, "UnitPart/Rarity0");
  TemplateViews::BindObject(Unit_Rarity5StarRoot, root, "UnitPart/Rarity5/Stars");
  TemplateViews::BindObject(Unit_Rarity4StarRoot, root, "UnitPart/Rarity4/Stars");
  TemplateViews::BindObject(Unit_Rarity3StarRoot, root, "UnitPart/Rarity3/Stars");
  TemplateViews::BindObject(iconPart, root, "UnitPart/Icons");
  TemplateViews::BindObject(statPart, root, "UnitPart/Stats");
  if (staminaBars.empty())
    if (engine::Transform* t = root->Find("UnitPart/Stats/Stamina"))
      if (auto* bar = t->gameObject()->GetComponent<CStaminaBar>()) staminaBars.emplace_back(bar);
  auto holder = [root](engine::Ref<CUI_TooltipHolder>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<CUI_TooltipHolder>(t->gameObject()->GetComponent<CUI_TooltipHolder>());
  };
  holder(ActiveSkillTooltipHolder, "UnitPart/Skill");
  holder(PassiveSkillTooltipHolder, "UnitPart/Passive");
  holder(PassiveSkill2TooltipHolder, "UnitPart/Property");
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  if (unitEditButtons.empty() && root->Find("UnitPart/Edit"))
    unitEditButtons.emplace_back(TemplateViews::On<CUI_UGUIButton>(root, "UnitPart/Edit"));
  button(weaponEditButton, "WeaponPart/Edit");
  button(ActiveSkillTooltipBtn, "UnitPart/Skill");
  button(PassiveSkillTooltipBtn, "UnitPart/Passive");
  button(PassiveSkill2TooltipBtn, "UnitPart/Property");
  button(UnitWeaponEditButton, "UnitPart/QuickWeaponEdit");
  if (weaponItems.empty())
    for (int32_t i = 0; i < kWeaponItems; ++i)
      if (root->Find("WeaponPart/Deck/Item" + std::to_string(i)))
        weaponItems.emplace_back(TemplateViews::On<engine::Text>(root, "WeaponPart/Deck/Item" + std::to_string(i)));
  engine::Ref<CTeamSelectPage_UnitItem> self(this);
  auto relay = [this, self](const engine::Ref<IUI_Button>& ref, std::function<void(CTeamSelectPage_UnitItem&)> action) {
    IUI_Button* b = ref.Get();
    if (!b) return;
    subscriptions_.emplace_back(ref, b->OnPressed.Add([self, action](IUI_Button*) {
      if (CTeamSelectPage_UnitItem* card = self.Get()) action(*card);
    }));
  };
  for (const auto& b : unitEditButtons)
    relay(b, [](CTeamSelectPage_UnitItem& c) {
      if (c._unitEditCallback) c._unitEditCallback(&c, c._teamunit);
    });
  relay(weaponEditButton, [](CTeamSelectPage_UnitItem& c) { c.PressWeaponEdit(Page::WEAPON); });
  // A skill's tooltip: its title and description as the unit face last drew them.
  relay(ActiveSkillTooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.ActiveSkillTooltipHolder.Get()) h->ShowTooltip(c._activeSkillTooltipTitle, c._activeSkillTooltipDesc);
  });
  relay(PassiveSkillTooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.PassiveSkillTooltipHolder.Get()) h->ShowTooltip(c._passiveSkillTooltipTitle, c._passiveSkillTooltipDesc);
  });
  relay(PassiveSkill2TooltipBtn, [](CTeamSelectPage_UnitItem& c) {
    if (CUI_TooltipHolder* h = c.PassiveSkill2TooltipHolder.Get()) h->ShowTooltip(c._propertyTooltipTitle, c._propertyTooltipDesc);
  });
  relay(UnitWeaponEditButton, [](CTeamSelectPage_UnitItem& c) { c.PressWeaponEdit(Page::UNIT); });
}

void CTeamSelectPage_UnitItem::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CTeamSelectPage_UnitItem::PressWeaponEdit(Page restore) {
  if (Friend.Get() && Friend->activeSelf()) return;
  if (!_weaponEditCallback || !_teamunit || _teamunit->UnitInvId.empty()) return;
  _weaponEditCallback(this, _teamunit, restore);
}

bool CTeamSelectPage_UnitItem::Selfmode() const {
  return !_teamunit || _teamunit->Ownership() == CPlayerInfo::EOwnership::SELF;
}

void CTeamSelectPage_UnitItem::MarkPageDirty(Page page) {
  if (page == Page::WEAPON)
    _weaponPageDirty = true;
  else
    _unitPageDirty = true;
}

void CTeamSelectPage_UnitItem::SetUnit(std::shared_ptr<TeamUnit> teamUnit, std::vector<std::string> unitIdList) {
  Bind();
  _teamunit = std::move(teamUnit);
  _unitIdList = std::move(unitIdList);
  _invUnit = _teamunit ? _teamunit->GetInvUnit() : nullptr;
  if (_currentPage == Page::UNIT)
    DrawUnitPage();
  else
    DrawWeaponPage();
  const bool self = Selfmode();
  for (const auto& g : EditButtonVisuals) SetActive(g, self);
  if (IUI_Button* b = weaponEditButton.Get()) {
    b->gameObject()->SetActive(_invUnit != nullptr);
    b->enabled(self);
  }
  if (IUI_Button* b = UnitWeaponEditButton.Get()) b->gameObject()->SetActive(self && _invUnit != nullptr);
  SetActive(Friend, !self);
  _banned = false;
  if (GameMode == ETeamStageGameMode::PVP && _invUnit)
    if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager(); pvp && pvp->LatestSeasonId())
      if (auto season = pvp->SeasonCache.Get(*pvp->LatestSeasonId(), true)) {
        const auto banned = season->GetAttackBanList();
        _banned = std::find(banned.begin(), banned.end(), _invUnit->UnitId) != banned.end();
      }
  _exploring = _invUnit && _invUnit->ExploreMode() == CPlayerInfo::CUnitInventory::Unit::EExploreMode::On;
  for (const auto& g : ExploreIndicators) SetActive(g, _exploring);
  for (const auto& g : BannedIndicators) SetActive(g, _banned);
  for (const auto& g : DarkOverlays) SetActive(g, _banned);
}

void CTeamSelectPage_UnitItem::SetPage(Page page, bool) {
  Bind();
  _currentPage = page;
  if (page == Page::WEAPON)
    DrawWeaponPage();
  else
    DrawUnitPage();
  SetActive(unitPart, page == Page::UNIT);
  SetActive(weaponPart, page == Page::WEAPON);
}

void CTeamSelectPage_UnitItem::SetStaminaUsing(float stamina) {
  _staminaUsing = stamina;
  for (const auto& bar : staminaBars)
    if (CStaminaBar* b = bar.Get()) b->SetUnit(_invUnit, stamina);
}

void CTeamSelectPage_UnitItem::ShowRarity(int32_t rarity, int32_t stars) {
  for (auto [parts, r] : {std::pair{&Unit_Rarity5Parts, 5}, std::pair{&Unit_Rarity4Parts, 4}, std::pair{&Unit_Rarity3Parts, 3}})
    for (const auto& g : *parts) SetActive(g, rarity == r);
  for (const auto& g : Unit_Rarity0Parts) SetActive(g, rarity == 0);
  if (rarity == 0) return;
  // The star row of the rarity (the five-star row for any other), its first stars shown.
  engine::GameObject* root = (rarity == 4 ? Unit_Rarity4StarRoot : rarity == 3 ? Unit_Rarity3StarRoot : Unit_Rarity5StarRoot).Get();
  if (!root) return;
  engine::Transform* t = root->transform();
  for (int32_t i = 0; i < std::min(t->childCount(), 5); ++i) t->GetChild(i)->gameObject()->SetActive(i < stars);
}

namespace {

// The buff descriptor of each entry of the unit's "Buff" parameters, in order.
std::vector<std::pair<CBuffDescData, std::shared_ptr<CSON>>> BuffEntries(const CB_UnitData& data) {
  std::vector<std::pair<CBuffDescData, std::shared_ptr<CSON>>> out;
  if (!data.m_param || !data.m_param->ContainsKey("Buff")) return out;
  for (const auto& e : data.m_param->GetArray("Buff")->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject())
      out.emplace_back(CActionReader::ReadBuffDescData(*e->RawObject()), e->RawObject());
  return out;
}
std::string BuffText(const std::string& id, const char* field) {
  return CLocalizationManager::GetString(std::vector<std::string>{"BuffDesc", id, field});
}

}  // namespace

void CTeamSelectPage_UnitItem::DrawUnitPage() {
  if (!_teamunit) {
    unitPage_unitInvId = "Null";
    return;
  }
  if (_teamunit->UnitInvId == unitPage_unitInvId && !_unitPageDirty) return;
  _unitPageDirty = false;
  unitPage_unitInvId = _teamunit->UnitInvId;
  if (!_invUnit) {
    for (auto* t : {&unitName, &level, &activeSkill, &passiveSkill, &property, &stars}) SetText(*t, "");
    SetActive(LimitBreakRoot, false);
    ShowRarity(0, 0);
    SetActive(statPart, false);
    SetActive(iconPart, false);
    return;
  }
  const CUnitLevel unitLevel = _invUnit->GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_invUnit->UnitId, _invUnit.get(), &unitLevel, false, false);
  if (!data) {
    CLog::Error("CTeamSelectPage_UnitItem: _unitData " + _invUnit->UnitId + " null");
    return;
  }
  SetText(unitName, data->m_name());
  const std::string levelFormat = Loc("Lobby.TeamFormation.TeamFormation.SkillLevel");
  // The active skill: the first skill the action table knows.
  _activeSkillTooltipTitle = Loc("UnitDetail.NoActiveSkill");
  _activeSkillTooltipDesc.clear();
  std::string skillText = _activeSkillTooltipTitle;
  if (data->m_param && data->m_param->ContainsKey("Skill"))
    if (auto skills = data->m_param->GetArray("Skill"); skills && skills->Count() > 0)
      if (auto first = skills->Elements().front(); first && first->ElementType() == CSON::Element::EElementType::OBJECT)
        if (auto action = CDatabase::Action().GetData(first->Object()->GetString("ActionId", ""))) {
          skillText = CompositeFormat::Format(levelFormat, _invUnit->SkillLevel());
          _activeSkillTooltipTitle = action->m_name();
          _activeSkillTooltipDesc = action->m_description();
        }
  SetText(activeSkill, skillText);
  const auto buffs = BuffEntries(*data);
  // The passive: the first buff with a description.
  _passiveSkillTooltipTitle = Loc("UnitDetail.NoPassiveSkill");
  _passiveSkillTooltipDesc.clear();
  std::string passiveText = _passiveSkillTooltipTitle;
  for (const auto& [desc, entry] : buffs)
    if (desc.BuffDescId && !desc.BuffDescId->empty()) {
      passiveText = CompositeFormat::Format(levelFormat, _invUnit->Passive1Level());
      _passiveSkillTooltipTitle = BuffText(*desc.BuffDescId, "Name");
      _passiveSkillTooltipDesc = BuffText(*desc.BuffDescId, "Desc");
      break;
    }
  SetText(passiveSkill, passiveText);
  // The property: the first unit property that the second passive's level opens.
  _propertyTooltipTitle = Loc("UnitDetail.NoProperty");
  _propertyTooltipDesc.clear();
  std::string propertyText = _propertyTooltipTitle;
  for (const auto& [desc, entry] : buffs)
    if (desc.Category == CBuffDescData::CategoryType::UNIT_PROPERTY && entry->ContainsKey("Passive2Level")) {
      propertyText = CompositeFormat::Format(levelFormat, _invUnit->Passive2Level());
      if (desc.BuffDescId) {
        _propertyTooltipTitle = BuffText(*desc.BuffDescId, "Name");
        _propertyTooltipDesc = BuffText(*desc.BuffDescId, "Desc");
      }
      break;
    }
  SetText(property, propertyText);
  const int32_t s = std::clamp(_invUnit->Star(), 0, 5);
  SetText(stars, std::string(static_cast<size_t>(s), '*'));
  ShowRarity(data->m_rarity, s);
  const bool own = _invUnit->Ownership() == CPlayerInfo::EOwnership::SELF;
  for (const auto& bar : staminaBars)
    if (CStaminaBar* b = bar.Get()) {
      b->SetUnit(_invUnit, _staminaUsing);
      b->gameObject()->SetActive(own);
    }
  const int32_t breakLevel = _invUnit->BreakLevel();
  SetText(LimitBreak, CMath::toRomanSafe(breakLevel, ""));
  SetActive(LimitBreakRoot, breakLevel > 0);
  SetText(level, CompositeFormat::Format(Loc("Lobby.TeamFormation.TeamFormation.UnitLevel"), unitLevel.m_UnitLevel,
                                         _invUnit->MaxLevel()));
  SetActive(iconPart, true);
  SetActive(statPart, true);
}

void CTeamSelectPage_UnitItem::DrawWeaponPage() {
  if (!_teamunit) {
    SetActive(noUnitGO, true);
    weaponPage_unitInvId = "Null";
    return;
  }
  if (!_weaponPageDirty && _teamunit->UnitInvId == weaponPage_unitInvId) {
    SetActive(noUnitGO, !_invUnit);
    return;
  }
  _weaponPageDirty = false;
  weaponPage_unitInvId = _teamunit->UnitInvId;
  const auto cards = _invUnit ? _teamunit->GetWeaponsData() : std::vector<CB_TeamUnit_CardData>{};
  for (size_t i = 0; i < weaponItems.size(); ++i) {
    std::string name;
    if (i < cards.size()) {
      auto action = CDatabase::Action().GetData(cards[i].ActionId);
      name = action && action->m_desc ? action->m_desc->m_name() : cards[i].ActionId;
    }
    SetText(weaponItems[i], name);
  }
  SetActive(noUnitGO, !_invUnit);
}
