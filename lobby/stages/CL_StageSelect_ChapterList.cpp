/*
 * Builds a vertical scrolling list of chapters inside a given viewport and content rect, and feeds
 * it. The first call to List or SetChapter sets up the scroll view and the inner list around an
 * entry made from a template; SetChapter then wraps each chapter in a model carrying the callback
 * and hands the models over.
 */
#include "lobby/stages/CL_StageSelect_ChapterList.h"

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/ui/ScrollRect.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ChapterList);

void CL_StageSelect_ChapterList::Bind() {
  if (bound_) return;
  // Set before the checks, so a failed setup is not tried again: List then keeps returning null
  // and SetChapter shows nothing.
  bound_ = true;
  engine::RectTransform* viewport = Viewport.Get();
  engine::RectTransform* content = Content.Get();
  if (!viewport || !content) return;
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>(ItemTemplateId);
  engine::GameObject* item = prefab ? prefab->Instantiate(content) : nullptr;
  auto* entry = item ? item->GetComponent<CL_StageSelect_StagePanel_ChapterListItem>() : nullptr;
  if (!entry) {
    CLog::Error("The chapter list's entry template does not load: " + ItemTemplateId);
    if (item) engine::Object::Destroy(item);
    return;
  }
  engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
  if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal(false);
  scroll->content(content);
  scroll->viewport(viewport);
  auto* list = content->gameObject()->AddComponent<CL_StageSelect_StagePanel_ChapterList>();
  list->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  list->Viewport = engine::Ref<engine::RectTransform>(viewport);
  list->SpacingY = 8.0f;
  // The pattern for the entries is the copy instantiated under the content, not the loaded asset,
  // so that copy must stay alive.
  list->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
  chapterList = engine::Ref<CL_StageSelect_StagePanel_ChapterList>(list);
}

CL_StageSelect_StagePanel_ChapterList* CL_StageSelect_ChapterList::List() {
  Bind();
  return chapterList.Get();
}

void CL_StageSelect_ChapterList::SetChapter(const std::vector<std::shared_ptr<CB_ChapterData>>& chapters,
                                            ChapterListModel::ChapterCallback callback) {
  Bind();
  _chapterListModels.clear();
  // Null chapters are skipped, so positions can shift: A, null, B gives models 0 and 1.
  for (const auto& chapter : chapters)
    if (chapter) _chapterListModels.push_back(std::make_shared<ChapterListModel>(chapter, callback));
  if (CL_StageSelect_StagePanel_ChapterList* list = chapterList.Get()) list->SetData(_chapterListModels);
}

void CL_StageSelect_ChapterList::Show(bool show, bool anim) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}
