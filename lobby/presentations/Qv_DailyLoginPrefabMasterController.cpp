/*
 * Runs the login book from PlayNow to OnFinish as a chain of nested coroutines. PlayNow copies the
 * pages into allDataCache and starts FullPresentation, which opens the book, hands over to
 * CheckingLogic or RewardLogic by mode, and closes it. Both loops have UpdateToTargetPage fill
 * views spawned once in Awake while the canvas is faded out, then fade in and wait for a press;
 * the reward loop also runs StampSequence. Presses reach the coroutines through the flags
 * isClicked and isDarkenClicked, which are cleared before each wait. isRunning admits one run at a
 * time.
 */
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"

#include <optional>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "lobby/presentations/Qv_DailyLoginAnimBookRenderer.h"
#include "lobby/presentations/Qv_DailyLoginCharAndDialogManager.h"
#include "lobby/presentations/Qv_DailyLoginPrefabBonusRewardSideGraphicsRenderer.h"
#include "lobby/presentations/Qv_DailyLoginPrefabFrameRenderer.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"
#include "lobby/presentations/Qv_DailyLoginSingleUnitRenderer.h"
#include "lobby/presentations/Qv_DailyLoginStampRenderer.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginPrefabMasterController);

namespace {

using Master = Qv_DailyLoginPrefabMasterController;

// The 28-slot layout: seven columns 200 apart, four rows 160 apart, at 0.7 scale.
constexpr int32_t kColumns28 = 7;
constexpr float kScale28 = 0.7f;
// The 8-slot layout moves left to make room for a bonus reward.
constexpr float kBonusShift = -223.2f;

// Ends at once for a null tween, and also when the tween stops being active before completing, so
// a killed tween can't hold up the presentation.
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
}

template <class R>
void Place(const engine::Ref<R>& view, engine::Vector3 at, float scale) {
  if (R* v = view.Get()) {
    v->transform()->localPosition(at);
    v->transform()->localScale({scale, scale, scale});
  }
}

template <class R>
void SetActive(const engine::Ref<R>& view, bool active) {
  if (R* v = view.Get()) v->gameObject()->SetActive(active);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

// A copy of the reward of the same kind, so that the presentation never writes into its caller's records.
std::shared_ptr<Master::SingleRewardObjectData> CopyReward(const std::shared_ptr<Master::SingleRewardObjectData>& r) {
  if (!r) return nullptr;
  if (auto* item = dynamic_cast<const Master::SingleItemRewardData*>(r.get()))
    return std::make_shared<Master::SingleItemRewardData>(*item);
  if (auto* unit = dynamic_cast<const Master::SingleUnitRewardData*>(r.get()))
    return std::make_shared<Master::SingleUnitRewardData>(*unit);
  // Reached by a reward that is neither item nor unit. Copying those here would slice them down to
  // the base, and ShowEntry's casts would then find nothing to show.
  return std::make_shared<Master::SingleRewardObjectData>(*r);
}

// Copies start hidden. A missing template gives null, which Awake still stores, so the three view
// lists keep one entry per slot and share their indices.
template <class R>
R* Spawn(R* templateView, engine::Transform* parent) {
  if (!templateView) return nullptr;
  R* view = engine::Object::Instantiate(templateView, parent);
  view->gameObject()->SetActive(false);
  return view;
}

}  // namespace

