/*
 * Plays lists of obtained items one after another, each as a single coroutine. PlayNow starts a
 * list through Begin or, while isRunning is set, parks it in queue_. Run darkens the screen, shows
 * the batches and waits for taps, then hands over to EndRun, which cleans up, fires OnFinish and
 * starts the next parked list. OnDisable does the answering instead when the component goes off in
 * the middle of a run.
 */
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"

#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(Qv_GenericGetItemsPrefabMasterController);

using Master = Qv_GenericGetItemsPrefabMasterController;

float Master::getSingleRowLocalPosX(int32_t count, int32_t index) {
  // Slots are 250 apart and centred on zero: three items give -250, 0 and 250, a single one gives
  // 0.
  return 2.0f * smallestOffsetSize * static_cast<float>(index) - smallestOffsetSize * static_cast<float>(count - 1);
}

engine::Vector3 Master::GetItemLocalPos(int32_t index, int32_t total) {
  if (total <= 4) return {getSingleRowLocalPosX(total, index), 0.0f, 0.0f};
  // An odd count puts the extra item in the upper row: 7 gives 4 above and 3 below, and index 4
  // becomes slot 0 of the lower row.
  const int32_t upper = (total + 1) / 2;
  if (index < upper) return {getSingleRowLocalPosX(upper, index), heightOffset, 0.0f};
  return {getSingleRowLocalPosX(total - upper, index - upper), -heightOffset, 0.0f};
}

void Master::Awake() {
  CSingleton::Awake();
  if (allRoot) allRoot->SetActive(false);
  if (singleItemRendererTemplate) singleItemRendererTemplate->gameObject()->SetActive(false);
  if (allContentUGUICanvausGroup) allContentUGUICanvausGroup->alpha(0.0f);
  if (titleCanvasGroup) titleCanvasGroup->alpha(0.0f);
  if (camera) camera->enabled(false);
  if (engine::Image* darken = clickableBGDarken.Get()) {
    darken->enabled(false);
    darken->color(engine::Color::clear());
  }
}

void Master::PlayNow(std::vector<SingleItemInfo> items) {
  if (isRunning) {
    // The list follows the run in progress; its own OnFinish comes after it.
    engine::Debug::Log("Qv_GenericGetItemsPrefabMasterController is now running, the list waits for its turn");
    queue_.push_back(std::move(items));
    return;
  }
  Begin(std::move(items));
}

void Master::Begin(std::vector<SingleItemInfo> items) {
  // Set before the coroutine starts, so a PlayNow from here on is queued and cannot overwrite
  // allDataCache under the run.
  isRunning = true;
  allDataCache = std::move(items);
  StartCoroutine(Run());
}

// The handler holds its own share of the flag, so the flag lives as long as either the handler or
// the coroutine needs it. Without a button the result is 0, which Unsubscribe ignores if the
// button is still missing.
int Master::SubscribePress(std::shared_ptr<bool> flag) {
  CUI_UGUIButton* button = clickableBGDarkenAsButton.Get();
  return button ? button->OnPressed.Add([flag](IUI_Button*) { *flag = true; }) : 0;
}

void Master::Unsubscribe(int handler) {
  if (CUI_UGUIButton* button = clickableBGDarkenAsButton.Get()) button->OnPressed.Remove(handler);
}

