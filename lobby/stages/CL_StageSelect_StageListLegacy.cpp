/*
 * Builds the scrolling stage list at run time and fills it with one model per stage. Bind creates
 * an entry from the template under the content, puts the scroll rect and list component around it
 * and keeps the list in stageList. Waking, List and SetStageList all go through Bind, so data can
 * arrive before the object wakes. Show only drives the transition and leaves the data alone.
 */
#include "lobby/stages/CL_StageSelect_StageListLegacy.h"

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/ui/ScrollRect.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageListLegacy);

void CL_StageSelect_StageListLegacy::Bind() {
  if (bound_) return;
  // Set ahead of the checks, so setup runs once: if a view or the template is absent, stageList
  // stays unset and later calls return at once.
  bound_ = true;
  engine::RectTransform* viewport = Viewport.Get();
  engine::RectTransform* content = Content.Get();
  if (!viewport || !content) return;
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(ItemTemplateId);
  engine::GameObject* item = prefab ? prefab->Instantiate(content) : nullptr;
  auto* entry = item ? item->GetComponent<CL_StageSelect_StagePanel_StageListItem>() : nullptr;
  if (!entry) {
    CLog::Error("The stage list's entry template does not load: " + ItemTemplateId);
    // The instance already hangs under the content, so without this it would stay there as a stray
    // child.
    if (item) engine::Object::Destroy(item);
    return;
  }
  engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
  if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal(false);
  scroll->content(content);
  scroll->viewport(viewport);
  auto* list = content->gameObject()->AddComponent<CL_StageSelect_StagePanel_StageList>();
  list->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  list->Viewport = engine::Ref<engine::RectTransform>(viewport);
  list->SpacingY = 8.0f;
  // Battle entries take their size from the template instance; StoryRect keeps the list's own
  // value.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(item->transform())) list->BattleRect = rect->sizeDelta();
  list->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
  stageList = engine::Ref<CL_StageSelect_StagePanel_StageList>(list);
}

CL_StageSelect_StagePanel_StageList* CL_StageSelect_StageListLegacy::List() {
  Bind();
  return stageList.Get();
}

void CL_StageSelect_StageListLegacy::SetStageList(const std::shared_ptr<CB_ChapterData>& chapter,
                                                  const std::vector<std::shared_ptr<CB_ChapterStageData>>& stages,
                                                  Callback callback) {
  Bind();
  if (CL_StageSelect_StagePanel_ChapterBanner* banner = Banner.Get(); banner && chapter) {
    std::string eventId;
    const auto limit = CL_StageSelect_StagePanel_ChapterBanner::TimeLimitOf(*chapter, &eventId);
    banner->SetUp(chapter, limit, eventId);
  }
  CL_StageSelect_StagePanel_StageList* list = stageList.Get();
  std::vector<std::shared_ptr<StageListItemModel>> models;
  // Null stages are skipped and the order is kept: {A, null, B} gives two models, A then B.
  for (const auto& stage : stages) {
    if (!stage) continue;
    auto model = std::make_shared<StageListItemModel>();
    model->callback = callback;
    // The older lists know a battle by a level record of the stage's own id.
    model->levelData = CDatabase::Level().GetData(stage->m_id);
    model->stageData = stage;
    model->chapterData = chapter;
    // The sizes are copied into each model, so a later change to the list's rects does not reach
    // models already made.
    if (list) {
      model->stageListBattleRect = list->BattleRect;
      model->stageListStoryRect = list->StoryRect;
    }
    models.push_back(std::move(model));
  }
  if (list) list->SetData(models);
}

void CL_StageSelect_StageListLegacy::Show(bool show, bool animated) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
}
