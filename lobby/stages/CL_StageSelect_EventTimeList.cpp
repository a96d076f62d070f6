/*
 * Fills two scrolling lists with chapters named by id and reports a press on either close button
 * through OnExit. Bind wires lists and buttons once, from Awake or Setup, whichever comes first;
 * Setup then builds the models once, on the first show. A press hides nothing by itself: the owner
 * has to answer OnExit by calling Show.
 */
#include "lobby/stages/CL_StageSelect_EventTimeList.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTimeList);

namespace {
// Each list's content scrolls up and down in its parent, the viewport; its first entry is the
// template of the entries.
void WireList(CL_StageSelect_EventTimeList_ScrollView* list) {
  if (!list) return;
  auto* content = dynamic_cast<engine::RectTransform*>(list->transform());
  auto* viewport = content ? dynamic_cast<engine::RectTransform*>(content->parent()) : nullptr;
  if (!viewport) return;
  // References already set are kept, and a scroll component found on the viewport is reused before
  // a new one is added.
  if (!list->ScrollView) {
    engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal(false);
    scroll->viewport(viewport);
    scroll->content(content);
    list->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  }
  if (!list->Viewport) list->Viewport = engine::Ref<engine::RectTransform>(viewport);
  // The first child with the entry component becomes the template and is switched off, so that it
  // doesn't stand among the rows as an entry without data.
  if (!list->Prefab)
    for (int i = 0; i < content->childCount(); ++i)
      if (auto* item = content->GetChild(i)->gameObject()->GetComponent<CL_StageSelect_EventTimeList_ChapterInfo>()) {
        list->Prefab = engine::Ref<BaseScrollViewItemCore>(item);
        item->gameObject()->SetActive(false);
        break;
      }
  list->SpacingY = 12.0f;
}
}  // namespace

void CL_StageSelect_EventTimeList::Bind() {
  // A second pass would add the exit handler to each button again, and OnDestroy could remove just
  // the later one, whose handle is stored.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!closeBtn && root->Find("CloseBtn"))
    closeBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "CloseBtn"));
  if (!blackCloseBtn && root->Find("Backdrop"))
    blackCloseBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Backdrop"));
  WireList(weeklyContent.Get());
  WireList(weeklyMatContent.Get());
  // The handler looks the panel up again on each press, so it does nothing once the panel is gone.
  engine::Ref<CL_StageSelect_EventTimeList> self(this);
  auto exit = [self](IUI_Button*) {
    if (CL_StageSelect_EventTimeList* p = self.Get(); p && p->OnExit) p->OnExit();
  };
  if (IUI_Button* b = closeBtn.Get()) closeHandle_ = b->OnPressed.Add(exit);
  if (IUI_Button* b = blackCloseBtn.Get()) blackCloseHandle_ = b->OnPressed.Add(exit);
}

void CL_StageSelect_EventTimeList::Awake() { Bind(); }

void CL_StageSelect_EventTimeList::OnDestroy() {
  if (IUI_Button* b = closeBtn.Get()) b->OnPressed.Remove(closeHandle_);
  if (IUI_Button* b = blackCloseBtn.Get()) b->OnPressed.Remove(blackCloseHandle_);
}

std::vector<std::shared_ptr<CL_StageSelect_EventTimeList::Model>> CL_StageSelect_EventTimeList::ModelsOf(
    const std::vector<std::string>& ids) {
  std::vector<std::shared_ptr<Model>> models;
  for (const std::string& id : ids) {
    std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(id);
    if (!chapter) {
      CLog::Warn("[CL_StageSelect_EventTimeList] no chapter " + id + "; the list ends before it");
      break;
    }
    models.push_back(std::make_shared<Model>(std::move(chapter)));
  }
  return models;
}

void CL_StageSelect_EventTimeList::Setup() {
  if (_isSetup) return;
  // Setup may run before Awake, and the lists need their template and viewport before they get
  // data.
  Bind();
  weeklyModels_ = ModelsOf(weekly_chapterID);
  if (CL_StageSelect_EventTimeList_ScrollView* list = weeklyContent.Get()) list->SetData(weeklyModels_);
  weeklyMatModels_ = ModelsOf(weeklyMat_chapterID);
  if (CL_StageSelect_EventTimeList_ScrollView* list = weeklyMatContent.Get()) list->SetData(weeklyMatModels_);
  _isSetup = true;
}

void CL_StageSelect_EventTimeList::Show(bool show, bool anim) {
  if (show) {
    gameObject()->SetActive(true);
    Setup();
  }
  // With a transition, a hide leaves the object's active state to it; switching the object off
  // here would cut the animation short.
  if (CUI_Transition* t = Transition.Get())
    t->Show(show, anim);
  else
    gameObject()->SetActive(show);
}
