/*
 * Gives the lessons their shared lookups in the battle and their handling of the guidance widgets,
 * all reached through Tutorial. The widgets start out inactive under the view; StartPhase wakes
 * them and moves them under the battle UI, and OnDetech has to release them separately from the
 * view's own object. Scripts in the derived lessons then alternate Dim, Instruction, ShowTips and
 * SetBlock, while RefuseMove answers move messages by writing into them. Nearly every helper does
 * nothing, or returns an empty or neutral value, when its widget or the battle is absent, so
 * scripts call them unguarded.
 */
#include "tutorial/battle/CB_FieldBuffView_Ch0_TutorialBase.h"

#include <cmath>
#include <utility>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/modes/CB_FieldBuff_General.h"
#include "battle/units/CB_UnitObject.h"
#include "core/math/CTransformExtension.h"
#include "data/CB_ActionData.h"
#include "engine/assets/Asset.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_Transition.h"

std::shared_ptr<CB_ActionContainer> CB_FieldBuffView_Ch0_TutorialBase::GetAnActionContainer() {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->TrueWorldData() : nullptr;
  if (!world) return nullptr;
  const std::shared_ptr<CB_TeamStatus> status = world->GetTeamStatus(EB_Team::Player1);
  if (!status) return nullptr;
  // The manager is known to exist here, because world could only come from it.
  const std::shared_ptr<CB_UnitObject> unit = manager->m_currentUnit();
  std::shared_ptr<CB_ActionContainer> found;
  for (int32_t id : status->m_cardInHand) {
    const auto it = manager->m_actionContainers.find(id);
    // Overwritten for each card, with null for an unknown id, so after a loop without a break it
    // holds the result for the last card. A hand of one misfit and one unknown id therefore gives
    // null, not the misfit; two misfits give the second.
    found = it == manager->m_actionContainers.end() ? nullptr : it->second;
    // Skipping leaves found as it is. Without a current unit every card is skipped and the last
    // one in hand is the answer.
    if (!found || !found->m_actionData || !found->m_actionData->m_desc || !unit || !unit->unitData) continue;
    if (unit->unitData->ContainClass(found->m_actionData->m_desc->m_unitClass)) break;
  }
  return found;
}

// An enemy that is no longer healthy or targetable is not found even though it is still in the
// battle, so callers must expect null at any point of a lesson.
std::shared_ptr<CB_UnitObject> CB_FieldBuffView_Ch0_TutorialBase::FindHealthyUnit(const std::string& dataId) {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->TrueWorldData() : nullptr;
  if (!world) return nullptr;
  CB_WorldData::UnitList units;
  world->GetHealthyTargetableUnits(units);
  for (const auto& unit : units)
    if (unit && unit->unitData && unit->unitData->m_id == dataId) return unit;
  return nullptr;
}

std::string CB_FieldBuffView_Ch0_TutorialBase::LessonText(const std::string& lessonKey, const std::string& item) {
  return CLocalizationManager::GetString({"Chapter0", lessonKey, item});
}

CGridVector CB_FieldBuffView_Ch0_TutorialBase::MovePosition(const std::shared_ptr<CSON>& param) {
  // A message without a position reads as a point far off the field: a test for being near enough
  // fails on it, while a test for being far enough is met.
  const CGridVector far{CGridUnit(99999.0f), CGridUnit(99999.0f)};
  return param ? param->GetGridVector("Position", far) : far;
}

float CB_FieldBuffView_Ch0_TutorialBase::Distance(CGridVector a, CGridVector b) { return (a - b).magnitudeFloat(); }

float CB_FieldBuffView_Ch0_TutorialBase::Radius(const std::shared_ptr<CB_UnitObject>& unit) {
  // A missing unit counts as a point, which keeps reach sums usable.
  return unit && unit->unitData ? unit->unitData->m_radius : 0.0f;
}

std::shared_ptr<CB_UnitObject> CB_FieldBuffView_Ch0_TutorialBase::CurrentUnit() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->m_currentUnit() : nullptr;
}

int32_t CB_FieldBuffView_Ch0_TutorialBase::CurrentUnitId() {
  const auto unit = CurrentUnit();
  return unit ? unit->m_id : -1;
}

void CB_FieldBuffView_Ch0_TutorialBase::Start() {
  if (Tutorial && Tutorial->gameObject()) Tutorial->gameObject()->SetActive(false);
}

void CB_FieldBuffView_Ch0_TutorialBase::OnAttach(CB_FieldBuff_General* fieldBuff) {
  CB_FieldBuffView::OnAttach(fieldBuff);
  // An atlas that is already set is kept.
  if (!Atlas) Atlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kIconAtlas));
  // The widgets join the field buff as a view of their own beside this one, which is why OnDetech
  // detaches them as well.
  if (fieldBuff && Tutorial) fieldBuff->AddFieldBuffView(Tutorial.Get());
}

void CB_FieldBuffView_Ch0_TutorialBase::OnDetech() {
  CB_FieldBuffView::OnDetech();
  // After StartPhase the widgets hang under the battle UI, so destroying this view's object no
  // longer takes them along.
  if (Tutorial) Tutorial->Detech();
  engine::Object::Destroy(gameObject());
}

