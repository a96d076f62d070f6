#include "lobby/units/CL_UnitUpgradePage.h"

#include <algorithm>
#include <cctype>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/ui/Image.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "lobby/units/CL_UnitRaisingPages.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "lobby/units/CL_UnitUpgrade_ItemList.h"
#include "lobby/units/CL_UnitUpgrade_UnitSlot.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/QvAnnouncementPages.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitUpgradePage);

namespace {

using UpViews = CL_UnitRaisingViews;
using UpType = CL_UnitUpgradePage::EUpgradeType;

const CL_UnitUpgradePage::Kind kUpgradeKinds[] = {
    {UpType::ActiveSkill, CPlayerInfo::CUnitInventory::Unit::ESkillType::SKILL, "active",
     [](const CPlayerInfo::CUnitInventory::Unit& u) { return u.SkillLevel(); }},
    {UpType::PassiveSkill, CPlayerInfo::CUnitInventory::Unit::ESkillType::PASSIVE_1, "passive1",
     [](const CPlayerInfo::CUnitInventory::Unit& u) { return u.Passive1Level(); }},
    {UpType::Property, CPlayerInfo::CUnitInventory::Unit::ESkillType::PASSIVE_2, "passive2",
     [](const CPlayerInfo::CUnitInventory::Unit& u) { return u.Passive2Level(); }},
    {UpType::DefenseSkill, CPlayerInfo::CUnitInventory::Unit::ESkillType::DEFENSE, "defense",
     [](const CPlayerInfo::CUnitInventory::Unit& u) { return u.DefenseLevel(); }},
};
const char* const kUpgradeTypeNames[] = {"None", "ActiveSkill", "PassiveSkill", "Property", "DefenseSkill", "LevelBreak", "UnitLevel"};

std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> UpgradeUnitByInvId(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

int32_t UpgradeNextSkillLevel(int32_t level) { return std::clamp(level + 1, 1, 5); }

}  // namespace

const CL_UnitUpgradePage::Kind* CL_UnitUpgradePage::KindOf(EUpgradeType type) {
  for (const auto& kind : kUpgradeKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

CL_UnitUpgradePage::EUpgradeType CL_UnitUpgradePage::ParseUpgradeType(const std::string& name) {
  for (int32_t i = 0; i < 7; ++i)
    if (name == kUpgradeTypeNames[i]) return static_cast<EUpgradeType>(i);
  return EUpgradeType::ActiveSkill;
}

const char* CL_UnitUpgradePage::UpgradeTypeName(EUpgradeType type) {
  const auto i = static_cast<int32_t>(type);
  return i >= 0 && i < 7 ? kUpgradeTypeNames[i] : "None";
}

void CL_UnitUpgradePage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(Unit3DWrap, root, "Unit3D");
  TemplateViews::Bind(Unit3DController, root, "Unit3D/Model");
  TemplateViews::Bind(UnitSlot, root, "UnitSlot");
  TemplateViews::Bind(stageController, root, "Unit3D/Stage");
  TemplateViews::BindObject(QuestionMark, root, "Unit3D/QuestionMark");
  TemplateViews::BindObject(SelectCharHintRoot, root, "Unit3D/SelectHint");
  TemplateViews::BindObject(PlaceHolderImage, root, "Unit3D/PlaceHolder");
  TemplateViews::BindObject(SuccessEffect, root, "Unit3D/SuccessEffect");
  TemplateViews::BindObject(FailureEffect, root, "Unit3D/FailureEffect");
  TemplateViews::Bind(SkillBox, root, "SkillBox");
  TemplateViews::BindObject(ErrorTrs, root, "Error");
  TemplateViews::Bind(ErrorText, root, "Error/Text");
  TemplateViews::BindObject(SubmitBtnDisabled, root, "Submit/Disabled");
  TemplateViews::Bind(UnitName, root, "UnitSlot/Name");
  TemplateViews::Bind(UnitStars, root, "UnitSlot/Stars");
  TemplateViews::Bind(beforeSkillText, root, "Levels/Before");
  TemplateViews::Bind(afterSkillText, root, "Levels/After");
  TemplateViews::Bind(NextLevelsText, root, "NextLevels");
  TemplateViews::Bind(CoinNeededText, root, "Cost/Coin");
  TemplateViews::Bind(ItemsText, root, "Cost/Items");
  TemplateViews::Bind(ItemList, root, "Cost/Materials");
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) { CL_UnitRaisingPages::BindButton(ref, root, path); };
  button(UnitSlotBtn, "UnitSlot");
  button(SubmitBtn, "Submit");
  button(ShowAfterBtn, "Preview/After");
  button(ShowBeforeBtn, "Preview/Before");
  button(GoToButton, "Error/GoTo");
  TabButtons.resize(5);
  for (int32_t i = 1; i <= 4; ++i) button(TabButtons[static_cast<size_t>(i)], "Tabs/Tab" + std::to_string(i));
  engine::Ref<CL_UnitUpgradePage> self(this);
  if (IUI_Button* b = SubmitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitUpgradePage* p = self.Get(); p && !p->submitting_) p->StartCoroutine(p->Submit());
    });
  for (int32_t i = 1; i <= 4; ++i)
    if (IUI_Button* b = TabButtons[static_cast<size_t>(i)].Get()) b->OnPressed.Add([self, i](IUI_Button*) {
        CL_UnitUpgradePage* p = self.Get();
        if (!p || p->submitting_) return;
        p->SetUpgradeType(static_cast<EUpgradeType>(i));
        p->UpdateUI(i);
      });
  auto toggle = [self](bool preview) {
    CL_UnitUpgradePage* p = self.Get();
    if (!p) return;
    p->isPreviewingSkill = preview;
    p->SetPreviewButton(true);
    if (p->_InvUnit) p->SetUnit(p->_InvUnit->InvId(), false);
  };
  if (IUI_Button* b = ShowAfterBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(false); });
  if (IUI_Button* b = ShowBeforeBtn.Get()) b->OnPressed.Add([toggle](IUI_Button*) { toggle(true); });
  if (IUI_Button* b = GoToButton.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitUpgradePage* p = self.Get();
      if (!p) return;
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      cson->SetString("UnitInvId", p->_InvUnit ? p->_InvUnit->InvId() : std::string());
      cson->SetInt("TabIndex", 0);
      CUI_URL::Go("Lobby/Team/Bred", cson);
    });
  auto pressSlot = [self] {
    CL_UnitUpgradePage* p = self.Get();
    if (!p || p->submitting_) return;
    CL_UnitRaisingPages::GoToUnitSelect(*p);
  };
  // The slot takes presses of its button and taps of the model; without one the button alone.
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get())
    slot->SetUp(pressSlot);
  else if (IUI_Button* b = UnitSlotBtn.Get())
    b->OnPressed.Add([pressSlot](IUI_Button*) { pressSlot(); });
}

