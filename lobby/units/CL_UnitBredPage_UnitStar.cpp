/*
 * Drives the star-up tab of the unit raising page: it shows a unit's star now and after the next
 * step, prices that step, and carries it out. SetUnit is the entry point for drawing; it looks the
 * unit up again by its inventory id, stores it in _InvUnit, fills costs and stars, and hands over
 * to UnitStatusUpdate for ribbons and stats. Submit runs as a coroutine through validation,
 * confirmation and the server request, then redraws from the holdings before OnUnitUpgraded
 * compares the new star with the one below it. The same tab serves an older page layout, which
 * takes some branches of its own.
 */
#include "lobby/units/CL_UnitBredPage_UnitStar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/ui/Image.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitUpgrade_ItemList.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/QvAnnouncementPages.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitBredPage_UnitStar);

namespace {

using StarViews = CL_UnitRaisingViews;

// Star counts outside 1 to 5 are clamped, so 0 reads the text "Star1" and 7 reads "Star5".
std::string StarGrade(int32_t stars) {
  return StarViews::Text("UnitStar", ("Star" + std::to_string(std::clamp(stars, 1, 5))).c_str());
}

// "+0;-#": a plus before zero and positive values, a minus before negative ones.
std::string StarSigned(int64_t v) { return (v >= 0 ? "+" : "-") + std::to_string(v >= 0 ? v : -v); }

// False while the settings are not there, the key is absent, or its array is empty. Validate asks
// this before it requests the star material, and then refuses without a message.
bool StarConstantUsable() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("UpgradeMaterial_ExtraStar")) return false;
  auto array = setting->GameConstant->GetArray("UpgradeMaterial_ExtraStar");
  return array && !array->Elements().empty();
}

}  // namespace

// Both Setup and SetUnit call this, whichever comes first, and bound_ lets the body run once.
// Without that guard a second pass would add the press handlers again, and one press would start
// Submit twice.
void CL_UnitBredPage_UnitStar::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(StatusBox, root, "StatusBox");
  TemplateViews::BindObject(StatusBoxEmpty, root, "StatusBoxEmpty");
  TemplateViews::BindObject(errorGO, root, "Error");
  TemplateViews::Bind(errorText, root, "Error/Text");
  TemplateViews::BindObject(submitBtnDisabled, root, "Submit/Disabled");
  TemplateViews::BindObject(afterStarGOGroup, root, "Grades/After");
  TemplateViews::BindObject(beforeStarGOGroup, root, "Grades/Before/Stars");
  TemplateViews::Bind(beforeUnitPosition, root, "Grades/Before/Name");
  TemplateViews::Bind(afterUnitPosition, root, "Grades/After/Name");
  // A row that already holds stars is left alone. Otherwise the children Star0 to Star4 are looked
  // up and absent ones skipped, so a row can be shorter than five; LightStars therefore goes by
  // the row's size.
  for (const auto& [row, path] : {std::pair{&beforeStarGOs, "Grades/Before/Stars/Star"}, std::pair{&afterStarGOs, "Grades/After/Stars/Star"}})
    if (row->empty())
      for (int32_t i = 0; i < 5; ++i)
        if (engine::Transform* star = root->Find(path + std::to_string(i))) row->emplace_back(star->gameObject());
  TemplateViews::Bind(leftRibbon, root, "Grades/LeftRibbon");
  TemplateViews::Bind(rightRibbon, root, "Grades/RightRibbon");
  TemplateViews::Bind(costNeededText, root, "Cost/Coin");
  TemplateViews::Bind(itemsText, root, "Cost/Items");
  TemplateViews::Bind(ItemList, root, "Cost/Materials");
  // Keeps a button that is already set, and leaves the reference empty when the path does not
  // exist. That is why each handler below is attached only after a null test.
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(submitBtn, "Submit");
  button(shortcutBtn, "Error/Shortcut");
  // The handlers capture this reference instead of a raw pointer and resolve it at each press, so
  // a press that arrives after the tab is gone does nothing.
  engine::Ref<CL_UnitBredPage_UnitStar> self(this);
  if (IUI_Button* b = submitBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      if (CL_UnitBredPage_UnitStar* tab = self.Get(); tab && tab->_InvUnit) tab->StartCoroutine(tab->Submit());
    });
  if (IUI_Button* b = shortcutBtn.Get()) b->OnPressed.Add([self](IUI_Button*) {
      CL_UnitBredPage_UnitStar* tab = self.Get();
      CL_UnitBredPage* page = tab ? tab->UnitBredPage.Get() : nullptr;
      if (!page || page->Raising()) return;
      // The older page has no tabs: its shortcut opens the other older page with the unit.
      if (page->OlderPage()) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        cson->SetString("UnitInvId", page->CurrentInvId());
        CUI_URL::Go("Lobby/Team/Exp", cson);
        return;
      }
      page->UpdatePageUI(0);
    });
}

