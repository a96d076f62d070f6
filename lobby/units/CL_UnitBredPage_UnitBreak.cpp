/*
 * Shows what the next break of a unit brings and carries the break out. SetUnit fills the views
 * and starts loading the unit's weapon model, and UnitStatusUpdate redraws the part that depends
 * on the before/after toggle. Submit takes the page's raise lock, checks the materials, asks the
 * player, sends the request and then runs OnUpgradeSucceed, which plays effects, voice and
 * presentation and announces the granted pieces. The weapon model is built by SpawnWeaponGO on a
 * hidden stage, turned by LateUpdate and revealed by OpenWeaponPage. These coroutines test their
 * Refs after waits, because the tab or page may have gone meanwhile.
 */
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"

#include <algorithm>
#include <optional>

#include "assets/CAssetLoader.h"
#include "battle/units/CB_Weapon.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererBounds.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "engine/render/Material.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_Transition.h"
#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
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
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "lobby/units/UnitBuffTexts.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitBredPage_UnitBreak);

namespace {

using BreakViews = CL_UnitRaisingViews;

// The break cost needs the constant to be present and to be an array with at least one element;
// each step is tested before the next one reads from it.
bool BreakConstantUsable() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("UpgradeMaterial_Break")) return false;
  auto array = setting->GameConstant->GetArray("UpgradeMaterial_Break");
  return array && !array->Elements().empty();
}

// Gives the pieces tied to the break that starts from this level: level 4 reads entry 4 of the
// table. The two bounds keep the index within 0 to 9; above that the result is a fixed 100, below
// it 0.
int32_t BreakPiecesFrom(int32_t breakLevel) {
  if (breakLevel > 9) return 100;
  if (breakLevel < 0) return 0;
  return CPlayerInfo::CUnitInventory::Unit::NextWeaponFragFromBreakLevel[breakLevel];
}

}  // namespace

std::string CL_UnitBredPage_UnitBreak::GetSkillLevel(const std::string& rawText) { return CL_SkillBox::GetSkillLevel(rawText); }

std::string CL_UnitBredPage_UnitBreak::GetSkillName(const std::string& rawText) { return CL_SkillBox::GetSkillName(rawText); }

// Finds the buff that grows with the break level and with nothing else. A key counts whether it
// stands in the unit's entry or in the description's own parameters. An entry with both BreakLevel
// and Passive1Level is passed over, and the first that fits wins. The result is empty when none
// fits.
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

// The fill stops at 1, while the label keeps the true count, so a player holding more than a whole
// weapon's worth sees a full bar with the larger number beside it.
std::pair<float, std::string> CL_UnitBredPage_UnitBreak::FragmentBar(int32_t owned) {
  const float fill = std::clamp(static_cast<float>(owned) / static_cast<float>(kWholeWeapon), 0.0f, 1.0f);
  return {fill, std::to_string(owned) + "/" + std::to_string(kWholeWeapon)};
}

void CL_UnitBredPage_UnitBreak::Bind() {
  if (bound_) return;
  // Set before the work so that the handlers below are added once only; SetUnit calls Bind again
  // on each refresh.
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
  // Levels/Before and Levels/After are each bound twice, once as the object to switch on and off
  // and once as the text to write.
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
  // The button is only set up where the template has the node; without it the reference stays
  // null, and no handler is added further down.
  if (!submitBtn && root->Find("Submit")) submitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Submit"));
  if (!WeaponDetailBtn && root->Find("Weapon/Detail"))
    WeaponDetailBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Weapon/Detail"));
  if (!ExitWeaponBtn && root->Find("WeaponView/Exit"))
    ExitWeaponBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "WeaponView/Exit"));
  TemplateViews::Bind(WeaponTransition, root, "WeaponView");
  TemplateViews::Bind(WeaponDescription, root, "WeaponView/Description");
  if (!Weapon3D)
    if (engine::Transform* t = root->Find("WeaponView/Weapon3D")) Weapon3D = engine::Ref<engine::Transform>(t);
  // Handlers keep a Ref to the tab, so a press after its destruction finds null.
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  // Submit runs as a coroutine of the tab and is not started without a unit. Repeated presses are
  // sorted out inside it by BeginRaise.
  if (IUI_Button* b = submitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitBreak* tab = self.Get(); tab && tab->InvUnit) tab->StartCoroutine(tab->Submit());
    });
  if (IUI_Button* b = WeaponDetailBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitBreak* tab = self.Get()) tab->OpenWeaponPage();
    });
  if (IUI_Button* b = ExitWeaponBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitBreak* tab = self.Get()) tab->CloseWeaponPage();
    });
}

