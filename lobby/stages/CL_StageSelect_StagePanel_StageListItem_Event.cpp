/*
 * Draws a stage of an event chapter as a list entry and answers its press. Set keeps the model,
 * shows the battle or the story group, moves the press handler to the button now in use through
 * Bind, and finishes with the daily keys. Press goes back to the kept model at the moment of the
 * click, so the daily count and the lock are judged on current progress and not on what was drawn.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem_Event.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_StageListItem_Event);

namespace {
void ShowButton(const engine::Ref<IUI_Button>& b, bool on) {
  if (IUI_Button* o = b.Get()) o->gameObject()->SetActive(on);
}
}  // namespace

void CL_StageSelect_StagePanel_StageListItem_Event::OnDestroy() {
  if (IUI_Button* b = button_.Get()) b->OnPressed.Remove(pressHandle_);
  CL_StageSelect_StagePanel_StageListItem::OnDestroy();
}

void CL_StageSelect_StagePanel_StageListItem_Event::Bind(IUI_Button* b) {
  // One press action at a time, on the button the entry uses now.
  if (IUI_Button* old = button_.Get()) old->OnPressed.Remove(pressHandle_);
  button_ = engine::Ref<IUI_Button>(b);
  // Reset before the early return, so an entry left without a button holds no handle of its former
  // one.
  pressHandle_ = 0;
  if (!b) return;
  // The handler looks the entry up through a Ref at each press instead of capturing this, and does
  // nothing when the entry is gone.
  engine::Ref<CL_StageSelect_StagePanel_StageListItem_Event> self(this);
  pressHandle_ = b->OnPressed.Add([self](IUI_Button*) {
    if (auto* item = self.Get()) item->Press();
  });
}

void CL_StageSelect_StagePanel_StageListItem_Event::Set(const std::shared_ptr<StageListItemModel>& model) {
  // Stored even when null: the drawing then stays as it was, but Press finds no model and returns.
  model_ = model;
  stageData_ = model ? model->stageData : nullptr;
  if (!model || !model->stageData) return;
  const CB_ChapterStageData& stage = *model->stageData;
  if (model->levelData) {
    if (engine::GameObject* g = rtBattle.Get()) g->SetActive(true);
    if (engine::GameObject* g = rtStory.Get()) g->SetActive(false);
    ShowButton(storyBtn, false);
    const EStageLevelName level = stage.m_stageLevelName;
    ShowButton(normalBtn, level == EStageLevelName::NORMAL);
    ShowButton(hardBtn, level == EStageLevelName::HARD);
    ShowButton(lunaticBtn, level == EStageLevelName::LUNATIC);
    const engine::Ref<IUI_Button>* chosen = level == EStageLevelName::NORMAL ? &normalBtn
                                            : level == EStageLevelName::HARD ? &hardBtn
                                            : level == EStageLevelName::LUNATIC ? &lunaticBtn
                                                                                : nullptr;
    if (!chosen) CLog::Warn("An event list entry has no button for the difficulty of " + stage.m_id);
    // A difficulty without a button, such as SIDE_QUEST, binds null: the former button loses its
    // handler and button() returns null.
    Bind(chosen ? chosen->Get() : nullptr);
    tutorialRefId_ = TUTORIAL_PREFIX + stage.m_id;
    // Tutorials find the entry's button by its stage; a recycled entry takes its new stage's id.
    if (auto* ref = chosen ? QvTutorialCUIUGUIButtonRef::On(chosen->Get()) : nullptr) {
      ref->ID = tutorialRefId_;
      ref->cloneParentLevel = 1;
    }
    const bool available = SetBattleLook(*model);
    if (!available)
      if (CUI_UGUIAtlasSpriteAssigner* lock = lockAssigner.Get()) {
        // Any difficulty other than hard or lunatic takes the normal lock; an empty name leaves
        // the sprite as it is.
        const std::string& sprite = level == EStageLevelName::HARD      ? hardImage
                                    : level == EStageLevelName::LUNATIC ? lunaticImage
                                                                        : normalImage;
        if (!sprite.empty()) lock->SetSpriteByName(sprite);
      }
    SetKeys(stage);
    return;
  }
  if (engine::GameObject* g = rtBattle.Get()) g->SetActive(false);
  if (engine::GameObject* g = rtStory.Get()) g->SetActive(true);
  ShowButton(normalBtn, false);
  ShowButton(hardBtn, false);
  ShowButton(lunaticBtn, false);
  ShowButton(storyBtn, true);
  Bind(storyBtn.Get());
  tutorialRefId_.clear();
  SetStoryLook(*model);
  SetKeys(stage);
}

void CL_StageSelect_StagePanel_StageListItem_Event::SetKeys(const CB_ChapterStageData& stage) {
  const int32_t limit = stage.GetDailyLimit();
  // A negative limit means no daily limit. A limit of 0 passes this check, hides the keys below
  // and makes Press refuse.
  if (limit < 0 || Keys.empty() || !Keys.front()) {
    for (const auto& key : Keys)
      if (CUI_UGUIAtlasSpriteAssigner* k = key.Get()) k->gameObject()->SetActive(false);
    return;
  }
  // At least one icon per play of the day, copies of the first under the same parent.
  CUI_UGUIAtlasSpriteAssigner* first = Keys.front().Get();
  while (static_cast<int32_t>(Keys.size()) < limit) {
    engine::GameObject* copy = engine::Object::Instantiate(first->gameObject(), first->transform()->parent());
    auto* assigner = copy ? copy->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr;
    // Without this exit a failed copy would repeat forever, since Keys would stop growing.
    if (!assigner) break;
    Keys.emplace_back(assigner);
  }
  // With a limit of 3 and one clear this is 2: keys 0 and 1 take KeyUsedSpriteId, key 2 takes
  // KeyAvaSpriteId.
  const int32_t unplayed = limit - stage.TodayClearCount();
  for (int32_t i = 0; i < static_cast<int32_t>(Keys.size()); ++i) {
    CUI_UGUIAtlasSpriteAssigner* key = Keys[static_cast<size_t>(i)].Get();
    if (!key) continue;
    // Keys never shrinks, so icons left from a longer limit are switched off here and reused
    // later.
    key->gameObject()->SetActive(i < limit);
    if (i >= limit) continue;
    engine::Transform* t = key->transform();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t))
      rect->anchoredPosition({kKeyStep * static_cast<float>(i), rect->anchoredPosition().y});
    else
      t->localPosition({kKeyStep * static_cast<float>(i), t->localPosition().y, t->localPosition().z});
    t->localScale(engine::Vector3::one());
    // One cache is made on first need and shared by the entry's keys; it must be in place before
    // the sprite is set by name.
    if (!key->AtlasCache) {
      if (!keySprites_) keySprites_ = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
      key->AtlasCache = keySprites_;
    }
    key->SetSpriteByName(i < unplayed ? KeyUsedSpriteId : KeyAvaSpriteId);
  }
}

void CL_StageSelect_StagePanel_StageListItem_Event::Press() {
  // This copy keeps the model alive through the callback, even if the callback gives the entry
  // another one.
  const std::shared_ptr<StageListItemModel> model = model_;
  if (!model || !model->stageData) return;
  const CB_ChapterStageData& stage = *model->stageData;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const int32_t limit = stage.GetDailyLimit();
  // Checked before the lock, so a closed stage that is also played out reports the used-up plays.
  if (limit >= 0 && stage.TodayClearCount() >= limit) {
    if (ui) ui->MessageBoxErrorCode("ERROR_DAILY_EVENT_COUNT_EXPIRED");
    return;
  }
  if (!stage.Available()) {
    if (ui) ui->MessageBoxOk(stage.GetLockedText());
    return;
  }
  if (model->callback) model->callback(model->stageData);
}
