/*
 * Draws a stage entry of the older list in a battle look or a story look, using the stage, chapter
 * and level in the model. Both looks take the lock state from the stage and completion from flag
 * items in the player's inventory, and both return whether the stage is available. The battle look
 * also keeps a looping warning tween in flash_, which StopFlash ends when the warning no longer
 * applies or the entry is destroyed.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem.h"

#include "data/CUnitLevel.h"
#include "core/text/CompositeFormat.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"

namespace {
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// These helpers skip an unset reference, so a layout may leave out any part drawn through them.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.Get()) g->SetActive(on);
}
void Show(const engine::Ref<engine::Text>& t, bool on) {
  if (engine::Text* g = t.Get()) g->gameObject()->SetActive(on);
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* g = t.Get()) g->text(text);
}
// Progress is a matter of owned flags: "s1" marks stage s1 as cleared and "s1_Star2" marks its
// second star.
bool Owns(const std::string& flag) {
  return CPlayerInfo::CurrentInventory().ItemExist(flag, EItemType::flag, EInventoryType::REGULAR);
}
}  // namespace

std::string CL_StageSelect_StagePanel_StageListItem::ChapterNumberOf(const CB_ChapterData* chapter) {
  return chapter ? chapter->ChapterNumber() : std::string();
}

void CL_StageSelect_StagePanel_StageListItem::OnDestroy() { StopFlash(); }

// Resetting flash_ lets a later warning start a new tween. The colour is put back to white because
// the kill can catch the image halfway to grey.
void CL_StageSelect_StagePanel_StageListItem::StopFlash() {
  if (flash_) flash_->Kill();
  flash_.reset();
  if (engine::Image* warning = teamLvWarning.Get()) warning->color(engine::Color::white());
}

// The model must carry stageData, which is dereferenced unchecked; chapterData and levelData may
// be null.
bool CL_StageSelect_StagePanel_StageListItem::SetBattleLook(const StageListItemModel& model) {
  const CB_ChapterStageData& stage = *model.stageData;
  const bool available = stage.Available();
  const bool completed = Owns(stage.m_id);
  SetText(stageNumber, CLocalizationManager::GetFormattedString(
                           "Lobby.StageSelect.StageNumber",
                           {ChapterNumberOf(model.chapterData.get()), std::string(stage.m_stageNumber.view())}));
  const std::string levelName = model.levelData ? model.levelData->m_name() : std::string();
  // A level without a name shows its id; with no level data the text is empty.
  SetText(stageName, levelName.empty() && model.levelData ? model.levelData->m_id : levelName);
  SetText(teamLv, stage.TeamLevelText());
  Show(teamLv, true);

  int32_t highest = 0;
  if (auto unit = CPlayerInfo::CurrentUnitInventory().GetHighestLevelUnit()) highest = unit->GetLevel().m_UnitLevel;
  // Warns when the best unit is more than two levels short: for team level 10, a highest level of
  // 7 warns (9 < 10) and 8 does not. A player without units counts as level 0.
  const bool warning = highest + 2 < stage.m_teamLevel;
  if (engine::Image* image = teamLvWarning.Get()) image->gameObject()->SetActive(warning);
  // A locked stage can still show the warning image, but it takes the else branch and so gets
  // neither the flash nor the warning material.
  if (warning && available) {
    if (engine::Text* t = teamLv.Get(); t && teamLvWarningFontMaterial) t->material(teamLvWarningFontMaterial);
    // Setting the same entry again must not stack a second tween on the image, so a running flash
    // is kept.
    if (!flash_)
      if (engine::Image* image = teamLvWarning.Get()) {
        // Grey and back, for as long as the warning stands.
        auto flash = engine::TweenManager::CreateSequence();
        flash->Append(engine::DOColor(image, engine::Color(0.5f, 0.5f, 0.5f, 1.0f), 0.5f));
        flash->AppendInterval(0.2f);
        flash->Append(engine::DOColor(image, engine::Color::white(), 0.5f));
        flash->AppendInterval(0.2f);
        // The sequence repeats without end, so it needs StopFlash to finish.
        flash->SetLoops(-1);
        flash_ = flash;
      }
  } else {
    StopFlash();
    if (engine::Text* t = teamLv.Get(); t && teamLvDefaultFontMaterial) t->material(teamLvDefaultFontMaterial);
  }

  // The value is divided by 100 for display, so 500 reads as 5.
  SetText(stamina, std::to_string(CPlayerInfo::GetStageStamina(stage) / 100));
  Show(stamina, true);
  Show(stageLockImage, !available);
  for (size_t i = 0; i < stars.size(); ++i) {
    Show(stars[i], true);
    // Flags count stars from 1 and the vector from 0, so index 0 of stage s1 looks up "s1_Star1".
    // The size check allows fewer lit images than star slots.
    if (i < starsLit.size()) Show(starsLit[i], Owns(CompositeFormat::Format("{0}_Star{1}", stage.m_id, static_cast<int32_t>(i + 1))));
  }
  Show(stageClearImage, completed);
  Show(stageNewImage, available && !completed);
  return available;
}

bool CL_StageSelect_StagePanel_StageListItem::SetStoryLook(const StageListItemModel& model) {
  const CB_ChapterStageData& stage = *model.stageData;
  const bool available = stage.Available();
  const bool completed = Owns(stage.m_id);
  SetText(storyNumber, CLocalizationManager::GetFormattedString(
                           "Lobby.StageSelect.StoryNumber",
                           {ChapterNumberOf(model.chapterData.get()), std::string(stage.m_stageNumber.view())}));
  const std::string name = CLocalizationManager::GetString(std::vector<std::string>{"Stage", stage.m_id, "Name"});
  // A story whose name lookup comes back empty shows its stage id instead.
  SetText(storyName, name.empty() ? stage.m_id : name);
  Show(storyLockImage, !available);
  if (completed) {
    // A cleared story shows one crown, lit, where a battle shows three.
    for (size_t i = 0; i < stars.size() && i < 2; ++i) Show(stars[i], false);
    // No star flags are looked up here; clearing the story is enough to light these.
    for (const auto& lit : starsLit) Show(lit, true);
  }
  Show(storyClearImage, completed);
  Show(storyNewImage, available && !completed);
  return available;
}
