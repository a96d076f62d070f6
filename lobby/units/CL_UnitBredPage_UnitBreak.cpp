#include "lobby/units/CL_UnitBredPage_UnitBreak.h"

#include <algorithm>
#include <regex>

#include "battle/core/CB_UnitData.h"
#include "battle/core/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "lobby/units/UnitBuffTexts.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitBredPage_UnitBreak);

namespace {

using BreakViews = CL_UnitRaisingViews;

bool BreakConstantUsable() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("UpgradeMaterial_Break")) return false;
  auto array = setting->GameConstant->GetArray("UpgradeMaterial_Break");
  return array && !array->Elements().empty();
}

int32_t BreakPiecesFrom(int32_t breakLevel) {
  if (breakLevel > 9) return 100;
  if (breakLevel < 0) return 0;
  return CPlayerInfo::CUnitInventory::Unit::NextWeaponFragFromBreakLevel[breakLevel];
}

}  // namespace

std::string CL_UnitBredPage_UnitBreak::GetSkillLevel(const std::string& rawText) {
  static const std::regex mark(R"((Lv\.\d+)$)");
  std::smatch m;
  return std::regex_search(rawText, m, mark) ? m.str(1) : std::string();
}

std::string CL_UnitBredPage_UnitBreak::GetSkillName(const std::string& rawText) {
  const std::string level = GetSkillLevel(rawText);
  // A name that is only the mark keeps the whole text, as ".+" needs one character before it.
  if (level.empty() || level.size() == rawText.size()) return rawText;
  return rawText.substr(0, rawText.size() - level.size());
}

std::optional<std::string> CL_UnitBredPage_UnitBreak::BreakBuffDescId(const CB_UnitData& data) {
  for (const auto& pair : unitbuffs::Entries(data)) {
    const auto& desc = pair.first;
    const auto& entry = pair.second;
    if (desc.Category != CBuffDescData::CategoryType::UNIT_PROPERTY) continue;
    auto has = [&desc, &entry](const char* key) {
      return (entry && entry->ContainsKey(key)) || (desc.param && desc.param->ContainsKey(key));
    };
    if (!has("BreakLevel") || has("Passive1Level") || has("Passive2Level") || has("DefenseLevel")) continue;
    return desc.BuffDescId;
  }
  return std::nullopt;
}

std::pair<float, std::string> CL_UnitBredPage_UnitBreak::FragmentBar(int32_t owned) {
  const float fill = std::clamp(static_cast<float>(owned) / static_cast<float>(kWholeWeapon), 0.0f, 1.0f);
  return {fill, std::to_string(owned) + "/" + std::to_string(kWholeWeapon)};
}

void CL_UnitBredPage_UnitBreak::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(StatusBox, root, "StatusBox");
  TemplateViews::BindObject(StatusBoxEmpty, root, "StatusBoxEmpty");
  TemplateViews::BindObject(errorGO, root, "Error");
  TemplateViews::Bind(errorText, root, "Error/Text");
  TemplateViews::BindObject(submitBtnDisabled, root, "Submit/Disabled");
  TemplateViews::BindObject(beforeBreakGO, root, "Levels/Before");
  TemplateViews::BindObject(beforeBreakEmptyGO, root, "Levels/BeforeEmpty");
  TemplateViews::BindObject(afterBreakGroup, root, "Levels/After");
  TemplateViews::Bind(beforeBreakText, root, "Levels/Before");
  TemplateViews::Bind(afterBreakText, root, "Levels/After");
  TemplateViews::Bind(costNeededText, root, "Cost/Items");
  TemplateViews::Bind(breakSkillName, root, "BreakSkill/Name");
  TemplateViews::Bind(breakSkillLevel, root, "BreakSkill/Level");
  TemplateViews::Bind(breakSkillDesc, root, "BreakSkill/Desc");
  TemplateViews::Bind(blueprintText, root, "Weapon/Blueprint");
  TemplateViews::Bind(fragmentLabel, root, "Weapon/Bar/Label");
  if (!fragmentFill)
    if (engine::Transform* t = root->Find("Weapon/Bar/Fill"))
      fragmentFill = engine::Ref<engine::RectTransform>(t->gameObject()->GetComponent<engine::RectTransform>());
  if (!submitBtn && root->Find("Submit")) submitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Submit"));
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  if (IUI_Button* b = submitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitBreak* tab = self.Get(); tab && tab->InvUnit) tab->StartCoroutine(tab->Submit());
    });
}