engine::IEnumerator CL_UnitUpgradePage::SetUp() {
  Bind();
  co_return;
}

void CL_UnitUpgradePage::Show(bool show, bool animated) {
  Bind();
  if (show) gameObject()->SetActive(true);
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) slot->Clickable(show);
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(false, animated);
  UpViews::SetActive(Unit3DWrap, show);
  if (!show) gameObject()->SetActive(false);
}

void CL_UnitUpgradePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  CSON::ToObject(*cson, param);
  param.Page = CL_UnitRaisingViews::IntParam(*cson, "Page", param.Page);
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  CL_UnitRaisingPages::ShowCoins(top, false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == SUB_URL_SELECT_UNIT) {
    OpenUnitSelect(param.Animated, param.Page, param.IgnoreResetContent);
    return;
  }
  if (top) top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "TeamFormation", "Main", "UnitUpgrade"}));
  const EUpgradeType type = ParseUpgradeType(param.UpgradeType);
  SetUpgradeType(type);
  const auto value = static_cast<int32_t>(type);
  tab_ = value >= 1 && value <= 4 ? value : 0;
  if (CL_UnitRaisingPages::Blank(param.UnitInvId)) {
    CL_UnitRaisingPages::GoWithoutUnit(*this, param._navigationType);
    return;
  }
  SetUnit(param.UnitInvId, true);
  Show(true, param.Animated);
}

