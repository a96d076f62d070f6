/*
 * Runs a chapter's script as a nested coroutine and clears away the objects recorded in
 * InstantiatedGOs once the chapter is over. The remaining helpers are static and keep no state of
 * their own: they change layers, open pages, store sort settings and ask the message collector.
 * Lookups without a collector log an error and answer as if nothing was found.
 */
#include "story/tutorial/QvTutorialChapterLogic.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"
#include "story/tutorial/QvTutorialStringMessageCollector.h"

engine::IEnumerator QvTutorialChapterLogic::FullProcessOneChapter() {
  auto script = DoHardcodedConcreteChapterLogic();
  co_yield script;
}

void QvTutorialChapterLogic::DoFinishCleanUp() {
  while (!InstantiatedGOs.empty()) {
    engine::Ref<engine::GameObject> object = InstantiatedGOs.back();
    // Taken off the list before the destroy, so the loop moves on even when the reference no
    // longer leads to a live object. Working from the back removes the newest first.
    InstantiatedGOs.pop_back();
    if (engine::GameObject* live = object.Get()) engine::Object::Destroy(live);
  }
}

void QvTutorialChapterLogic::SetLayerRecursively(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->layer(layer);
  engine::Transform* transform = object->transform();
  // The recursion ends at nodes without children and covers the whole subtree, whether or not its
  // objects are active.
  for (int i = 0; i < transform->childCount(); ++i) SetLayerRecursively(transform->GetChild(i)->gameObject(), layer);
}

void QvTutorialChapterLogic::goToURL(const std::string& url) {
  CSON::CSONPtr options = CSON::New();
  options->SetBoolean("Animated", true);
  CUI_URL::Go(url, options);
}

void QvTutorialChapterLogic::UpdateUnitSelectPrefabSortByObtainOrderAscending() {
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "SortingByType", "ObtainDate");
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "AscendingSort", int64_t{1});
  CPlayerPrefs::SetPlayerPrefs("UnitSelect", "ButtonState", int64_t{0});
}

void QvTutorialChapterLogic::LogMissingRefCollector() { CLog::Error("QvTutorialRefCollector.Instance == null"); }

bool QvTutorialChapterLogic::isMessageReceived(const std::string& message) {
  QvTutorialStringMessageCollector* collector = QvTutorialStringMessageCollector::Instance();
  if (!collector) {
    CLog::Error("QvTutorialStringMessageCollector.Instance == null");
    // Each call logs again, so a script that polls for a message without a collector logs on every
    // poll.
    return false;
  }
  return collector->isMessageReceived(message);
}