void CL_UnitBredPage_UnitStar::Setup() { Bind(); }

// Shows the first count stars of the row and hides the rest: a count of 3 in a row of five shows
// indexes 0 to 2. A count above the row's size shows the whole row, and hidden stars get no
// sprite.
void CL_UnitBredPage_UnitStar::LightStars(const std::vector<engine::Ref<engine::GameObject>>& row, int32_t count) {
  for (size_t i = 0; i < row.size(); ++i)
    if (engine::GameObject* star = row[i].Get()) {
      star->SetActive(static_cast<int32_t>(i) < count);
      if (static_cast<int32_t>(i) < count) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(star, starSprites_, "common");
    }
}

// The sprite name is the prefix with the star number appended, and both ribbons take the same one.
// During a preview the caller passes the next star, not the present one.
void CL_UnitBredPage_UnitStar::SetRibbons(int32_t stars) {
  const std::string sprite = ribbonSpriteNamePrefix + std::to_string(stars);
  for (const auto& ribbon : {leftRibbon, rightRibbon})
    if (CUI_UGUIAtlasSpriteAssigner* assigner = ribbon.Get()) assigner->SetSpriteByName(sprite);
}

// The announcement is kept for reuse after the first star-up, so the tab has to destroy it when it
// goes itself.
void CL_UnitBredPage_UnitStar::OnDestroy() {
  if (QvCharStarLevelUpPrefab* announcement = _charStarLevelUpPrefabInstance.Get())
    engine::Object::Destroy(announcement->gameObject());
}

// Only hiding does anything here: it returns the page's unit info to the unpreviewed view, so a
// previewed star does not stay behind when the tab is left.
void CL_UnitBredPage_UnitStar::Show(bool show) {
  if (!show)
    if (CL_UnitBredPage* page = UnitBredPage.Get()) page->SetUpUnitInfo(_InvUnit, false);
}

// Stops at the first reason that fails, so a unit below its level cap that is also short of coins
// reports only the level. With mute set no box is shown. A null unit, an unusable constant or a
// missing material fails silently in either mode.
bool CL_UnitBredPage_UnitStar::Validate(const std::shared_ptr<Unit>& unit, bool mute) {
  if (!unit) return false;
  auto fail = [mute](const char* code) {
    if (!mute) CL_UnitRaisingFlow::ErrorCode(code);
    return false;
  };
  if (unit->Star() >= 5) {
    if (!mute)
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(StarViews::Text("UnitStar", "StarMax"));
    return false;
  }
  // Being exactly at the cap is enough, as is holding exactly the coins or items asked for in the
  // tests below.
  if (unit->GetLevel().m_UnitLevel < unit->MaxLevel()) return fail("ERROR_UNIT_LEVEL_NOT_ENOUGH");
  if (!StarConstantUsable()) return false;
  auto material = unit->GetSkillUpMaterial(Unit::ESkillType::STAR);
  if (!material) return false;
  if (StarViews::Coins() < material->Coin) return fail("ERROR_COIN_NOT_ENOUGH");
  for (const auto& item : material->Items)
    if (StarViews::Held(item.ItemId) < item.Quantity) return fail("ERROR_MATERIAL_NOT_ENOUGH");
  return true;
}