// Puts the weapon view into its closed state without animation, so that it does not flash up when
// the tab first appears.
void CL_UnitBredPage_UnitBreak::Setup() {
  Bind();
  if (CUI_Transition* t = WeaponTransition.Get()) t->Show(false, false);
  if (engine::Transform* w = Weapon3D.Get()) w->gameObject()->SetActive(false);
}

// Refreshes the whole tab for one unit and is called again after each break request. Without a
// unit it shows the empty state and leaves early; with one, it fills cost and levels, then the
// status, then the weapon.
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
    if (engine::Transform* w = Weapon3D.Get()) w->gameObject()->SetActive(false);
    return;
  }
  auto now = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), nullptr, false);
  if (!now) {
    CLog::Error("The break tab found no design row for unit " + InvUnit->UnitId);
    return;
  }
  // The next level is held to 10: b = 3 gives n = 4, and b = 10 gives n = 10.
  const int32_t b = InvUnit->BreakLevel(), n = std::clamp(b + 1, 1, 10);
  // At level 10 there is nothing left to break, so the after group and the preview toggle are
  // taken away and the disabled mark is shown.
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
      // The label has room for the first material only; Validate and the confirmation go through
      // the whole list.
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
  // Level 0 has no numeral to show, so the empty mark takes its place; exactly one of the two
  // objects is active.
  BreakViews::SetActive(beforeBreakGO, b > 0);
  BreakViews::SetActive(beforeBreakEmptyGO, b < 1);
  BreakViews::SetText(afterBreakText, BreakViews::Orange(CMath::toRomanSafe(n, "")));
  // A tab without a page shows the preview, which is also the starting value of the page's flag.
  UnitStatusUpdate(page ? page->isPreviewingUnit : true);
  // UnitStatusUpdate has already written the blueprint line without the bar. The bar depends on
  // the pieces held and not on the toggle, so it is drawn here, with each new look at the unit.
  ShowBlueprint(true);
  // The unit's own weapon: its description and a fresh turning model, hidden until the view opens.
  weaponActionData = CDatabase::Action().GetData(now->m_param ? now->m_param->GetString("SelfWeapon", "") : std::string());
  if (!weaponActionData) return;
  if (engine::Transform* w = Weapon3D.Get()) w->gameObject()->SetActive(false);
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The earlier build is stopped first, or two runs would clear and fill the same stage. The
  // coroutine belongs to the lobby manager and not to this tab, so it can go on when the tab is
  // switched off, and SpawnWeaponGO has to check for itself that the tab still exists.
  if (lobby && setup3DWeaponCoroutine) lobby->StopCoroutine(setup3DWeaponCoroutine);
  if (lobby) setup3DWeaponCoroutine = lobby->StartCoroutine(SpawnWeaponGO(weaponActionData->m_desc ? weaponActionData->m_desc->m_id : std::string()));
  if (CWeaponDescription* d = WeaponDescription.Get()) d->SetWeapon(weaponActionData, EWeaponQuality::PREFECT);
}