void Master::Awake() {
  for (int32_t k = 0; k < 8; ++k) {
    // Four columns spaced evenly about the centre: with a horiOffset of 100, k = 0 to 3 gives x =
    // -300, -100, 100, 300. Slots 4 to 7 repeat these one vertOffset lower.
    const float x = (k % 4 < 2 ? -1.0f : 1.0f) * (k % 4 == 0 || k % 4 == 3 ? 3.0f : 1.0f) * horiOffset;
    const float y = -allVertLowerBy - (k < 4 ? 0.0f : vertOffset);
    itemPosArray[static_cast<size_t>(k)] = {x, y};
  }
  engine::Transform* items = itemsRoot.Get();
  for (int32_t k = 0; k < kSlots; ++k) {
    eightFrames.emplace_back(Spawn(singleFrameRendererTemplate.Get(), items));
    eightItemViews.emplace_back(Spawn(singleItemRendererTemplate.Get(), items));
    eightUnitViews.emplace_back(Spawn(singleUnitRendererTemplate.Get(), items));
  }
  engine::Transform* bonus = bonusRewardRoot.Get();
  bonusItemRenderer = engine::Ref<Qv_DailyLoginSingleItemRenderer>(Spawn(singleItemRendererTemplate.Get(), bonus));
  bonusUnitRenderer = engine::Ref<Qv_DailyLoginSingleUnitRenderer>(Spawn(singleUnitRendererTemplate.Get(), bonus));
  for (engine::MonoBehaviour* view : {static_cast<engine::MonoBehaviour*>(bonusItemRenderer.Get()),
                                      static_cast<engine::MonoBehaviour*>(bonusUnitRenderer.Get())})
    if (view) {
      // The bonus views sit exactly on their root, which is why RewardLogic can use the root's
      // position as the stamp's target for either of them.
      view->transform()->localPosition(engine::Vector3::zero());
      view->transform()->localEulerAngles(engine::Vector3::zero());
      view->transform()->localScale(engine::Vector3::one());
    }
  // Everything stays hidden until FullPresentation turns it on. The templates are switched off
  // only as sources; the copies are activated one by one as pages are filled.
  SetActive(allRoot, false);
  SetActive(singleItemRendererTemplate, false);
  SetActive(singleUnitRendererTemplate, false);
  SetActive(singleFrameRendererTemplate, false);
  if (auto* group = allUGUICanvausGroup.Get()) group->alpha(0.0f);
  if (auto* cam = camera.Get()) cam->enabled(false);
  if (auto* darken = bottomJustDarkenGraphics.Get()) {
    darken->enabled(false);
    darken->color(engine::Color(0, 0, 0, 0));
  }
  if (auto* under = beforeStampFocusParticleRoot_UnderItem.Get()) under->alpha(0.0f);
  if (auto* over = beforeStampFocusParticleRoot_OverItem.Get()) over->alpha(0.0f);
}

