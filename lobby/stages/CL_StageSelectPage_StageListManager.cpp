/*
 * Hands out stage list objects by name, reusing them in order of last use, and sizes one blocker
 * to the area they share. ShowStageList gets a list from GetStageList, fills it, shows it and
 * turns the blocker on; HideAllStageList hides the lists but keeps them queued for reuse. The
 * padding setters move or resize the area, and Update lets the blocker follow its size.
 */
#include "lobby/stages/CL_StageSelectPage_StageListManager.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/TemplateViews.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelectPage_StageListManager);

void CL_StageSelectPage_StageListManager::Bind() {
  // GetStageList also calls this, so the references are looked up even if a list is requested
  // before Awake. References that are already set are kept.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!rectTransform) rectTransform = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(root));
  if (!Blocker)
    if (engine::Transform* t = root->Find("Blocker")) Blocker = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
  if (!StageListPrefab) TemplateViews::Bind(StageListPrefab, root, "StageListPrefab");
}

void CL_StageSelectPage_StageListManager::Awake() {
  Bind();
  if (CL_StageSelect_StageList* prefab = StageListPrefab.Get()) prefab->gameObject()->SetActive(false);
  EnableBlocker(false);
}

float CL_StageSelectPage_StageListManager::TopPadding() const {
  return rectTransform ? -rectTransform->sizeDelta().y : 0.0f;
}
// The padding is stored in the rect itself. A value of 40 gives a height delta of -40 and a y
// position of -20; with stretched anchors and a centred pivot, the top edge drops by 40 and the
// bottom edge stays.
void CL_StageSelectPage_StageListManager::TopPadding(float value) {
  engine::RectTransform* rt = rectTransform.Get();
  if (!rt) return;
  rt->sizeDelta({rt->sizeDelta().x, -value});
  rt->anchoredPosition({rt->anchoredPosition().x, -value / 2.0f});
}
float CL_StageSelectPage_StageListManager::RightPadding() const {
  return rectTransform ? -rectTransform->anchoredPosition().x : 0.0f;
}
// Unlike the top padding, this shifts the whole area left and leaves its width unchanged.
void CL_StageSelectPage_StageListManager::RightPadding(float value) {
  engine::RectTransform* rt = rectTransform.Get();
  if (!rt) return;
  rt->anchoredPosition({-value, rt->anchoredPosition().y});
}

// The last list used may be hidden, since hiding does not take it out of the queue.
CL_StageSelect_StageList* CL_StageSelectPage_StageListManager::CurrentActiveStageList() const {
  return StageListQueue.empty() ? nullptr : StageListQueue.back().Get();
}

CL_StageSelect_StageList* CL_StageSelectPage_StageListManager::GetStageList(const std::string& name) {
  Bind();
  // Destroyed lists must go first: the name search dereferences each entry, and dead ones would
  // count towards the limit.
  std::erase_if(StageListQueue, [](const engine::Ref<CL_StageSelect_StageList>& r) { return !r; });
  auto moveToEnd = [this](size_t i) {
    // The reference is copied before the erase, which shifts the later entries down.
    engine::Ref<CL_StageSelect_StageList> list = StageListQueue[i];
    StageListQueue.erase(StageListQueue.begin() + static_cast<std::ptrdiff_t>(i));
    StageListQueue.push_back(list);
    return list.Get();
  };
  for (size_t i = 0; i < StageListQueue.size(); ++i)
    if (StageListQueue[i]->StageListName == name) {
      CL_StageSelect_StageList* list = moveToEnd(i);
      list->gameObject()->SetActive(true);
      return list;
    }
  if (static_cast<int32_t>(StageListQueue.size()) < MaxStageListCount) {
    CL_StageSelect_StageList* prefab = StageListPrefab.Get();
    if (!prefab) return nullptr;
    engine::GameObject* made = engine::Object::Instantiate(prefab->gameObject(), prefab->transform()->parent());
    CL_StageSelect_StageList* list = made ? made->GetComponent<CL_StageSelect_StageList>() : nullptr;
    if (!list) return nullptr;
    ++created_;
    made->SetActive(true);
    list->SetStageListManager(this, name);
    // Showing and then hiding without animation leaves the new list hidden, so ShowStageList can
    // animate it in.
    list->Show(true, false);
    list->Show(false, false);
    StageListQueue.emplace_back(list);
    return list;
  }
  // The least recently used list takes the new name.
  CL_StageSelect_StageList* list = moveToEnd(0);
  // With A, B, C queued, a request for D renames A's object and leaves B, C, D. This needs a limit
  // of at least 1, or the queue could be empty here.
  list->gameObject()->SetActive(true);
  list->SetStageListManager(this, name);
  list->Show(true, false);
  list->Show(false, false);
  return list;
}

void CL_StageSelectPage_StageListManager::ShowStageList(const std::string& name, std::shared_ptr<CL_StageSelect_StageList::Param> param,
                                                         bool anim, const std::string& lastChapterStageId) {
  CL_StageSelect_StageList* list = GetStageList(name);
  if (!list) return;
  // The data goes in first, so showing and scrolling work on the new content.
  list->SetData(std::move(param));
  list->Show(true, anim);
  if (!lastChapterStageId.empty()) list->ScrollToStage(lastChapterStageId, anim);
  EnableBlocker(true);
  UpdateBlockerSize();
}

void CL_StageSelectPage_StageListManager::HideAllStageList(bool anim) {
  if (!gameObject()) return;
  for (auto& ref : StageListQueue)
    if (CL_StageSelect_StageList* list = ref.Get()) list->Show(false, anim);
  EnableBlocker(false);
}

void CL_StageSelectPage_StageListManager::OnStageListShow(CL_StageSelect_StageList* list) {
  if (list) list->transform()->SetAsLastSibling();
}

void CL_StageSelectPage_StageListManager::EnableBlocker(bool enable) {
  if (engine::RectTransform* b = Blocker.Get()) b->gameObject()->SetActive(enable);
}
bool CL_StageSelectPage_StageListManager::BlockerEnabled() const {
  engine::RectTransform* b = Blocker.Get();
  return b && b->gameObject()->activeSelf();
}

void CL_StageSelectPage_StageListManager::UpdateBlockerSize() {
  engine::RectTransform* rt = rectTransform.Get();
  engine::RectTransform* b = Blocker.Get();
  if (!rt || !b) return;
  const engine::Rect r = rt->rect();
  b->sizeDelta({r.width, r.height});
  lastSize_ = {r.width, r.height};
}

void CL_StageSelectPage_StageListManager::Update() {
  // The engine keeps no change flag on transforms: a change of the area's size is what moves the
  // blocker.
  engine::RectTransform* rt = rectTransform.Get();
  if (!rt) return;
  const engine::Rect r = rt->rect();
  // The remembered size starts at -1 by -1, so the first update with a normal rect sizes the
  // blocker.
  if (r.width != lastSize_.x || r.height != lastSize_.y) UpdateBlockerSize();
}