void CL_UnitUpgradePage::SetUpgradeType(EUpgradeType type) {
  if (type == upgradeType_) return;
  upgradeType_ = type;
  if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetString("UpgradeType", std::string(UpgradeTypeName(type)));
  if (KindOf(type)) machine_ = type;
  RefreshMachine();
}

void CL_UnitUpgradePage::SetPreviewButton(bool show) {
  CL_UnitRaisingPages::ShowPreviewButtons(ShowBeforeBtn.Get(), ShowAfterBtn.Get(), show, isPreviewingSkill);
}

void CL_UnitUpgradePage::SetUnit(const std::string& unitInvId, bool forceUpdate3D) {
  Bind();
  auto previous = _InvUnit;
  _InvUnit = UpgradeUnitByInvId(unitInvId);
  if (_InvUnit && !_InvUnit->UnitData()) {
    CLog::Error("The skill upgrade page found no design row for unit " + _InvUnit->UnitId);
    _InvUnit.reset();
  }
  std::shared_ptr<CB_UnitData> plain =
      _InvUnit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false, true) : nullptr;
  if (CL_UnitUpgrade_UnitSlot* slot = UnitSlot.Get()) {
    slot->SetUpUnitInfo(_InvUnit, false);
  } else {
    UpViews::SetText(UnitName, plain ? plain->m_name() : UpViews::Text("UnitUpgrade", "SelectCharacter"));
    UpViews::SetText(UnitStars, _InvUnit ? UpViews::Stars(_InvUnit->Star()) : std::string());
  }
  if (_InvUnit) {
    CLog::Info("Levels: " + std::to_string(_InvUnit->SkillLevel()) + "/" + std::to_string(_InvUnit->Passive1Level()) + "/" +
               std::to_string(_InvUnit->Passive2Level()) + "/" + std::to_string(_InvUnit->DefenseLevel()));
    CUnitLevel shown = _InvUnit->GetLevel();
    if (isPreviewingSkill) {
      shown.m_SkillLevel = UpgradeNextSkillLevel(shown.m_SkillLevel);
      shown.m_Passive1Level = UpgradeNextSkillLevel(shown.m_Passive1Level);
      shown.m_Passive2Level = UpgradeNextSkillLevel(shown.m_Passive2Level);
      shown.m_DefenseLevel = UpgradeNextSkillLevel(shown.m_DefenseLevel);
    }
    if (tab_ == 0) tab_ = 1;
    UpdateUI(tab_);
    if (CL_SkillBox* box = SkillBox.Get())
      box->SetUnitWithComparison(CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), &shown, false, true),
                                 *_InvUnit);
    // Every skill's level now and, while previewing, next.
    std::string levels;
    const char* keys[] = {"Active", "Passive1", "Passive2", "Defense"};
    for (size_t i = 0; i < 4; ++i) {
      const int32_t now = kUpgradeKinds[i].level(*_InvUnit);
      std::string line = UpViews::Text("UnitUpgrade", keys[i]) + "  Lv." + std::to_string(now);
      if (isPreviewingSkill && now < 5) line += "  >  " + UpViews::Orange("Lv." + std::to_string(UpgradeNextSkillLevel(now)));
      levels += (levels.empty() ? "" : "\n") + line;
    }
    UpViews::SetText(NextLevelsText, levels);
  } else {
    tab_ = 0;
    UpdateUI(0);
    UpViews::SetText(NextLevelsText, "");
  }
  const bool same = previous && _InvUnit && previous->InvId() == _InvUnit->InvId() &&
                    previous->GetLevel().m_UnitLevel == _InvUnit->GetLevel().m_UnitLevel;
  RefreshMachine();
  if (!forceUpdate3D && same) return;
  CL_UnitRaisingPages::ShowUnitModel({Unit3DController.Get(), stageController.Get(), &QuestionMark, &SelectCharHintRoot, &PlaceHolderImage},
                                     unit3DCoroutine, plain, _InvUnit);
}