// The click and darken handlers capture a plain this pointer, so they must be off the button and
// the close-up before this object goes.
void Master::OnDestroy() {
  ReleaseBanner();
  if (IUI_Button* button = invisibleClickableInCheckingMode.Get()) button->OnPressed.Remove(clickHandle_);
  if (auto* closeUp = showJustReceivedItemScript.Get()) closeUp->OnDarkenClicked.Remove(darkenHandle_);
  if (vetoHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(vetoHandle_);
}

// A call during a run is logged and dropped, with no OnFinish of its own. The page vector arrives
// by value but its rewards are shared pointers, so each is copied too: UpdateToTargetPage later
// clears isReceivedAlready on them.
void Master::PlayNow(std::vector<SinglePageData> pages, Mode mode) {
  if (isRunning) {
    engine::Debug::LogError("Qv_DailyLoginPrefabMasterController is now running, abort PlayNow() call");
    return;
  }
  isRunning = true;
  for (SinglePageData& page : pages) {
    for (auto& entry : page.perDayRewardObjectsArray) entry = CopyReward(entry);
    page.optionalBonusRewardObject = CopyReward(page.optionalBonusRewardObject);
  }
  allDataCache = std::move(pages);
  StartCoroutine(FullPresentation(mode));
}

void Master::actionAfterClick() {
  isClicked = true;
  engine::Debug::Log("Clicked");
}

void Master::darkenCallback() { isDarkenClicked = true; }

// A page change request counts as a press on the page and on the close-up at once, since either
// may be the one being waited for. It answers false, whereas the registered callback answers true
// once its master is gone.
bool Master::androidBackButtonCall_actionAfterClick(const std::string&, const std::shared_ptr<CSON>&) {
  actionAfterClick();
  darkenCallback();
  return false;
}

void Master::ReleaseBanner() { spLoader.reset(); }

engine::IEnumerator Master::FadeCanvas(float to, float seconds) {
  if (auto* group = allUGUICanvausGroup.Get()) {
    std::shared_ptr<engine::Tween> fade = engine::DOFade(group, to, seconds);
    co_yield WaitTween(fade);
  }
}

engine::IEnumerator Master::FullPresentation(Mode mode) {
  // A blur that was already running belongs to someone else: this run then neither starts one nor
  // fades it out at the end.
  const bool wasBlurring = QvCameraPauseBlurManager::isBlurring();
  if (!wasBlurring) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (auto* darken = bottomJustDarkenGraphics.Get()) {
    darken->enabled(true);
    // While the book is open the lobby beneath takes no press.
    darken->raycastTarget(true);
    // The darkening is a black full-screen sprite shown untinted. Images here draw their tint and
    // no sprite pixels, so the tint itself is the black: a white one would lay a white veil over
    // the lobby instead of dimming it.
    darken->color(engine::Color(0, 0, 0, 0));
    engine::DOFade(darken, 0.6f, 1.0f);
  }
  // Paired with the release under the same id after the page loop; an exit added between the two
  // would leave the frame rate forced.
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(true, FORCE_60_FPS_ID);
  SetActive(allRoot, true);
  if (auto* cam = camera.Get()) cam->enabled(true);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    // The callback holds a Ref instead of this, so it can tell when the master has been destroyed.
    engine::Ref<Master> self(this);
    auto veto = [self](const std::string& url, const std::shared_ptr<CSON>& cson) {
      Master* master = self.Get();
      return master ? master->androidBackButtonCall_actionAfterClick(url, cson) : true;
    };
    vetoHandle_ = lobby->AddPrePageChangeCallback(veto);
  }
  if (auto* book = bookRenderer.Get()) co_yield book->playIntroAnim();

  // The canvas takes input only between the book's intro and its exit. An unknown mode logs an
  // error and goes straight on to the closing steps, so what was switched on above is still
  // undone.
  if (auto* group = allUGUICanvausGroup.Get()) group->interactable(true);
  if (mode == Mode::CheckingMode)
    co_yield CheckingLogic();
  else if (mode == Mode::GetRewardFullAnimationMode)
    co_yield RewardLogic();
  else
    engine::Debug::LogError("not supported mode");

  if (auto* group = allUGUICanvausGroup.Get()) group->interactable(false);
  if (!wasBlurring) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f);
  if (auto* darken = bottomJustDarkenGraphics.Get()) engine::DOFade(darken, 0.0f, 1.0f);
  Qv_Force60FpsWhenNeeded::Instance().SetOnOffForceAlways60FPS(false, FORCE_60_FPS_ID);
  if (auto* book = bookRenderer.Get()) co_yield book->playOuttroAnim();

  SetActive(allRoot, false);
  // The faded darkening stays over the lobby: it takes no more presses once the book has closed.
  if (auto* darken = bottomJustDarkenGraphics.Get()) darken->raycastTarget(false);
  if (auto* stamp = stampRenderer.Get()) stamp->CleanUp();
  isRunning = false;
  if (vetoHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(vetoHandle_);
  // Zero means no callback is registered, so OnDestroy won't remove it a second time.
  vetoHandle_ = 0;
  // Comes last, when isRunning is already false, so a listener may call PlayNow from here without
  // being turned away.
  OnFinish.Invoke();
}

engine::IEnumerator Master::WaitForClick() {
  // Clearing the flag first discards presses made during fades and page turns. The old handler is
  // removed before a new one is added, so the button carries one handler however many pages are
  // shown.
  isClicked = false;
  if (IUI_Button* button = invisibleClickableInCheckingMode.Get()) {
    button->OnPressed.Remove(clickHandle_);
    auto onClick = [this](IUI_Button*) { actionAfterClick(); };
    clickHandle_ = button->OnPressed.Add(onClick);
  }
  while (!isClicked) co_yield nullptr;
}