bool CB_FieldBuffView_Ch0_TutorialBase::StartPhase(const std::string& eventName) {
  // Only a repeat of the running phase is refused. After phase A and then B, a second A would be
  // taken as new and its script started again.
  if (phase == eventName) return false;
  phase = eventName;
  if (Tutorial && Tutorial->gameObject()) {
    Tutorial->gameObject()->SetActive(true);
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) Tutorial->transform()->SetParent(ui->transform(), false);
    // Comes after the change of parent, so it acts on the placement under the battle UI. Without a
    // battle UI the widgets are reset under the parent they have.
    CTransformExtension::Reset(Tutorial->transform());
  }
  return true;
}

engine::IEnumerator CB_FieldBuffView_Ch0_TutorialBase::Dim(bool show) {
  CUI_Transition* screen = Tutorial ? Tutorial->BlackScreen.Get() : nullptr;
  // Without a black screen the task ends at once, so a script that waits for it goes straight on.
  if (!screen) co_return;
  engine::IEnumerator transition = screen->ShowCor(show, true);
  co_yield transition;
}

void CB_FieldBuffView_Ch0_TutorialBase::DimAtOnce(bool show) {
  if (CUI_Transition* screen = Tutorial ? Tutorial->BlackScreen.Get() : nullptr) screen->Show(show, false);
}

namespace {
CB_Tutorial_Dialog::CDialogParam LessonBox(const std::shared_ptr<CUI_SpriteAtlasCache>& atlas, const std::string& icon,
                                           std::string text) {
  CB_Tutorial_Dialog::CDialogParam param;
  param.Text = std::move(text);
  // Without an atlas the icon stays at its default and the text is still shown.
  if (atlas) param.Icon = atlas->GetSprite(icon);
  return param;
}
}  // namespace

engine::IEnumerator CB_FieldBuffView_Ch0_TutorialBase::Instruction(std::string lessonKey, std::string item) {
  CB_Tutorial_Dialog* dialog = Tutorial ? Tutorial->Dialog.Get() : nullptr;
  if (!dialog) co_return;
  CB_Tutorial_Dialog::CDialogParam param = LessonBox(Atlas, IconName(), LessonText(lessonKey, item));
  // The box closes on the player's tap, so the yield below holds the calling script until then.
  param.SkipType = CB_Tutorial_Dialog::EDialogSkipType::HIT_SCREEN;
  engine::IEnumerator box = dialog->ShowDialog(std::move(param));
  co_yield box;
}

void CB_FieldBuffView_Ch0_TutorialBase::ShowError(const std::string& lessonKey, const std::string& item) {
  CB_Tutorial_Dialog* dialog = Tutorial ? Tutorial->Dialog.Get() : nullptr;
  if (!dialog) return;
  CB_Tutorial_Dialog::CDialogParam param = LessonBox(Atlas, IconName(), LessonText(lessonKey, item));
  param.SkipType = CB_Tutorial_Dialog::EDialogSkipType::TIME_ESCAPE;
  param.TimeEscape = 2.0f;
  // Started on the view and not awaited: the caller returns immediately, which RefuseMove needs
  // because it runs while a move message is being answered.
  StartCoroutine(dialog->ShowDialog(std::move(param)));
}

std::function<void()> CB_FieldBuffView_Ch0_TutorialBase::ErrorBox(const std::string& lessonKey,
                                                                  const std::string& item) {
  // The callback may be called long after this function returns, so it keeps a Ref to the view and
  // its own copies of both texts. The arguments are often temporaries built from string constants;
  // capturing them by reference would leave the callback reading freed memory. Once the view is
  // destroyed the callback does nothing.
  engine::Ref<CB_FieldBuffView_Ch0_TutorialBase> self(this);
  return [self, lessonKey, item] {
    if (CB_FieldBuffView_Ch0_TutorialBase* view = self.Get()) view->ShowError(lessonKey, item);
  };
}

void CB_FieldBuffView_Ch0_TutorialBase::ShowTips(const std::string& lessonKey, const std::string& item) {
  if (CB_Tutorial_Tips* tips = Tutorial ? Tutorial->Tips.Get() : nullptr) tips->ShowTips(LessonText(lessonKey, item));
}

void CB_FieldBuffView_Ch0_TutorialBase::HideTips() {
  if (CB_Tutorial_Tips* tips = Tutorial ? Tutorial->Tips.Get() : nullptr) tips->HideTips();
}

void CB_FieldBuffView_Ch0_TutorialBase::SetBlock(bool active) {
  if (Tutorial && Tutorial->Block) Tutorial->Block->SetActive(active);
}

void CB_FieldBuffView_Ch0_TutorialBase::RefuseMove(const std::shared_ptr<CSON>& param, const std::string& lessonKey,
                                                   const std::string& item) {
  // The message object is shared with its sender, who reads "Result" after the event; writing
  // "Fail" into it is the whole refusal. It must happen before the event handler returns. With no
  // message, only the error box appears.
  if (param) param->SetString("Result", std::string("Fail"));
  ShowError(lessonKey, item);
}

void CB_FieldBuffView_Ch0_TutorialBase::ShowBattleUI(bool on) {
  if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->ShowAllUI(on);
}

void CB_FieldBuffView_Ch0_TutorialBase::ViewControl(bool on) {
  CBUI_ViewControl* control = CBUI_ViewControl::Instance();
  if (!control) return;
  if (on) {
    control->StartViewControl();
  } else {
    control->StopViewControl();
  }
}
