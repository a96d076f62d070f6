/*
 * Runs the first-purchase offer as one coroutine and takes it down again when the player leaves.
 * Start connects the buttons to ExitNow, and PlayNow starts the work task, which sets up blur,
 * texts and button face, waits for the content and then adds the reward slots one by one. The end
 * of that task does not end the show: isPlaying stays true until ExitNow clears it, and PlayNow
 * refuses a new show until then.
 */
#include "ui/presentations/QvFirstTimeIAPRewardMasterPrefab.h"

#include <functional>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementSteps.h"

namespace {

// Sets the layer on the given object as well as on everything beneath it; null is ignored.
void SetLayerBelow(engine::Transform* t, int32_t layer) {
  if (t == nullptr) return;
  t->gameObject()->layer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayerBelow(t->GetChild(i), layer);
}

void DestroyChildren(engine::Transform* t) {
  if (t == nullptr) return;
  // Runs from the last child to the first, so the remaining indices stay valid even if a child
  // leaves the list at once.
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

}  // namespace

CLIENT_REGISTER_COMPONENT(QvFirstTimeIAPRewardMasterPrefab);

// The fields are copied by hand, so a new template field has to be added here too or a clone keeps
// its default. isPlaying is left out and starts false, so a clone of a playing offer can be
// played.
QvFirstTimeIAPRewardMasterPrefab::QvFirstTimeIAPRewardMasterPrefab(const QvFirstTimeIAPRewardMasterPrefab& other)
    : engine::Cloneable<QvFirstTimeIAPRewardMasterPrefab, engine::MonoBehaviour>(other),
      shouldTriggerAutoBlurBG(other.shouldTriggerAutoBlurBG),
      rootGO(other.rootGO),
      darkArea(other.darkArea),
      exitButton(other.exitButton),
      buyButton(other.buyButton),
      contentRoot(other.contentRoot),
      charItemRoot(other.charItemRoot),
      itemTemplate(other.itemTemplate),
      charTemplate(other.charTemplate),
      goButtonText(other.goButtonText),
      goChargeNowButtonImage(other.goChargeNowButtonImage),
      charVFXTemplate(other.charVFXTemplate),
      priceText(other.priceText),
      eachItemSFX(other.eachItemSFX),
      clickButtonSFX(other.clickButtonSFX),
      exitSFX(other.exitSFX) {}

void QvFirstTimeIAPRewardMasterPrefab::Start() {
  // A show may have been started before Start runs; hiding the root then would blank it.
  if (!isPlaying && rootGO) rootGO->SetActive(false);
  // The handlers keep this reference and look it up on each press, so a press after the offer is
  // gone does nothing.
  const engine::Ref<QvFirstTimeIAPRewardMasterPrefab> self(this);
  auto leave = [self](const char* id) {
    return [self, id](IUI_Button*) {
      if (QvFirstTimeIAPRewardMasterPrefab* o = self.Get()) o->ExitNow(id);
    };
  };
  if (CUI_UGUIButton* b = darkArea.Get()) b->OnPressed.Add(leave(OnFinishID_EXIT));
  if (CUI_UGUIButton* b = exitButton.Get()) b->OnPressed.Add(leave(OnFinishID_EXIT));
  if (CUI_UGUIButton* b = buyButton.Get()) b->OnPressed.Add(leave(OnFinishID_BUY));
}

void QvFirstTimeIAPRewardMasterPrefab::PlayNow(AllInfo allInfo) {
  if (isPlaying) {
    engine::Debug::LogError("QvFirstTimeIAPRewardMasterPrefab Already playing");
    return;
  }
  // An earlier task can be unfinished although isPlaying is false, for example after leaving while
  // slots were still coming. Stopping it keeps two tasks from filling the same roots.
  if (work_) StopCoroutine(work_);
  engine::Debug::Log("Play now");
  work_ = StartCoroutine(work(std::move(allInfo)));
}

// The offer is fully closed, with isPlaying false, before the event is raised, so a subscriber may
// call PlayNow again from its handler.
void QvFirstTimeIAPRewardMasterPrefab::ExitNow(const std::string& exitID) {
  // A blur that was already there before the show belongs to someone else and is left alone.
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f);
  DestroyChildren(contentRoot.Get());
  DestroyChildren(charItemRoot.Get());
  if (rootGO) rootGO->SetActive(false);
  isPlaying = false;
  if (exitID == OnFinishID_BUY) {
    QvAnnouncementSteps::PlaySfx(clickButtonSFX);
    OnGoButtonClicked.Invoke();
  } else if (exitID == OnFinishID_EXIT) {
    QvAnnouncementSteps::PlaySfx(exitSFX);
    OnExitClicked.Invoke();
  }
}

// The callback shares ownership of the result holder, so a load that completes late still writes
// to live memory. The holder stays null until a template arrives.
engine::IEnumerator QvFirstTimeIAPRewardMasterPrefab::LoadContent(std::string contentId,
                                                                 std::shared_ptr<std::shared_ptr<engine::ObjectTemplate>> out) {
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(
      std::move(contentId), [out](std::shared_ptr<engine::ObjectTemplate> loaded) { *out = loaded; });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
}