engine::IEnumerator Master::CheckingLogic() {
  for (size_t i = 0; i < allDataCache.size(); ++i) {
    const bool last = i + 1 == allDataCache.size();
    co_yield UpdateToTargetPage(static_cast<int32_t>(i), Mode::CheckingMode);
    if (auto* group = allUGUICanvausGroup.Get()) group->alpha(0.0f);
    // The slow fades belong to the start and the end of the book, quick ones to the turns between.
    // Three pages fade in over 0.25, 0.083 and 0.083 s, and out over 0.083, 0.083 and 0.25 s. A
    // single page gets 0.25 s both ways.
    co_yield FadeCanvas(1.0f, i == 0 ? 0.25f : 1.0f / 12.0f);
    co_yield WaitForClick();
    co_yield FadeCanvas(0.0f, last ? 0.25f : 1.0f / 12.0f);
    // No page turn follows the last page; FullPresentation closes the book instead.
    if (last) break;
    QvAnnouncementSteps::PlaySfx(flipPageSFX);
    if (auto* book = bookRenderer.Get()) co_yield book->playTurnPage(3.0f);
  }
}

engine::IEnumerator Master::RewardLogic() {
  for (size_t i = 0; i < allDataCache.size(); ++i) {
    co_yield UpdateToTargetPage(static_cast<int32_t>(i), Mode::GetRewardFullAnimationMode);
    if (auto* group = allUGUICanvausGroup.Get()) group->alpha(0.0f);
    co_yield FadeCanvas(1.0f, 0.25f);
    const SinglePageData& page = allDataCache[i];
    // stampAtSlotIndex counts from 1: a value of 1 stamps slot 0, while 0 gives -1 and stamps
    // nothing.
    const int32_t slot = page.stampAtSlotIndex - 1;
    // A stamp slot outside the page stamps nothing; the page still waits for its press.
    if (slot >= 0 && slot < kSlots) {
      Qv_DailyLoginSingleItemRenderer* item = eightItemViews[static_cast<size_t>(slot)].Get();
      Qv_DailyLoginSingleUnitRenderer* unit = eightUnitViews[static_cast<size_t>(slot)].Get();
      Qv_DailyLoginSingleObjectRenderer* view = nullptr;
      // ShowEntry leaves at most one of the slot's two views active, so an inactive item view
      // means the unit is the one to mark.
      if (item && item->gameObject()->activeSelf())
        view = item;
      else
        view = unit;
      // The item view gives the position even when a unit is shown, because UpdateToTargetPage
      // places both at the same point. This is why the item must exist in either case.
      if (view && item) co_yield StampSequence(item->transform()->position(), view, page, false);
    }
    // The bonus stamp runs after the slot's whole sequence, its close-up dismissed, so a page with
    // both plays them one after the other.
    if (page.shouldPlayStampAtBonusRewardAnim) {
      engine::Debug::Log("Extra reward anim play now!");
      Qv_DailyLoginSingleObjectRenderer* bonus = nullptr;
      if (auto* item = bonusItemRenderer.Get(); item && item->gameObject()->activeSelf())
        bonus = item;
      else
        bonus = bonusUnitRenderer.Get();
      if (bonus && bonusRewardRoot) co_yield StampSequence(bonusRewardRoot->position(), bonus, page, true);
    }
    co_yield WaitForClick();
    co_yield FadeCanvas(0.0f, 0.25f);
    if (i + 1 < allDataCache.size()) {
      QvAnnouncementSteps::PlaySfx(flipPageSFX);
      if (auto* book = bookRenderer.Get()) co_yield book->playTurnPage(1.0f);
    }
  }
}