void CL_UnitUpgradePage::UpdateUI(int32_t index) {
  Bind();
  tab_ = index;
  for (int32_t i = 1; i <= 4; ++i) CL_UnitRaisingPages::ColourTab(TabButtons[static_cast<size_t>(i)].Get(), i == index);
  const Kind* kind = KindOf(static_cast<EUpgradeType>(index));
  if (!kind || !_InvUnit) {
    UpViews::SetText(beforeSkillText, "");
    UpViews::SetText(afterSkillText, "");
    return;
  }
  const int32_t now = kind->level(*_InvUnit);
  UpViews::SetText(beforeSkillText, "Lv." + std::to_string(now));
  UpViews::SetText(afterSkillText, UpViews::Orange("Lv." + std::to_string(UpgradeNextSkillLevel(now))));
}

void CL_UnitUpgradePage::RefreshMachine() {
  Bind();
  const Kind* kind = KindOf(machine_);
  if (!_InvUnit || !kind) {
    UpViews::SetActive(ErrorTrs, false);
    UpViews::SetText(CoinNeededText, "0");
    ShowMaterials({});
    UpViews::SetActive(SubmitBtnDisabled, true);
    SetPreviewButton(false);
    return;
  }
  const int32_t level = kind->level(*_InvUnit);
  const int32_t unitLevel = _InvUnit->GetLevel().m_UnitLevel;
  if (level > 4) {
    UpViews::SetActive(ErrorTrs, true);
    UpViews::SetText(ErrorText, UpViews::Text("UnitUpgrade", "SkillMax"));
    if (IUI_Button* b = GoToButton.Get()) b->gameObject()->SetActive(unitLevel < _InvUnit->MaxLevel());
    UpViews::SetText(afterSkillText, "");
    SetPreviewButton(false);
    UpViews::SetActive(SubmitBtnDisabled, true);
  } else {
    SetPreviewButton(true);
    UpViews::SetActive(SubmitBtnDisabled, false);
    const int32_t needed = CUnitRaisingRules::SkillUpLevelNeeded(*_InvUnit, level);
    const bool low = unitLevel < needed;
    UpViews::SetActive(ErrorTrs, low);
    if (low) {
      UpViews::SetText(ErrorText, CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitUpgrade.LevelNeeded", {needed}));
      if (IUI_Button* b = GoToButton.Get()) b->gameObject()->SetActive(true);
      UpViews::SetActive(SubmitBtnDisabled, true);
    }
  }
  auto material = _InvUnit->GetSkillUpMaterial(kind->material);
  const int32_t coin = material && level <= 4 ? material->Coin : 0;
  UpViews::SetText(CoinNeededText, UpViews::Enough(UpViews::Coins(), coin, std::to_string(coin)));
  ShowMaterials(material && level <= 4 ? material->Items : std::vector<CPlayerInfo::CGeneralItem>{});
}

void CL_UnitUpgradePage::ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items) {
  if (CL_UnitUpgrade_ItemList* list = ItemList.Get()) {
    list->SetItems(items);
    return;
  }
  std::string text;
  for (const auto& item : items) {
    const int32_t held = UpViews::Held(item.ItemId);
    text += (text.empty() ? "" : "\n") + UpViews::ItemName(item.ItemId) + "  " +
            UpViews::Enough(held, item.Quantity, std::to_string(held)) + " / " + std::to_string(item.Quantity);
  }
  UpViews::SetText(ItemsText, text);
}

bool CL_UnitUpgradePage::UnitCanShow(const std::string& unitInvId) {
  auto unit = UpgradeUnitByInvId(unitInvId);
  if (!unit) return false;
  return unit->SkillLevel() <= 4 || unit->Passive1Level() <= 4 || unit->Passive2Level() <= 4 || unit->DefenseLevel() <= 4;
}