void CL_UnitBredPage_UnitBreak::Setup() { Bind(); }

void CL_UnitBredPage_UnitBreak::SetUnit(const std::string& unitInvId) {
  Bind();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  InvUnit = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (page) page->SetUpUnitInfo(InvUnit, false);
  BreakViews::SetActive(StatusBoxEmpty, !InvUnit);
  if (CL_StatusBox* box = StatusBox.Get()) box->gameObject()->SetActive(static_cast<bool>(InvUnit));
  if (!InvUnit) {
    BreakViews::SetActive(errorGO, false);
    BreakViews::SetActive(submitBtnDisabled, false);
    BreakViews::SetText(beforeBreakText, "");
    BreakViews::SetActive(beforeBreakGO, false);
    BreakViews::SetActive(beforeBreakEmptyGO, true);
    BreakViews::SetText(afterBreakText, "I");
    if (page) page->SetPreviewButton(false);
    return;
  }
  auto now = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), nullptr, false);
  if (!now) {
    CLog::Error("The break tab found no design row for unit " + InvUnit->UnitId);
    return;
  }
  const int32_t b = InvUnit->BreakLevel(), n = std::clamp(b + 1, 1, 10);
  if (b > 9) {
    BreakViews::SetActive(errorGO, true);
    BreakViews::SetText(errorText, BreakViews::Text("UnitBreak", "BreakMax"));
    BreakViews::SetActive(submitBtnDisabled, true);
    BreakViews::SetActive(afterBreakGroup, false);
    if (page) page->SetPreviewButton(false);
    BreakViews::SetText(costNeededText, "0");
  } else {
    auto material = InvUnit->GetSkillUpMaterial(Unit::ESkillType::BREAK);
    if (material && !material->Items.empty()) {
      const auto& item = material->Items.front();
      BreakViews::SetText(costNeededText, BreakViews::ItemName(item.ItemId) + "  " +
                                              BreakViews::Enough(BreakViews::Held(item.ItemId), item.Quantity,
                                                                 std::to_string(item.Quantity)));
    } else {
      BreakViews::SetText(costNeededText, "0");
    }
    BreakViews::SetActive(afterBreakGroup, true);
    if (page) page->SetPreviewButton(true);
    BreakViews::SetActive(errorGO, false);
    BreakViews::SetActive(submitBtnDisabled, false);
  }
  BreakViews::SetText(beforeBreakText, CMath::toRomanSafe(b, ""));
  BreakViews::SetActive(beforeBreakGO, b > 0);
  BreakViews::SetActive(beforeBreakEmptyGO, b < 1);
  BreakViews::SetText(afterBreakText, BreakViews::Orange(CMath::toRomanSafe(n, "")));
  UnitStatusUpdate(page ? page->isPreviewingUnit : true);
  ShowBlueprint(true);
}

void CL_UnitBredPage_UnitBreak::UnitStatusUpdate(bool isPreviewingUnit) {
  if (!InvUnit) return;
  auto now = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), nullptr, false);
  if (!now) return;
  const int32_t level = InvUnit->GetLevel().m_UnitLevel;
  std::shared_ptr<CB_UnitData> shown = now;
  if (isPreviewingUnit && InvUnit->BreakLevel() <= 9) {
    CUnitLevel next = InvUnit->GetLevel();
    next.LevelBreak = std::clamp(InvUnit->BreakLevel() + 1, 1, 10);
    if (auto after = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), &next, false)) shown = after;
  }
  if (CL_StatusBox* box = StatusBox.Get()) {
    if (shown != now) box->SetUnitWithComparison(now, shown, level, level);
    else box->SetUnit(now, level);
  }
  ShowBreakBuff(shown);
  ShowBlueprint(false);
}