// Uses the list view when there is one, otherwise builds one text line per item as name, held and
// needed: 3 held of 5 needed ends in "3 / 5". An empty vector clears whatever the previous unit
// left there.
void CL_UnitBredPage_UnitStar::ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items) {
  if (CL_UnitUpgrade_ItemList* list = ItemList.Get()) {
    list->SetItems(items);
    return;
  }
  std::string text;
  for (const auto& item : items)
    text += (text.empty() ? "" : "\n") + StarViews::ItemName(item.ItemId) + "  " +
            StarViews::Enough(StarViews::Held(item.ItemId), item.Quantity, std::to_string(StarViews::Held(item.ItemId))) + " / " +
            std::to_string(item.Quantity);
  StarViews::SetText(itemsText, text);
}

// Draws one of three states: no usable unit, a unit at 5 stars, or a unit that can still rise. The
// first returns early; the other two end in UnitStatusUpdate. It is safe to repeat, and Submit
// relies on that to show the holdings after the request.
void CL_UnitBredPage_UnitStar::SetUnit(const std::string& unitInvId) {
  Bind();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  _InvUnit = info ? info->UnitInventory()->GetUnitByInvId(unitInvId) : nullptr;
  CL_UnitBredPage* page = UnitBredPage.Get();
  bool previewing = page ? page->isPreviewingUnit : true;
  const bool older = page && page->OlderPage();
  std::shared_ptr<CB_UnitData> now =
      _InvUnit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false) : nullptr;
  // The older page turns its toggle to the plain view and greys it out wherever no preview
  // applies: no unit, a unit the tables do not know, a unit at 5 stars.
  const bool olderNoPreview = older && (!now || _InvUnit->Star() >= 5);
  if (older) {
    StarViews::SetActive(page->ShowBtnDisabled, olderNoPreview);
    // Clears the page's own flag as well as the local copy, so SetUpUnitInfo below and
    // UnitStatusUpdate at the end both draw the plain view.
    if (olderNoPreview) page->isPreviewingUnit = previewing = false;
  }
  if (page) page->SetUpUnitInfo(_InvUnit, previewing);
  StarViews::SetActive(StatusBoxEmpty, !_InvUnit);
  if (CL_StatusBox* box = StatusBox.Get()) box->gameObject()->SetActive(static_cast<bool>(_InvUnit));
  // Only a unit without a design row is logged; having no unit at all is an ordinary empty tab.
  if (!_InvUnit || !now) {
    if (_InvUnit) CLog::Error(older ? std::string("unitdata == null!") : "The star tab found no design row for unit " + _InvUnit->UnitId);
    StarViews::SetText(costNeededText, "0");
    ShowMaterials({});
    StarViews::SetActive(errorGO, false);
    // The older page covers its star-up button whenever the star-up cannot go; the tab leaves
    // an empty tab's button bare.
    StarViews::SetActive(submitBtnDisabled, older);
    StarViews::SetText(beforeUnitPosition, "");
    StarViews::SetText(afterUnitPosition, "");
    LightStars(beforeStarGOs, 1);
    LightStars(afterStarGOs, 1);
    SetRibbons(1);
    if (page) page->SetPreviewButton(false);
    return;
  }
  // The target is capped, so 4 leads to 5 and 5 stays 5.
  const int32_t s = _InvUnit->Star(), p = std::min(s + 1, 5);
  const int32_t level = _InvUnit->GetLevel().m_UnitLevel;
  bool disabled = false;
  if (s >= 5) {
    StarViews::SetText(costNeededText, "0");
    ShowMaterials({});
    StarViews::SetActive(errorGO, true);
    StarViews::SetText(errorText, StarViews::Text("UnitStar", "StarMax"));
    // A unit at 5 stars may still be below its level cap, and then the shortcut to levelling stays
    // available beside the maximum-star message.
    if (IUI_Button* b = shortcutBtn.Get()) b->gameObject()->SetActive(level < _InvUnit->MaxLevel());
    StarViews::SetActive(afterStarGOGroup, false);
    if (page) page->SetPreviewButton(false);
    disabled = true;
  } else {
    auto material = _InvUnit->GetSkillUpMaterial(Unit::ESkillType::STAR);
    const int32_t coin = material ? material->Coin : 0;
    StarViews::SetText(costNeededText, StarViews::Enough(StarViews::Coins(), coin, std::to_string(coin)));
    ShowMaterials(material ? material->Items : std::vector<CPlayerInfo::CGeneralItem>{});
    StarViews::SetActive(afterStarGOGroup, true);
    if (page) page->SetPreviewButton(true);
    const bool below = level < _InvUnit->MaxLevel();
    StarViews::SetActive(errorGO, below);
    if (below) StarViews::SetText(errorText, StarViews::Text("UnitStar", "LvNotMax"));
    if (IUI_Button* b = shortcutBtn.Get()) b->gameObject()->SetActive(below);
    // Only a level below the cap or a missing material covers the button. Too few coins or items
    // leave it open to a press, and Validate then tells the player what is short.
    disabled = below || !material;
  }
  StarViews::SetActive(submitBtnDisabled, disabled);
  StarViews::SetText(beforeUnitPosition, StarGrade(s));
  StarViews::SetText(afterUnitPosition, StarViews::Orange(StarGrade(p)));
  LightStars(beforeStarGOs, s);
  LightStars(afterStarGOs, p);
  UnitStatusUpdate(previewing);
}