// Redraws status, break buff and blueprint line for either the present or the next level. The page
// calls it when the toggle is pressed, so it must cope with having no unit.
void CL_UnitBredPage_UnitBreak::UnitStatusUpdate(bool isPreviewingUnit) {
  if (!InvUnit) return;
  auto now = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), nullptr, false);
  if (!now) return;
  const int32_t level = InvUnit->GetLevel().m_UnitLevel;
  std::shared_ptr<CB_UnitData> shown = now;
  if (isPreviewingUnit && InvUnit->BreakLevel() <= 9) {
    // The preview changes a copy of the unit's levels and asks the database for the row that would
    // result; the unit itself is not touched.
    CUnitLevel next = InvUnit->GetLevel();
    next.LevelBreak = std::clamp(InvUnit->BreakLevel() + 1, 1, 10);
    if (auto after = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(InvUnit->UnitId, InvUnit.get(), &next, false)) shown = after;
  }
  if (CL_StatusBox* box = StatusBox.Get()) {
    // The pointers differ only when a preview row was found. With the toggle off, at level 10, or
    // when the lookup fails, the box shows the plain values with no comparison.
    if (shown != now) box->SetUnitWithComparison(now, *InvUnit, shown, level, 0, 0, 0.0f);
    else box->SetUnit(now, *InvUnit);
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
  // One text holds both parts: GetSkillName and GetSkillLevel each take their piece out of it.
  const std::string name = unitbuffs::Text(*id, "Name");
  BreakViews::SetText(breakSkillName, GetSkillName(name));
  BreakViews::SetText(breakSkillLevel, GetSkillLevel(name));
  BreakViews::SetText(breakSkillDesc, unitbuffs::Text(*id, "Desc"));
}

// With withBar false only the text line is written, which is enough for a toggle press. A unit
// without a weapon blueprint gets an empty line, and the bar is left alone.
void CL_UnitBredPage_UnitBreak::ShowBlueprint(bool withBar) {
  if (!InvUnit) return;
  auto row = InvUnit->UnitData();
  const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  if (blueprint.empty()) {
    BreakViews::SetText(blueprintText, "");
    return;
  }
  // The number after the plus sign belongs to the break from the current level, whichever way the
  // preview toggle stands.
  const int32_t next = BreakPiecesFrom(InvUnit->BreakLevel());
  BreakViews::SetText(blueprintText, BreakViews::ItemName(blueprint) + "  +" + std::to_string(next));
  if (!withBar) return;
  auto [fill, label] = FragmentBar(BreakViews::Held(blueprint));
  BreakViews::SetText(fragmentLabel, label);
  // The bar is drawn by moving its right anchor: a fill of 0.25 ends it at a quarter of its
  // parent's width.
  if (engine::RectTransform* bar = fragmentFill.Get()) bar->anchorMax(engine::Vector2{fill, 1.0f});
}