void CL_UnitBredPage_UnitBreak::ShowBreakBuff(const std::shared_ptr<CB_UnitData>& data) {
  auto id = data ? BreakBuffDescId(*data) : std::nullopt;
  if (!id || id->empty()) {
    BreakViews::SetText(breakSkillName, CLocalizationManager::GetString(std::string_view("UnitDetail.NoBreak")));
    BreakViews::SetText(breakSkillDesc, "");
    return;
  }
  const std::string name = unitbuffs::Text(*id, "Name");
  BreakViews::SetText(breakSkillName, GetSkillName(name));
  BreakViews::SetText(breakSkillLevel, GetSkillLevel(name));
  BreakViews::SetText(breakSkillDesc, unitbuffs::Text(*id, "Desc"));
}

void CL_UnitBredPage_UnitBreak::ShowBlueprint(bool withBar) {
  if (!InvUnit) return;
  auto row = InvUnit->UnitData();
  const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  if (blueprint.empty()) {
    BreakViews::SetText(blueprintText, "");
    return;
  }
  const int32_t next = BreakPiecesFrom(InvUnit->BreakLevel());
  BreakViews::SetText(blueprintText, BreakViews::ItemName(blueprint) + "  +" + std::to_string(next));
  if (!withBar) return;
  auto [fill, label] = FragmentBar(BreakViews::Held(blueprint));
  BreakViews::SetText(fragmentLabel, label);
  if (engine::RectTransform* bar = fragmentFill.Get()) bar->anchorMax(engine::Vector2{fill, 1.0f});
}

bool CL_UnitBredPage_UnitBreak::Validate() const {
  if (!InvUnit || !BreakConstantUsable()) return false;
  auto material = InvUnit->GetSkillUpMaterial(Unit::ESkillType::BREAK);
  if (!material) return false;
  for (const auto& item : material->Items)
    if (BreakViews::Held(item.ItemId) < item.Quantity) {
      CL_UnitRaisingFlow::ErrorCode("ERROR_MATERIAL_NOT_ENOUGH");
      return false;
    }
  return true;
}

engine::IEnumerator CL_UnitBredPage_UnitBreak::Submit() {
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  engine::Ref<CL_UnitBredPage> page = UnitBredPage;
  if (!InvUnit || !page || !page->BeginRaise()) co_return;
  auto unit = InvUnit;
  const int32_t before = unit->BreakLevel();
  if (!Validate()) {
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  auto material = unit->GetSkillUpMaterial(Unit::ESkillType::BREAK);
  std::vector<CL_UnitRaisingFlow::CostLine> lines;
  if (material)
    for (const auto& item : material->Items) lines.push_back({item.ItemId, item.Quantity});
  auto answer = std::make_shared<std::optional<bool>>();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitBreak.Confirmation", lines, answer);
  while (!answer->has_value()) co_yield nullptr;
  if (!**answer || !self) {
    if (page) page->EndRaise();
    co_return;
  }
  auto row = unit->UnitData();
  const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  const int32_t piecesBefore = BreakViews::Held(blueprint);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->UnitInventory()->API_SkillUp() : nullptr;
  if (request) co_yield request->Request(unit->InvId(), CGameServer::CUnitInventory::CAPI_SkillUp::EUpgradeType::BREAK);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self || !page) co_return;
  SetUnit(unit->InvId());
  if (!request || request->isError()) {
    const std::string code = request ? request->err : std::string("ERROR_NETWORK");
    CL_UnitRaisingFlow::ErrorCode(code);
    CLog::Error("Break refused: " + code);
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  page->blockUnitSelect = true;
  page->UpgradeSucceedVFX();
  if (CL_UnitDetail_3DController* viewer = page->Unit3DController.Get()) viewer->playCVAndReact("Level Up");
  const int32_t after = InvUnit ? InvUnit->BreakLevel() : before;
  CLog::Info("unit break: " + unit->InvId() + ", " + std::to_string(before) + " -> " + std::to_string(after));
  // The pieces the reply granted, as the inventory now holds them.
  const int32_t granted = BreakViews::Held(blueprint) - piecesBefore;
  if (granted > 0 && (ui = CGlobalManager::UIUtility())) {
    auto closed = std::make_shared<bool>(false);
    ui->MessageBoxOk(BreakViews::ItemName(blueprint) + " +" + std::to_string(granted), std::nullopt,
                     [closed](auto&&...) { *closed = true; });
    while (!*closed && page) co_yield nullptr;
  }
  if (page) {
    page->blockUnitSelect = false;
    page->EndRaise();
  }
}