// Redraws only what depends on the preview switch, leaving costs and star rows as SetUnit set
// them. A unit at 5 stars gets the plain status box even while previewing, as there is no next
// star to compare with.
void CL_UnitBredPage_UnitStar::UnitStatusUpdate(bool isPreviewingUnit) {
  if (!_InvUnit) return;
  if (CL_UnitBredPage* page = UnitBredPage.Get()) page->SetUpUnitInfo(_InvUnit, isPreviewingUnit);
  SetRibbons(isPreviewingUnit ? std::min(_InvUnit->Star() + 1, 5) : _InvUnit->Star());
  CL_StatusBox* box = StatusBox.Get();
  auto now = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false);
  if (!box || !now) return;
  const int32_t level = _InvUnit->GetLevel().m_UnitLevel;
  const int32_t s = _InvUnit->Star(), p = std::min(s + 1, 5);
  if (!isPreviewingUnit || s >= 5) {
    box->SetUnit(now, *_InvUnit);
    return;
  }
  // A copy, so raising the star for the preview leaves the held unit untouched.
  CUnitLevel after = _InvUnit->GetLevel();
  // The extra star level counts from the unit's default star: with a default of 2 and a preview of
  // 4 stars it is 2. Without unit data the default counts as 0 and the value equals the previewed
  // star.
  after.m_ExtraStarLevel = p - (_InvUnit->UnitData() ? _InvUnit->UnitData()->DefualtStar() : 0);
  // The star the preview adds raises the cap the box shows.
  const int32_t starDifference = after.m_ExtraStarLevel - _InvUnit->GetLevel().m_ExtraStarLevel;
  box->SetUnitWithComparison(now, *_InvUnit,
                             CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), &after, false),
                             level, 0, starDifference, 0.0f);
}