// Checks on the client, before the player is asked, whether a break can be paid for. Only a
// material shortage reports an error code, and it stops at the first item that falls short; the
// other refusals just return false. The server's reply still decides afterwards.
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
  // The tab and the page are held as Refs across the waits below, since either can be destroyed
  // while the question or the request is open.
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  engine::Ref<CL_UnitBredPage> page = UnitBredPage;
  // The lock is taken before the first wait, so a second press during the question or the request
  // ends here and leaves the running raise alone.
  if (!InvUnit || !page || !page->BeginRaise()) co_return;
  // The run keeps its own hold on the unit: InvUnit is replaced whenever SetUnit runs, while the
  // request must go to the unit the player confirmed.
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
  // The answer is shared with the dialog's side and stays empty until the player decides, so no
  // answer yet and a refusal are told apart.
  auto answer = std::make_shared<std::optional<bool>>();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitBreak.Confirmation", lines, answer);
  while (!answer->has_value()) co_yield nullptr;
  // A refusal, or a tab that has gone, gives the lock back before leaving; otherwise the page
  // would ignore tab and slot presses from then on.
  if (!**answer || !self) {
    if (page) page->EndRaise();
    co_return;
  }
  auto row = unit->UnitData();
  const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  // Counted before the request goes out, because the reply changes the inventory. With 20 pieces
  // before and 35 after, 15 are announced.
  const int32_t piecesBefore = BreakViews::Held(blueprint);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The waiting box is only needed for the time of the request, so it is opened after the player
  // has agreed and not while the question stands.
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->UnitInventory()->API_SkillUp() : nullptr;
  if (request) co_yield request->Request(unit->InvId(), CGameServer::CUnitInventory::CAPI_SkillUp::EUpgradeType::BREAK);
  // The utility is fetched anew, as the pointer from before the wait may no longer hold. The box
  // is dismissed ahead of the checks below, so it does not stay open when the tab has gone.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self || !page) co_return;
  // The tab is refreshed before the result is looked at, so a refused request also leaves the
  // views in step with the inventory.
  SetUnit(unit->InvId());
  if (!request || request->isError()) {
    // Without a request object no server was reached, and the general network code stands in for
    // the reply's own.
    const std::string code = request ? request->err : std::string("ERROR_NETWORK");
    CL_UnitRaisingFlow::ErrorCode(code);
    CLog::Error("Break refused: " + code);
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  SetUnit(unit->InvId());
  // The pieces the reply granted, as the inventory now holds them.
  const int32_t granted = BreakViews::Held(blueprint) - piecesBefore;
  auto task = OnUpgradeSucceed(before, granted, unit->UnitId);
  // The raise is held until effects, presentation and item display are through; only then does the
  // lock go back.
  co_yield task;
  CLog::Debug("After upgrade: break" + std::to_string(InvUnit ? InvUnit->BreakLevel() : before));
  if (page) page->EndRaise();
}

// Plays everything that follows a granted break, in order: effects and voice, the presentation,
// then the item display. charID is taken by value so that the coroutine owns its text over the
// waits.
engine::IEnumerator CL_UnitBredPage_UnitBreak::OnUpgradeSucceed(int32_t breakLevelBefore, int32_t weaponFragAmount,
                                                              std::string charID) {
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  engine::Ref<CL_UnitBredPage> page = UnitBredPage;
  if (!page) co_return;
  // The effects come before the voice, because UpgradeSucceedVFX starts by clearing, and clearing
  // drops any voice set being loaded.
  page->UpgradeSucceedVFX();
  // SetUnit has already run with the new data, so this is the level after the break. Without a
  // unit the old level is used, and the presentation runs between equal levels.
  const int32_t after = InvUnit ? InvUnit->BreakLevel() : breakLevelBefore;
  CLog::Debug("unit break: " + (InvUnit ? InvUnit->InvId() : std::string()) + ", " + std::to_string(breakLevelBefore) +
              " -> " + std::to_string(after));
  page->PlayRaiseVoice("Level Up");
  // Keeps the slot from opening the unit choice until the last display is closed; it is released
  // at the end of this method.
  page->blockUnitSelect = true;
  auto presentation = ShowBreakPresentation(charID, breakLevelBefore, after);
  co_yield presentation;
  // The blueprint pieces the reply granted, announced once the presentation has ended.
  std::vector<CUI_Utility::CItemGetDisplay_ItemShow> items;
  auto row = InvUnit ? InvUnit->UnitData() : nullptr;
  const std::string blueprint = row ? CUnitRaisingRules::SelfWeaponBlueprint(*row) : std::string();
  // Nothing is announced for a unit without a blueprint or when the count did not rise.
  if (!blueprint.empty() && weaponFragAmount > 0) {
    CUI_Utility::CItemGetDisplay_ItemShow item;
    item.ItemId = blueprint;
    item.Quantity = weaponFragAmount;
    items.push_back(item);
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!items.empty() && ui && self) {
    // The flag is shared with the callback, so a display that closes after this coroutine has
    // ended still writes to living memory.
    auto shown = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(std::move(items), true, [shown](bool) { *shown = true; });
    while (!*shown) co_yield nullptr;
  }
  if (CL_UnitBredPage* p = page.Get()) p->blockUnitSelect = false;
}