// Takes the info by value because it is read again after each wait, when the caller's object may
// be gone.
engine::IEnumerator QvFirstTimeIAPRewardMasterPrefab::work(AllInfo info) {
  isPlaying = true;
  // Must be read before the blur is started, or the show would take its own blur for an existing
  // one and ExitNow would leave it on.
  originalIsBlurring = QvCameraPauseBlurManager::isBlurring();
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);

  engine::Debug::Log("Enable root");
  if (rootGO) rootGO->SetActive(true);

  if (CUI_UGUIButton* dark = darkArea.Get())
    if (auto* image = dark->gameObject()->GetComponent<engine::Image>()) {
      // A fade left from a previous show would otherwise keep changing the colour that is reset
      // here. The new fade goes from clear to half opacity in 0.7 s.
      engine::TweenManager::Kill(image);
      image->color(engine::Color::clear());
      engine::DOFade(image, 0.5f, 0.7f);
    }

  if (priceText) priceText->text(info.priceText);
  if (goButtonText) {
    goButtonText->enabled(true);
    goButtonText->text(CLocalizationManager::GetString(
        {"Lobby", "FirstTimeIAPReward", info.userIAPAlready ? "GoButtonTextAfterIAP" : "GoButtonTextBeforeIAP"}));
  }
  // Both faces are set on every show, since the same object may have played before with the other
  // purchase state: the text shows after a purchase, the image before it.
  if (goChargeNowButtonImage) goChargeNowButtonImage->enabled(false);
  if (!info.userIAPAlready) {
    if (goButtonText) goButtonText->enabled(false);
    if (goChargeNowButtonImage) goChargeNowButtonImage->enabled(true);
  }

  // A content that never loads leaves the slots unshown; the exit and buy buttons still work.
  auto content = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  co_yield LoadContent(info.contentID, content);
  while (!*content) co_yield nullptr;
  if (engine::GameObject* placed = (*content)->Instantiate(contentRoot.Get())) CTransformExtension::Reset(placed->transform());
  co_yield engine::WaitForSeconds(0.1f);

  engine::Transform* slots = charItemRoot.Get();
  // Copies bring the layers of their templates; they are given the layer of the slot root so that
  // they are drawn along with it.
  const int32_t layer = slots ? slots->gameObject()->layer() : 0;
  const size_t units = info.allRewardCharIDs.size();
  for (size_t i = 0; i < units; ++i) {
    // The first unit stands at x = 50, the second at 200.
    const float x = kSlotStart + kSlotStep * static_cast<float>(i);
    if (charVFXTemplate && slots) {
      engine::GameObject* glow = engine::Object::Instantiate(charVFXTemplate.Get(), slots);
      glow->transform()->localPosition({x, 50.0f, 3.0f});
      SetLayerBelow(slots, layer);
      if (auto* vfx = glow->GetComponentInChildren<QvUGUI_RectItemVfxPrefab>(true)) {
        vfx->SetUp(true, true);
        vfx->PlayAnim();
      }
    }
    if (charTemplate && slots) {
      CUnitThumbView* thumb = engine::Object::Instantiate(charTemplate.Get(), slots);
      thumb->transform()->localPosition({x, 50.0f, -30.0f});
      thumb->transform()->localScale({0.5f, 0.5f, 0.5f});
      SetLayerBelow(thumb->transform(), layer);
      thumb->gameObject()->SetActive(true);
      thumb->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(info.allRewardCharIDs[i].rewardCharID, nullptr, false,
                                                                false, false),
                         nullptr, CUnitThumbView::EFrameSize::SMALL);
    }
    // Sound and pause do not depend on the template, so the rhythm stays the same when one is not
    // set.
    QvAnnouncementSteps::PlaySfx(eachItemSFX);
    co_yield engine::WaitForSeconds(0.5f);
  }
  for (size_t j = 0; j < info.allItemRewards.size(); ++j) {
    const ItemSlotInfo& reward = info.allItemRewards[j];
    if (itemTemplate && slots) {
      auto* item = engine::Object::Instantiate(itemTemplate.Get(), slots);
      // Items continue the row after the units: with one unit, the first item stands at 50 + 150 *
      // 1 = 200.
      item->transform()->localPosition({kSlotStart + kSlotStep * static_cast<float>(units + j), 0.0f, 0.0f});
      item->gameObject()->SetActive(true);
      item->Play({reward.itemID, reward.count, reward.isImportantItem, false, 0});
    }
    QvAnnouncementSteps::PlaySfx(eachItemSFX);
    // Items follow twice as fast as units. One unit and three items take 0.1 + 0.5 + 3 * 0.25 =
    // 1.35 s from the placing of the content.
    co_yield engine::WaitForSeconds(0.25f);
  }
}