// Works from its arguments alone. The first line is the gain in level cap between the two stars;
// the smaller lines follow the order of the table below.
CL_UnitBredPage_UnitStar::Announcement CL_UnitBredPage_UnitStar::AnnouncementLines(const CB_UnitData& before,
                                                                                  const CB_UnitData& after,
                                                                                  int32_t starBefore, int32_t starAfter) {
  auto label = [](const char* key) {
    return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "UnitDetail", key});
  };
  auto maxAt = [](int32_t stars) { return Unit::MAX_LEVEL[std::clamp(stars, 0, 5)]; };
  Announcement a;
  a.firstLineBigFontMessage = label("LvMax") + " " + StarSigned(maxAt(starAfter) - maxAt(starBefore));
  // Rounds to hundredths first, and the table then rounds to a whole number, so the two steps can
  // add up: 1.496 becomes 1.5 and then 2. Exact halves go to the even neighbour in the default
  // rounding mode, so 0.5 becomes 0.
  const double move = std::nearbyint(static_cast<double>(after.m_moveDistance - before.m_moveDistance) * 100.0) / 100.0;
  // Integer stats are widened to 64 bits before subtracting, so the difference cannot overflow.
  // SPD is taken the other way round because a smaller delay is the gain: 100 down to 95 gives +5.
  // Resistances are divided by 100 and floored, so +250 shows 2, +50 gives 0, and -50 gives -1.
  const struct {
    const char* key;
    int64_t value;
  } lines[] = {
      {"HP", int64_t{after.m_hpMax} - before.m_hpMax},
      {"STR", int64_t{after.m_physicalAttackPower} - before.m_physicalAttackPower},
      {"DEF", int64_t{after.m_physicalDefence} - before.m_physicalDefence},
      {"INT", int64_t{after.m_magicalAttackPower} - before.m_magicalAttackPower},
      {"RES", int64_t{after.m_magicalDefence} - before.m_magicalDefence},
      // "+0;-#" shows no decimals: a move change is rounded to a whole number.
      {"MOV", static_cast<int64_t>(std::nearbyint(move))},
      {"SPD", int64_t{before.m_baseDelay} - after.m_baseDelay},
      {"FireRes", static_cast<int64_t>(std::floor((after.m_fireResistance - before.m_fireResistance) / 100.0))},
      {"WaterRes", static_cast<int64_t>(std::floor((after.m_waterResistance - before.m_waterResistance) / 100.0))},
      {"ToxicRes", static_cast<int64_t>(std::floor((after.m_toxicResistance - before.m_toxicResistance) / 100.0))},
      {"ElectricalRes", static_cast<int64_t>(std::floor((after.m_electricResistance - before.m_electricResistance) / 100.0))},
  };
  // A stat whose value came out as 0 gets no line, including a small change that rounding removed.
  for (const auto& line : lines)
    if (line.value != 0) a.extraLineSmallFontMessages.push_back(label(line.key) + " " + StarSigned(line.value));
  return a;
}