// Plays the break presentation and returns when it has finished. An instance already at hand is
// used first, then the one Instance gives, and only without either is the template loaded. If it
// cannot be made, the method logs that and returns, so the raise goes on without it.
engine::IEnumerator CL_UnitBredPage_UnitBreak::ShowBreakPresentation(std::string charID, int32_t from, int32_t to) {
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  if (!unitBreakLvUpInstance) unitBreakLvUpInstance = engine::Ref<Qv_GetNewCharPrefabMasterController>(Qv_GetNewCharPrefabMasterController::Instance());
  if (!unitBreakLvUpInstance) {
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    co_yield loader.GetAsset(kBreakPresentationTemplate, true);
    if (!self) co_return;
    engine::GameObject* go = loader.obj ? loader.obj->Instantiate() : nullptr;
    if (!go) {
      CLog::Error(std::string("The break presentation ") + kBreakPresentationTemplate + " could not be made");
      co_return;
    }
    // The presentation is placed beside the page and not inside it, so it does not go with the
    // tab. That is why OnDestroy has to take the share handler off it.
    if (CL_UnitBredPage* page = UnitBredPage.Get()) go->transform()->SetParent(page->transform()->parent(), false);
    unitBreakLvUpInstance = engine::Ref<Qv_GetNewCharPrefabMasterController>(go->GetComponent<Qv_GetNewCharPrefabMasterController>());
    if (!unitBreakLvUpInstance) {
      CLog::Error(std::string("The break presentation ") + kBreakPresentationTemplate + " has no presentation");
      // An object without the presentation component could not be played or found again, so it is
      // removed at once.
      engine::Object::Destroy(go);
      co_return;
    }
  }
  Qv_GetNewCharPrefabMasterController* show = unitBreakLvUpInstance.Get();
  // Raised before the handler is added and the play begins: an end reported during PlayNow itself
  // then still clears it, and the loop below does not wait for an event already past.
  WaitingPanelDismiss = true;
  // The end of this run hides the presentation and lets the tab go on.
  const int handler = show->OnFinish.Add([self] {
    if (CL_UnitBredPage_UnitBreak* tab = self.Get()) tab->WaitingPanelDismiss = false;
  });
  show->gameObject()->SetActive(true);
  // The share button of the presentation shares the picture of this break, as a new unit's is.
  if (shareHandler_) show->OnShareButtonClicked.Remove(shareHandler_);
  // The handler stays attached after this run so that its id can be removed by the next run or by
  // OnDestroy. Testing WaitingPanelDismiss keeps it quiet when the same presentation is used by
  // others in between.
  shareHandler_ = show->OnShareButtonClicked.Add([self](const Qv_GetNewCharPrefabMasterController::ShareButtonOnClickData& data) {
    if (CL_UnitBredPage_UnitBreak* tab = self.Get(); tab && tab->WaitingPanelDismiss) CL_GetNewUnitPage::OnShare(data);
  });
  show->PlayNow(charID, from, to, Qv_GetNewCharPrefabMasterController::Mode::Regular);
  while (self && WaitingPanelDismiss && unitBreakLvUpInstance) co_yield nullptr;
  // The finish handler is taken off here, or each further break would add one more to the reused
  // presentation.
  if (Qv_GetNewCharPrefabMasterController* done = unitBreakLvUpInstance.Get()) done->OnFinish.Remove(handler);
  // Cleared through the Ref, since the loop also ends when the tab or the presentation has gone.
  if (CL_UnitBredPage_UnitBreak* tab = self.Get()) tab->WaitingPanelDismiss = false;
}

// Gives the weapon the whole screen: the unit's model, the top menu with its bar and back button,
// and the bottom menu's button are all hidden. CloseWeaponPage undoes each step, so a part added
// to one belongs in the other too.
void CL_UnitBredPage_UnitBreak::OpenWeaponPage() {
  if (CUI_Transition* t = WeaponTransition.Get()) t->Show(true, true);
  if (engine::Transform* w = Weapon3D.Get()) w->gameObject()->SetActive(true);
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (page) CL_UnitRaisingViews::SetActive(page->Unit3DWarp, false);
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->Show(false, true);
    top->ShowBar(false, true);
    if (top->BackButton) top->BackButton->gameObject()->SetActive(false);
  }
  if (CL_BottomMenu* bottom = lobby ? lobby->BottomMenu.Get() : nullptr) bottom->ShowMenuButton(false, true);
}