// Stamps one reward, then shows it close up. From the start, the stamp lands at 0.925 s, the
// close-up opens at 1.65 s, and the sound and the character follow at 1.85 s. It ends only after
// two separate presses on the darkening.
engine::IEnumerator Master::StampSequence(engine::Vector3 hitPoint, Qv_DailyLoginSingleObjectRenderer* slotView,
                                          const SinglePageData& page, bool isBonusReward) {
  // Held as a Ref because the view is used again only after a wait, by which time it may have been
  // destroyed.
  engine::Ref<Qv_DailyLoginSingleObjectRenderer> slot(slotView);
  // The world position becomes a point in this object's space with its depth flattened, and the
  // stamp and both focus effects share that one point.
  engine::Vector3 local = transform()->InverseTransformPoint({hitPoint.x, hitPoint.y, 0.0f});
  local.z = 0.0f;
  if (auto* stamp = stampRenderer.Get()) stamp->PlayNow(local.x, local.y);
  if (auto* under = beforeStampFocusParticleRoot_UnderItem.Get()) {
    under->transform()->localPosition(local);
    engine::DOFade(under, 1.0f, 0.5f);
  }
  if (auto* over = beforeStampFocusParticleRoot_OverItem.Get()) {
    over->transform()->localPosition(local);
    // Delay and fade end at 0.85 s, just before the stamp lands at 0.925 s and both focus effects
    // are cut to zero.
    engine::DOFade(over, 1.0f, 0.75f)->SetEase(engine::Ease::InOutQuad).SetDelay(0.1f);
  }
  co_yield engine::WaitForSeconds(0.925f);

  if (auto* stamp = stampRenderer.Get()) stamp->playVFX();
  QvAnnouncementSteps::PlaySfx(stampSFX);
  if (auto* under = beforeStampFocusParticleRoot_UnderItem.Get()) under->alpha(0.0f);
  if (auto* over = beforeStampFocusParticleRoot_OverItem.Get()) over->alpha(0.0f);
  // The qualified name calls the base class's version directly, bypassing any override in the item
  // or unit view.
  if (auto* view = slot.Get()) view->Qv_DailyLoginSingleObjectRenderer::SetReceived(true);
  co_yield engine::WaitForSeconds(0.725f);

  auto* closeUp = showJustReceivedItemScript.Get();
  if (closeUp) closeUp->Play(page, isBonusReward);
  co_yield engine::WaitForSeconds(0.2f);

  QvAnnouncementSteps::PlaySfx(getItemSFX);
  if (auto* character = charAndDialogManager.Get()) character->Play(page, isBonusReward);
  for (int i = 0; i < 5; ++i) co_yield nullptr;

  isDarkenClicked = false;
  // Looked up again because the object may have gone during the waits. Removing the previous
  // handler keeps one registered when a page plays both a slot stamp and a bonus stamp.
  if ((closeUp = showJustReceivedItemScript.Get())) {
    closeUp->OnDarkenClicked.Remove(darkenHandle_);
    auto onDarken = [this] { darkenCallback(); };
    darkenHandle_ = closeUp->OnDarkenClicked.Add(onDarken);
  }
  // The first press only finishes the character's line. Pressed at 0.3 s, it still holds until
  // 1.25 s have passed since the wait began; pressed at 2 s, it goes straight on.
  const float dismissable = engine::Time::time();
  while (!isDarkenClicked) co_yield nullptr;
  if (auto* character = charAndDialogManager.Get()) character->EarlyComplete();
  while (engine::Time::time() - dismissable < 1.25f) co_yield nullptr;

  // Drops presses made during that minimum time, so closing takes a fresh one.
  isDarkenClicked = false;
  while (!isDarkenClicked) co_yield nullptr;
  if ((closeUp = showJustReceivedItemScript.Get())) closeUp->DoActionAfterClick();
  if (auto* character = charAndDialogManager.Get()) character->DoActionAfterClick();
}

