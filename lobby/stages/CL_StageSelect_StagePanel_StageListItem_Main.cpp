/*
 * Draws a stage of a main chapter as a list entry and answers its press. Set swaps the battle and
 * story groups and their buttons, then picks the background by difficulty. The press handlers are
 * added once in OnEnable and stay through every Set, because Press reads whichever model was
 * stored last.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem_Main.h"

#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_StageListItem_Main);

namespace {
void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool on) {
  for (const auto& o : list)
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}
void ShowEntryButton(const engine::Ref<IUI_Button>& b, bool on) {
  if (IUI_Button* o = b.Get()) o->gameObject()->SetActive(on);
}
}  // namespace

void CL_StageSelect_StagePanel_StageListItem_Main::OnEnable() {
  // Both buttons are bound once, when the entry first becomes active.
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_StageSelect_StagePanel_StageListItem_Main> self(this);
  // Both buttons share this action. It reaches the entry through a Ref, so a press after the entry
  // is gone does nothing.
  auto press = [self](IUI_Button*) {
    if (auto* item = self.Get()) item->Press();
  };
  if (IUI_Button* b = battleBtn.Get()) battleHandle_ = b->OnPressed.Add(press);
  if (IUI_Button* b = storyBtn.Get()) storyHandle_ = b->OnPressed.Add(press);
}

void CL_StageSelect_StagePanel_StageListItem_Main::OnDestroy() {
  if (IUI_Button* b = battleBtn.Get()) b->OnPressed.Remove(battleHandle_);
  if (IUI_Button* b = storyBtn.Get()) b->OnPressed.Remove(storyHandle_);
  CL_StageSelect_StagePanel_StageListItem::OnDestroy();
}

void CL_StageSelect_StagePanel_StageListItem_Main::Set(const std::shared_ptr<StageListItemModel>& model) {
  model_ = model;
  stageData_ = model ? model->stageData : nullptr;
  if (!model || !model->stageData) return;
  // The presence of a level record alone decides between battle and story.
  const bool battle = static_cast<bool>(model->levelData);
  if (engine::GameObject* g = rtBattle.Get()) g->SetActive(battle);
  if (engine::GameObject* g = rtStory.Get()) g->SetActive(!battle);
  ShowEntryButton(battleBtn, battle);
  ShowEntryButton(storyBtn, !battle);
  if (!battle) {
    tutorialRefId_.clear();
    SetStoryLook(*model);
    return;
  }
  const EStageLevelName level = model->stageData->m_stageLevelName;
  // All four lists are switched on each battle draw, so an entry recycled from a hard stage to a
  // normal one drops the hard background. A difficulty outside these four shows none.
  ShowAll(normalImages, level == EStageLevelName::NORMAL);
  ShowAll(hardImages, level == EStageLevelName::HARD);
  ShowAll(lunaticImages, level == EStageLevelName::LUNATIC);
  ShowAll(sideImages, level == EStageLevelName::SIDE_QUEST);
  tutorialRefId_ = TUTORIAL_PREFIX + model->stageData->m_id;
  // Tutorials find the entry's button by its stage; a recycled entry takes its new stage's id.
  if (auto* ref = QvTutorialCUIUGUIButtonRef::On(battleBtn.Get())) {
    ref->ID = tutorialRefId_;
    ref->cloneParentLevel = 1;
  }
  SetBattleLook(*model);
}

void CL_StageSelect_StagePanel_StageListItem_Main::Press() {
  // Held locally so the stage outlives the callback, even if that callback sets a new model on
  // this entry.
  const std::shared_ptr<StageListItemModel> model = model_;
  if (!model || !model->stageData) return;
  if (!model->stageData->Available()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(model->stageData->GetLockedText());
    return;
  }
  if (model->callback) model->callback(model->stageData);
}