bool CL_UnitUpgradePage::Validate(bool mute) const { return Validate(_InvUnit, machine_, mute); }

bool CL_UnitUpgradePage::Validate(const std::shared_ptr<Unit>& unit, EUpgradeType type, bool mute) {
  const Kind* kind = KindOf(type);
  if (!unit || !kind) return false;
  auto material = unit->GetSkillUpMaterial(kind->material);
  const int32_t level = kind->level(*unit);
  if (!material || level >= 5) return false;
  auto fail = [mute](const char* code) {
    if (!mute) CL_UnitRaisingFlow::ErrorCode(code);
    return false;
  };
  if (unit->GetLevel().m_UnitLevel < CUnitRaisingRules::SkillUpLevelNeeded(*unit, level)) return fail("ERROR_UNIT_LEVEL_NOT_ENOUGH");
  if (UpViews::Coins() < material->Coin) return fail("ERROR_COIN_NOT_ENOUGH");
  for (const auto& item : material->Items)
    if (UpViews::Held(item.ItemId) < item.Quantity) return fail("ERROR_MATERIAL_NOT_ENOUGH");
  return true;
}

engine::IEnumerator CL_UnitUpgradePage::Submit() {
  engine::Ref<CL_UnitUpgradePage> self(this);
  const Kind* kind = KindOf(machine_);
  if (submitting_ || !_InvUnit || !kind) co_return;
  submitting_ = true;
  auto unit = _InvUnit;
  auto fail = [self]() {
    if (CL_UnitUpgradePage* p = self.Get()) {
      // A failure's effect replaces whatever the last raise left and stays until the next one.
      p->ClearEffects();
      UpViews::SetActive(p->FailureEffect, true);
      if (CL_UnitDetail_3DController* viewer = p->Unit3DController.Get()) viewer->ShowDamagedFace();
      p->submitting_ = false;
    }
  };
  if (!Validate(false)) {
    fail();
    co_return;
  }
  auto material = unit->GetSkillUpMaterial(kind->material);
  std::vector<CL_UnitRaisingFlow::CostLine> lines{{CPlayerInfo::CInventory::COIN, material ? material->Coin : 0}};
  if (material)
    for (const auto& item : material->Items) lines.push_back({item.ItemId, item.Quantity});
  auto answer = std::make_shared<std::optional<bool>>();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitUpgrade.Confirmation", lines, answer);
  while (!answer->has_value()) co_yield nullptr;
  if (!self) co_return;
  if (!**answer) {
    submitting_ = false;
    co_return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->UnitInventory()->API_SkillUp() : nullptr;
  using T = CGameServer::CUnitInventory::CAPI_SkillUp::EUpgradeType;
  const T serverType = kind->material == Unit::ESkillType::SKILL       ? T::ACTIVE
                       : kind->material == Unit::ESkillType::PASSIVE_1 ? T::PASSIVE_1
                       : kind->material == Unit::ESkillType::PASSIVE_2 ? T::PASSIVE_2
                                                                       : T::DEFENSE;
  if (request) co_yield request->Request(unit->InvId(), serverType);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self) co_return;
  if (!request || request->isError()) {
    const std::string code = request ? request->err : std::string("ERROR_NETWORK");
    CL_UnitRaisingFlow::ErrorCode(code);
    CLog::Error("Skill upgrade refused: " + code);
    _InvUnit = UpgradeUnitByInvId(unit->InvId());
    RefreshMachine();
    fail();
    co_return;
  }
  ClearEffects();
  UpViews::SetActive(SuccessEffect, true);
  clearEffects_ = StartCoroutine(ClearEffectsLater());
  if (CL_UnitDetail_3DController* viewer = Unit3DController.Get()) viewer->playCVAndReact("Level Up");
  OnUnitUpgraded();
  SetUnit(unit->InvId(), false);
  if (_InvUnit)
    CLog::Info("After upgrade: " + std::to_string(_InvUnit->SkillLevel()) + "/" + std::to_string(_InvUnit->Passive1Level()) +
               "/" + std::to_string(_InvUnit->Passive2Level()) + "/" + std::to_string(_InvUnit->DefenseLevel()));
  submitting_ = false;
}