engine::IEnumerator CL_UnitBredPage_UnitStar::Submit() {
  engine::Ref<CL_UnitBredPage_UnitStar> self(this);
  engine::Ref<CL_UnitBredPage> page = UnitBredPage;
  // BeginRaise stands last in the test, so no raise is begun when there is no unit or page.
  if (!_InvUnit || !page || !page->BeginRaise()) co_return;
  // Holds the unit across the waits below, during which SetUnit may put another one in _InvUnit.
  auto unit = _InvUnit;
  if (!Validate(unit, false)) {
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  auto material = unit->GetSkillUpMaterial(Unit::ESkillType::STAR);
  if (!material) {
    page->EndRaise();
    co_return;
  }
  std::vector<CL_UnitRaisingFlow::CostLine> lines{{CPlayerInfo::CInventory::COIN, material->Coin}};
  for (const auto& item : material->Items) lines.push_back({item.ItemId, item.Quantity});
  if (page->OlderPage()) CLog::Info("Before upgrade: star" + std::to_string(unit->Star()));
  // Shared with the confirmation, which fills it in later, so it stays valid for whichever side
  // lasts longer. The loop below yields until it holds a value; false means the player declined.
  auto answer = std::make_shared<std::optional<bool>>();
  CL_UnitRaisingFlow::Confirm("Lobby.TeamFormation.UnitStar.Confirmation", lines, answer);
  while (!answer->has_value()) co_yield nullptr;
  if (!**answer || !self) {
    if (page) page->EndRaise();
    co_return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->UnitInventory()->API_SkillUp() : nullptr;
  if (request) co_yield request->Request(unit->InvId(), CGameServer::CUnitInventory::CAPI_SkillUp::EUpgradeType::STAR);
  // The utility is fetched again because the wait may have outlasted the earlier pointer. The
  // loading box is dismissed before the tab is tested, so it goes away even if the tab has been
  // destroyed meanwhile.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self || !page) co_return;
  // Has to come before OnUnitUpgraded, which takes the star in _InvUnit as the new one. Running it
  // ahead of the error test also redraws the tab from current holdings after a refusal.
  SetUnit(unit->InvId());
  // No server leaves the request null, which is reported as a network error.
  if (!request || request->isError()) {
    const std::string code = request ? request->err : std::string("ERROR_NETWORK");
    CL_UnitRaisingFlow::ErrorCode(code);
    // The older page tells the refusal by its box alone.
    if (!page->OlderPage()) CLog::Error("Star-up refused: " + code);
    page->UpgradeFailedVFX();
    page->EndRaise();
    co_return;
  }
  page->UpgradeSucceedVFX();
  page->PlayRaiseVoice("Level Up");
  OnUnitUpgraded();
  SetUnit(unit->InvId());
  if (_InvUnit) CLog::Info("After upgrade: star" + std::to_string(_InvUnit->Star()));
  page->EndRaise();
}

// Assumes the star has just risen by one and rebuilds the former state from the present: at 4
// stars with a default of 2, the earlier star is 3 and its extra star level 1.
void CL_UnitBredPage_UnitStar::OnUnitUpgraded() {
  if (!_InvUnit) return;
  const int32_t starNow = _InvUnit->Star();
  const int32_t starBefore = std::clamp(starNow - 1, 1, 5);
  const int32_t defaultStars = _InvUnit->UnitData() ? _InvUnit->UnitData()->DefualtStar() : 0;
  // Only the star changes in this copy; the level stays the same in both rows, so the differences
  // announced come from the star alone.
  CUnitLevel before = _InvUnit->GetLevel();
  before.m_ExtraStarLevel = starBefore - defaultStars;
  auto b = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), &before, false);
  auto a = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_InvUnit->UnitId, _InvUnit.get(), nullptr, false);
  if (!a || !b) return;
  const Announcement lines = AnnouncementLines(*b, *a, starBefore, starNow);
  QvCharStarLevelUpPrefab::Data data;
  data.charID = _InvUnit->UnitId;
  data.starCountAfterUpgrade = starNow;
  data.firstLineBigFontMessage = lines.firstLineBigFontMessage;
  data.extraLineSmallFontMessages = lines.extraLineSmallFontMessages;
  if (QvCharStarLevelUpPrefab* announcement = _charStarLevelUpPrefabInstance.Get()) {
    announcement->PlayNow(data);
    return;
  }
  // The first star-up makes the announcement from its template, which takes a few frames.
  StartCoroutine(MakeAndPlayStarLevelUp(std::move(data)));
}

// Takes the data by value, since the coroutine keeps running after OnUnitUpgraded has returned and
// its local is gone.
engine::IEnumerator CL_UnitBredPage_UnitStar::MakeAndPlayStarLevelUp(QvCharStarLevelUpPrefab::Data data) {
  engine::Ref<CL_UnitBredPage_UnitStar> self(this);
  if (!_charStarLevelUpPrefabInstance) {
    co_yield QvAnnouncementPages::CreateInstance<QvCharStarLevelUpPrefab>(charStarLevelUpPrefab.id, false, false);
    if (!self) co_return;
  }
  // Tested again because another run may have set the instance during the wait. Otherwise the
  // finished announcement is picked up through the class's Instance().
  if (!_charStarLevelUpPrefabInstance) {
    QvCharStarLevelUpPrefab* made = QvCharStarLevelUpPrefab::Instance();
    if (made == nullptr) {
      // Without its template the star-up stands; only its announcement is missing.
      CLog::Error("The star level-up announcement " + charStarLevelUpPrefab.id + " could not be made");
      co_return;
    }
    _charStarLevelUpPrefabInstance = made;
  }
  _charStarLevelUpPrefabInstance->PlayNow(data);
}