// The weapon model is hidden at once while the view still fades, and the unit's model returns in
// the same step, so the two are not shown together.
void CL_UnitBredPage_UnitBreak::CloseWeaponPage() {
  if (CUI_Transition* t = WeaponTransition.Get()) t->Show(false, true);
  if (engine::Transform* w = Weapon3D.Get()) w->gameObject()->SetActive(false);
  CL_UnitBredPage* page = UnitBredPage.Get();
  if (page) CL_UnitRaisingViews::SetActive(page->Unit3DWarp, true);
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->Show(true, true);
    top->ShowBar(true, true);
    if (top->BackButton) top->BackButton->gameObject()->SetActive(true);
  }
  if (CL_BottomMenu* bottom = lobby ? lobby->BottomMenu.Get() : nullptr) bottom->ShowMenuButton(true, true);
}

// Shares of the presentation must not stay tied to a tab that has gone. An id of 0 means that no
// handler is attached.
void CL_UnitBredPage_UnitBreak::OnDestroy() {
  if (Qv_GetNewCharPrefabMasterController* show = unitBreakLvUpInstance.Get(); show && shareHandler_)
    show->OnShareButtonClicked.Remove(shareHandler_);
  shareHandler_ = 0;
}

// Does nothing until SpawnWeaponGO has set weaponRoot. The step grows with the frame time, so the
// speed does not depend on the frame rate: a RotateSpeed of 0.5 turns 50 degrees a second.
void CL_UnitBredPage_UnitBreak::LateUpdate() {
  engine::Transform* root = weaponRoot.Get();
  if (!root) return;
  const float degrees = RotateSpeed * 100.0f * engine::Time::deltaTime();
  // Multiplied on the right, the step turns the node about its own upright axis, on top of the
  // rotation it already has.
  root->localRotation(root->localRotation() * engine::Quaternion::Euler({0, degrees, 0}));
}

// Shrinks the model on screens narrower than 16:9 and never enlarges it on wider ones. At 4:3 the
// aspect is 1.3333, which gives 0.75 of the factor; at 21:9 the factor stays whole.
float CL_UnitBredPage_UnitBreak::WeaponFitScale(float factor, float aspect) {
  return factor * std::min(aspect / 1.7777778f, 1.0f);
}

// Leaves its result in loadedWeaponGORefForInstaniate, which SpawnWeaponGO reads after the wait.
// The member is emptied first, so a load that fails ends in null and not in the previous weapon.
engine::IEnumerator CL_UnitBredPage_UnitBreak::LoadWeaponPrefab(std::string actionID) {
  loadedWeaponGORefForInstaniate.reset();
  auto action = CDatabase::Action().GetData(actionID);
  std::string templateId;
  if (action && action->m_param())
    for (const char* key : allWeaponPosID) {
      if (!action->m_param()->ContainsKey(key)) continue;
      const std::string value = action->m_param()->GetString(key, "");
      if (!value.empty()) {
        templateId = value;
        break;
      }
      engine::Debug::LogError("No weaponPos found from actionID = " + actionID);
    }
  if (templateId.empty()) co_return;
  // Result and flag are shared with the callback, so an answer that arrives after this coroutine
  // was stopped does not write into its lost frame.
  auto loaded = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  auto finished = std::make_shared<bool>(false);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(templateId, [loaded, finished](std::shared_ptr<engine::ObjectTemplate> t) {
    *loaded = std::move(t);
    *finished = true;
  });
  request.Load();
  while (!*finished && !request.IsLoadEnded()) co_yield nullptr;
  loadedWeaponGORefForInstaniate = *loaded;
  if (!loadedWeaponGORefForInstaniate) engine::Debug::LogError("can't load weapon prefab -> actionID = " + actionID);
}