void CL_UnitUpgradePage::OnUnitUpgraded() {
  using Type = QvCharSkillLevelUpPrefab::Data::Type;
  const Kind* kind = KindOf(machine_);
  const Type type = !kind                                          ? Type::Active
                    : kind->material == Unit::ESkillType::PASSIVE_1 ? Type::P1
                    : kind->material == Unit::ESkillType::PASSIVE_2 ? Type::P2
                    : kind->material == Unit::ESkillType::DEFENSE   ? Type::Defense
                                                                    : Type::Active;
  const std::string charID = _InvUnit ? _InvUnit->UnitId : std::string();
  charSkillLevelUpPrefabInstanceShow = true;
  if (QvCharSkillLevelUpPrefab* announcement = charSkillLevelUpPrefabInstance.Get()) {
    announcement->PlayNow({charID, type});
    return;
  }
  // The first raise makes the announcement from its template, which takes a few frames.
  StartCoroutine(MakeAndPlaySkillLevelUp(charID, static_cast<int32_t>(type)));
}

engine::IEnumerator CL_UnitUpgradePage::MakeAndPlaySkillLevelUp(std::string charID, int32_t type) {
  engine::Ref<CL_UnitUpgradePage> self(this);
  if (!charSkillLevelUpPrefabInstance) {
    co_yield QvAnnouncementPages::CreateInstance<QvCharSkillLevelUpPrefab>(charSkillLevelUpPrefab.id, false, false);
    if (!self) co_return;
  }
  if (!charSkillLevelUpPrefabInstance) {
    QvCharSkillLevelUpPrefab* made = QvCharSkillLevelUpPrefab::Instance();
    if (made == nullptr) {
      // Without its template the raise stands; only its announcement is missing.
      CLog::Error("The skill level-up announcement " + charSkillLevelUpPrefab.id + " could not be made");
      charSkillLevelUpPrefabInstanceShow = false;
      co_return;
    }
    charSkillLevelUpPrefabInstance = made;
    made->OnAllFinished.Add([self] {
      if (CL_UnitUpgradePage* p = self.Get()) p->charSkillLevelUpPrefabInstanceShow = false;
    });
  }
  charSkillLevelUpPrefabInstance->PlayNow({charID, static_cast<QvCharSkillLevelUpPrefab::Data::Type>(type)});
}

void CL_UnitUpgradePage::OnDestroy() {
  if (QvCharSkillLevelUpPrefab* announcement = charSkillLevelUpPrefabInstance.Get())
    engine::Object::Destroy(announcement->gameObject());
  CLobbyPageBase::OnDestroy();
}

void CL_UnitUpgradePage::ClearEffects() {
  if (clearEffects_) StopCoroutine(clearEffects_);
  clearEffects_ = {};
  UpViews::SetActive(SuccessEffect, false);
  UpViews::SetActive(FailureEffect, false);
}

engine::IEnumerator CL_UnitUpgradePage::ClearEffectsLater() {
  co_yield engine::WaitForSeconds(2.0f);
  UpViews::SetActive(SuccessEffect, false);
}

void CL_UnitUpgradePage::OpenUnitSelect(bool anim, int32_t pageNum, bool ignoreResetContent) {
  CUnitSelectPage::SetUpParam param = CL_UnitRaisingPages::UnitSelectParam(*this, pageNum, ignoreResetContent);
  param.UnitEnableFunc = [](const CUnitSelectPage::UnitInventoryData& d) { return UnitCanShow(d.InvId()); };
  param.onUnitSelectItemSelected = [](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    CL_UnitRaisingPages::ReturnPickedUnit(picked, std::nullopt);
  };
  CL_UnitRaisingPages::OpenUnitSelect(engine::Ref<CLobbyPageBase>(this), std::move(param), anim);
}