engine::IEnumerator Master::Run() {
  // Read before a blur is started here; afterwards the run could not tell its own blur from one
  // that it must leave in place.
  originalIsBlurring = QvCameraPauseBlurManager::isBlurring();
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(true, FORCE_60FPS_ID);
  requested60_ = true;

  if (allRoot) allRoot->SetActive(true);
  if (camera) camera->enabled(true);
  if (allContentUGUICanvausGroup) allContentUGUICanvausGroup->alpha(1.0f);
  if (engine::CanvasGroup* title = titleCanvasGroup.Get()) {
    title->alpha(0.0f);
    engine::DOFade(title, 1.0f, 1.0f);
  }
  for (const auto& outline : outlines)
    if (outline) outline->enabled(true);
  QvAnnouncementSteps::PlaySfx(pageStartSFX);
  if (engine::Image* darken = clickableBGDarken.Get()) {
    darken->enabled(true);
    auto fade = engine::DOColor(darken, {0.0f, 0.0f, 0.0f, 0.8f}, 0.25f);
    while (fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  }

  const int32_t count = static_cast<int32_t>(allDataCache.size());
  // Rounds up: 11 items make 2 batches. An empty list makes none, so no tap is waited for.
  const int32_t batches = (count + kBatchSize - 1) / kBatchSize;
  for (int32_t b = 1; b <= batches; ++b) {
    if (engine::Transform* root = itemsSpawnRoot.Get())
      for (int i = 0; i < root->childCount(); ++i) engine::Object::Destroy(root->GetChild(i)->gameObject());
    auto hurry = std::make_shared<bool>(false);
    const int hurryHandler = SubscribePress(hurry);
    // With 11 items batch 2 gets 11 % 10 = 1. The >= matters for exact multiples: 20 items give 20
    // - 20 = 0 and a full batch, where 20 % 10 would give none.
    const int32_t size = count - kBatchSize * b >= 0 ? kBatchSize : count % kBatchSize;
    for (int32_t i = 0; i < size; ++i) {
      Qv_GenericGetItemsPrefabSingleItemRootController* item =
          singleItemRendererTemplate && itemsSpawnRoot
              ? engine::Object::Instantiate(singleItemRendererTemplate.Get(), itemsSpawnRoot.Get())
              : nullptr;
      if (item != nullptr) {
        item->transform()->localPosition(GetItemLocalPos(i, size));
        // Has to come before Play, which waits for a loading icon only on an active tile.
        item->gameObject()->SetActive(true);
        item->Play(allDataCache[static_cast<size_t>(i + kBatchSize * (b - 1))]);
        allSpawnedGOs.push_back(item->gameObject());
      }
      QvAnnouncementSteps::PlaySfx(eachItemSFX);
      // A tap shows the rest of the batch at once.
      for (float left = 0.2f; left > 0.0f && !*hurry; left -= engine::Time::deltaTime()) co_yield nullptr;
    }
    Unsubscribe(hurryHandler);
    // No handler is attached during this pause, so a hurrying tap that comes late cannot close the
    // batch.
    co_yield engine::WaitForSeconds(0.3f);
    auto next = std::make_shared<bool>(false);
    const int nextHandler = SubscribePress(next);
    while (!*next && clickableBGDarkenAsButton) co_yield nullptr;
    Unsubscribe(nextHandler);
  }

  for (const auto& outline : outlines)
    if (outline) outline->enabled(false);
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f);
  if (engine::CanvasGroup* content = allContentUGUICanvausGroup.Get()) {
    auto fade = engine::DOFade(content, 0.0f, 0.25f);
    while (fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  }
  EndRun();
}

void Master::EndRun() {
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60FPS_ID);
  requested60_ = false;
  if (allRoot) allRoot->SetActive(false);
  for (const auto& go : allSpawnedGOs)
    if (go) engine::Object::Destroy(go.Get());
  allSpawnedGOs.clear();
  if (clickableBGDarken) clickableBGDarken->color(engine::Color::clear());
  // Cleared before OnFinish so that a subscriber may call PlayNow and start at once; the check
  // below then leaves the queue for the end of that run.
  isRunning = false;
  OnFinish.Invoke();
  if (!isRunning && !queue_.empty()) {
    std::vector<SingleItemInfo> next = std::move(queue_.front());
    queue_.pop_front();
    Begin(std::move(next));
  }
}

void Master::OnDisable() {
  if (requested60_) Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60FPS_ID);
  requested60_ = false;
  if (!isRunning) return;
  // The run stops with the component (the page went away halfway): the blur it started fades out
  // and every caller still waiting hears its run end, the cut one and the queued ones.
  if (!originalIsBlurring && shouldTriggerAutoBlurBG && QvCameraPauseBlurManager::isBlurring())
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f);
  isRunning = false;
  // Counted before the queue is emptied: one cut run and two queued ones give three calls.
  const size_t runs = 1 + queue_.size();
  queue_.clear();
  for (size_t i = 0; i < runs; ++i) OnFinish.Invoke();
}