void Master::ShowEntry(const std::shared_ptr<SingleRewardObjectData>& entry, Qv_DailyLoginSingleItemRenderer* item,
                       Qv_DailyLoginSingleUnitRenderer* unit) {
  // Both views go off first, so nothing remains from the page before. A null entry fails both
  // casts and leaves the slot empty.
  if (item) item->gameObject()->SetActive(false);
  if (unit) unit->gameObject()->SetActive(false);
  if (auto* i = dynamic_cast<SingleItemRewardData*>(entry.get()); i && item) {
    item->gameObject()->SetActive(true);
    item->Set(*i);
  } else if (auto* u = dynamic_cast<SingleUnitRewardData*>(entry.get()); u && unit) {
    unit->gameObject()->SetActive(true);
    unit->Set(*u);
  }
}

engine::IEnumerator Master::UpdateToTargetPage(int32_t pageIndex, Mode mode) {
  if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= allDataCache.size()) co_return;
  // The reference is held across the banner's load; it stays valid because PlayNow refuses to
  // replace allDataCache during a run.
  SinglePageData& page = allDataCache[static_cast<size_t>(pageIndex)];
  // The number of entries picks the layout: 8 still fit the small one, 9 switch to the 28-slot
  // one.
  const bool is28 = page.perDayRewardObjectsArray.size() > 8;
  // Every page starts from the 8-slot arrangement with all views hidden, which undoes the
  // positions and scale of an earlier 28-slot page. The 28-slot branch further down overrides it.
  for (int32_t k = 0; k < kSlots; ++k) {
    const auto at = static_cast<size_t>(k);
    const engine::Vector3 pos{itemPosArray[at].x, itemPosArray[at].y, 0.0f};
    Place(eightFrames[at], pos, 1.0f);
    Place(eightItemViews[at], pos, 1.0f);
    Place(eightUnitViews[at], pos, 1.0f);
    SetActive(eightFrames[at], false);
    SetActive(eightItemViews[at], false);
    SetActive(eightUnitViews[at], false);
  }
  for (int32_t k = 0; k < 8; ++k) SetActive(eightFrames[static_cast<size_t>(k)], true);

  if (auto* banner = bannerImageRenderer.Get()) banner->enabled(!is28);
  if (auto* bg = bgImageRendererFor28SlotMode.Get()) bg->enabled(is28);
  if (page.bannerImageID.empty()) {
    if (auto* banner = bannerImageRenderer.Get()) banner->enabled(false);
  } else {
    ReleaseBanner();
    auto done = std::make_shared<bool>(false);
    // The callback captures a Ref and a shared flag rather than this or a local, so neither
    // dangles if it runs after the coroutine has ended.
    engine::Ref<engine::Image> banner = bannerImageRenderer;
    auto onLoaded = [banner, done](std::shared_ptr<engine::SpriteAsset> asset) {
      if (engine::Image* image = banner.Get()) image->sprite(asset ? asset->sprite() : nullptr);
      *done = true;
    };
    auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(page.bannerImageID, onLoaded);
    // Kept in a member so that the loader outlasts this coroutine; ReleaseBanner drops it before
    // the next banner's load or on destruction.
    spLoader = loader;
    loader->Load();
    // A load that fails ends without a sprite rather than holding the page.
    while (!*done && !loader->IsFinish()) co_yield nullptr;
  }
  if (auto* text = bannerTextRenderer.Get()) {
    text->text(page.optionalTextUnderBanner);
    text->enabled(!is28);
  }
  if (auto* text = bannerTextRendererFor28SlotMode.Get()) {
    text->text(page.BannerTextFor28SlotMode);
    text->enabled(is28);
  }
  if (auto* text = optionalTextRendererUnderBannerTextFor28SlotMode.Get()) {
    text->text(page.optionalTextUnderBannerTextFor28SlotMode);
    text->enabled(is28);
  }

  const size_t entries = page.perDayRewardObjectsArray.size();
  // Entries beyond kSlots are ignored, as there are no views for them.
  for (size_t i = 0; i < entries && i < static_cast<size_t>(kSlots); ++i) {
    std::shared_ptr<SingleRewardObjectData>& entry = page.perDayRewardObjectsArray[i];
    // The slot about to be stamped must first look unreceived; StampSequence marks it when the
    // stamp lands. This has to precede ShowEntry, which passes the entry to its view.
    if (mode == Mode::GetRewardFullAnimationMode && entry && static_cast<int32_t>(i) == page.stampAtSlotIndex - 1)
      entry->isReceivedAlready = false;
    ShowEntry(entry, eightItemViews[i].Get(), eightUnitViews[i].Get());
    Qv_DailyLoginPrefabFrameRenderer* frame = eightFrames[i].Get();
    if (!frame) continue;
    // Reset comes before the null check, so an empty day shows a blank normal frame instead of the
    // last page's caption.
    frame->Reset();
    if (!entry) continue;
    if (is28) {
      frame->SetMode(Qv_DailyLoginPrefabFrameRenderer::Mode::Day28Mode);
      frame->Set28DayModeFrameText(static_cast<int32_t>(i) + 1);
      frame->Set28DayModeIsImportantItem(entry->isImportantRewardFor28SlotMode);
    } else {
      frame->SetMode(Qv_DailyLoginPrefabFrameRenderer::Mode::NormalMode);
      frame->SetNormalModeFrameText(entry->dayNumOrGetBonusMessageString);
    }
  }
  // Slots past the last entry lose their reward but not their frame: with 5 entries in the small
  // layout, frames 6 to 8 stay visible and blank.
  for (size_t i = entries; i < static_cast<size_t>(kSlots); ++i) {
    SetActive(eightItemViews[i], false);
    SetActive(eightUnitViews[i], false);
    if (auto* frame = eightFrames[i].Get()) frame->Reset();
  }

  if (is28) {
    if (auto* items = itemsRoot.Get()) {
      engine::Vector3 at = items->localPosition();
      // Takes back the leftward shift that an earlier page with a bonus may have left.
      items->localPosition({0.0f, at.y, at.z});
    }
    SetActive(bonusSideGraphicsRenderer, false);
    for (int32_t k = 0; k < kSlots; ++k) {
      // Slot 0 lands at (-600, 165), slot 8 in column 1 of row 1 at (-400, 5), and slot 27 at
      // (600, -315), so the columns are centred on zero.
      const engine::Vector3 pos{static_cast<float>(k % kColumns28) * 200.0f - 600.0f,
                                165.0f - static_cast<float>(k / kColumns28) * 160.0f, 0.0f};
      const auto at = static_cast<size_t>(k);
      Place(eightFrames[at], pos, kScale28);
      Place(eightItemViews[at], pos, kScale28);
      Place(eightUnitViews[at], pos, kScale28);
      SetActive(eightFrames[at], true);
    }
  } else {
    const std::shared_ptr<SingleRewardObjectData>& bonus = page.optionalBonusRewardObject;
    if (auto* items = itemsRoot.Get()) {
      engine::Vector3 at = items->localPosition();
      // The x is assigned, not added to, so several bonus pages in a row don't drift further left.
      items->localPosition({bonus ? kBonusShift : 0.0f, at.y, at.z});
    }
    ShowEntry(bonus, bonusItemRenderer.Get(), bonusUnitRenderer.Get());
    // As with the daily slot, a bonus due for its stamp starts out unreceived. This follows
    // ShowEntry so that it overrides the state the views were just filled with.
    if (bonus && mode == Mode::GetRewardFullAnimationMode && page.shouldPlayStampAtBonusRewardAnim) {
      if (auto* item = bonusItemRenderer.Get()) item->SetReceived(false);
      if (auto* unit = bonusUnitRenderer.Get()) unit->SetReceived(false);
    }
    if (auto* side = bonusSideGraphicsRenderer.Get()) {
      side->gameObject()->SetActive(static_cast<bool>(bonus));
      if (bonus) side->Set(bonus->dayNumOrGetBonusMessageString);
    }
  }
}