// Builds the turning model under Weapon3D in nested nodes: one for placing, one that LateUpdate
// spins, one for the tilt, and the weapon itself inside. The id is taken by value so it outlives
// the caller's temporary text. An early exit leaves weaponRoot empty, and nothing turns.
engine::IEnumerator CL_UnitBredPage_UnitBreak::SpawnWeaponGO(std::string id) {
  engine::Ref<CL_UnitBredPage_UnitBreak> self(this);
  if (id.empty()) {
    CLog::Error("spawnWeaponGO's input is a null id, abort");
    co_return;
  }
  engine::Transform* stage = Weapon3D.Get();
  if (!stage) {
    CLog::Error("Weapon3D is null, abort");
    co_return;
  }
  // Let go before the old nodes are destroyed, so LateUpdate does not turn a model that is being
  // removed.
  weaponRoot = {};
  // Runs from the last child to the first, so the remaining indexes stay right whether a child
  // leaves the list at once or later.
  for (int32_t i = stage->childCount() - 1; i >= 0; --i) engine::Object::Destroy(stage->GetChild(i)->gameObject());
  auto node = [](const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->localPosition({0, 0, 0});
    go->transform()->localScale({1, 1, 1});
    go->transform()->localRotation(engine::Quaternion::identity());
    return go->transform();
  };
  engine::Transform* top = node("topScaleCameraSpaceZTransform", stage);
  // The halved z scale flattens the depth of all that hangs below, while width and height are
  // kept.
  top->localPosition({0, 0, -166});
  top->localScale({1, 1, 0.5f});
  engine::Transform* spin = node("WeaponRoot", top);
  spin->localEulerAngles({0, 180, 0});
  // The tilt sits below the spinning node, so the weapon turns about the upright axis with its 30
  // degree lean carried round. Both nodes are held as Refs because they are used again after the
  // waits.
  engine::Ref<engine::Transform> localRotate(node("WeaponLocalRotate", spin));
  localRotate->localEulerAngles({30, 0, 0});
  engine::Ref<engine::Transform> spinRef(spin);
  auto load = LoadWeaponPrefab(id);
  co_yield load;
  co_yield nullptr;
  co_yield nullptr;
  if (!self) co_return;
  if (!loadedWeaponGORefForInstaniate) {
    CLog::Error("loadedWeaponGORefForInstaniate is null, abort spawnWeaponGO");
    co_return;
  }
  engine::Ref<engine::GameObject> weaponGO(loadedWeaponGORefForInstaniate->Instantiate());
  co_yield nullptr;
  if (!self) co_return;
  if (!weaponGO) {
    engine::Debug::LogError("because weaponGO is null(can't load correctly(which is not expected), now ignore spawnWeaponGO logic this time");
    co_return;
  }
  // The stage can be cleared during the waits. The new weapon has no parent yet at this point, so
  // it would stay behind in the scene if it were not destroyed here.
  if (!localRotate) {
    CLog::Warn("weaponLocalRotateLayer is null! Will stop spawning weapon3D");
    engine::Object::Destroy(weaponGO.Get());
    co_return;
  }
  engine::Transform* weapon = weaponGO->transform();
  // After joining the tilt node the weapon is set to zero offset and unit scale; the box measured
  // below is only a fit for a model in that state.
  weapon->SetParent(localRotate.Get(), false);
  weapon->localPosition({0, 0, 0});
  weapon->localRotation(engine::Quaternion::identity());
  weapon->localScale({1, 1, 1});
  CB_Weapon* component = weaponGO->GetComponent<CB_Weapon>();
  if (!component) {
    engine::Debug::LogError("because CB_Weapon is null, now ignore spawnWeaponGO logic this time - " + id);
    co_return;
  }
  engine::MeshRenderer* mesh = component->MeshRenderer.Get();
  // A weapon drawn by a skinned mesh names no plain mesh renderer: its skinned renderer stands in.
  engine::SkinnedMeshRenderer* skinned = mesh ? nullptr : weaponGO->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (!mesh && !skinned) {
    engine::Debug::LogError("because CB_Weapon.MeshRenderer is null, now ignore spawnWeaponGO logic this time - " + id);
    co_return;
  }
  // This starting value is what a skinned weapon keeps for its line widths at the end; the mesh
  // branch replaces it.
  float f = 2000.0f;
  if (mesh) {
    // The model's height fills the view: its renderer's world box, taken at unit scale, sets the
    // factor, and the offset centres the box on the turning node.
    const std::optional<engine::Bounds> box = engine::RendererWorldBounds(*mesh);
    // A missing or flat box counts as height 1, which keeps the division below from meeting zero
    // and gives a factor of 1000.
    const float boundsHeight = box && box->size.y > 0.0f ? box->size.y : 1.0f;
    const float boundsCentreY = box ? box->center.y : mesh->transform()->position().y;
    // A box 2 units high gives 2000 / 4 = 500, and one 4 units high gives 250, so tall and short
    // weapons come out at like heights.
    f = 2000.0f / (2.0f * boundsHeight);
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 1.7777778f;
    // With a factor of 500 and a box centre 0.3 above the weapon's origin, the model is moved down
    // by 150. Both heights are read while the weapon still has unit scale, so this has to come
    // before the scaling.
    weapon->localPosition({0, f * (weapon->position().y - boundsCentreY), 0});
    const float uniform = WeaponFitScale(f, aspect);
    weapon->localScale({uniform, uniform, uniform});
  } else {
    // A posed model has no box of its rest shape to fit by: it takes a fixed place, size and tilt.
    weapon->localPosition({0, -160, 0});
    weapon->localScale({2500, 2500, 2500});
    localRotate->localEulerAngles({255, 0, 0});
  }
  // Handed to LateUpdate only now, so the turning starts with a model that is placed and sized.
  weaponRoot = spinRef;
  const int32_t uiLayer = engine::LayerMask::NameToLayer("UI");
  if (engine::Transform* r = weaponRoot.Get()) {
    r->gameObject()->layer(uiLayer);
    // Inactive children are included, as the stage is normally still hidden while the model is
    // being built.
    for (engine::Transform* t : r->gameObject()->GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->layer(uiLayer);
  }
  // The turning weapon takes no light probes, draws over the view's other parts, and its outline
  // keeps one thickness whatever its size.
  if (engine::Transform* r = weaponRoot.Get()) {
    if (auto* graphics = r->gameObject()->GetComponentInChildren<Qv_WeaponGraphicsController>(true))
      graphics->ignoreLightProbePercentage = 1.0f;
    // Material changes are limited to what exists: a weapon without a renderer or with an empty
    // first material just keeps its look.
    if (CB_Weapon* shown = r->gameObject()->GetComponentInChildren<CB_Weapon>(true))
      if (engine::Renderer* renderer = shown->WeaponRenderer()) {
        renderer->sortingOrder(30000);
        const std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials();
        if (!materials.empty() && materials.front()) {
          materials.front()->DisableKeyword("uniformEdgeThickness_ON");
          if (materials.front()->HasProperty("_EdgeThickness")) materials.front()->SetFloat("_EdgeThickness", 4000.0f);
        }
        // The further materials draw after everything else of the view.
        for (size_t i = 1; i < materials.size(); ++i)
          if (materials[i]) materials[i]->renderQueue(5000);
      }
  }
  // The model's lines (trails, strings) widen with the model.
  if (weaponGO)
    for (engine::LineRenderer* line : weaponGO->GetComponentsInChildren<engine::LineRenderer>(true)) line->widthMultiplier *= f;
  // The stage gets its own scale last, after the box was measured; x and y follow Scale and the
  // depth stays at 1.
  stage->localScale({Scale, Scale, 1});
}
