/*
 * Shows a tutorial as a row of pages, each with text and either a video or a picture. Set stores
 * the pages and opens the first; every page turn goes through the currentIndex setter, which calls
 * UpdateContent to stop the previous page's loads and start its own. A video plays once two flags
 * are set: _videoLoaded, when it is ready, and _canStartPlayVideo, which TryPlayVideo sets.
 * GiveUpTimer replaces a video that does not start in time with the page's image. The player can
 * close the box only after the last page has been shown.
 */
#include "ui/popups/CUI_TutorialBox.h"

#include <algorithm>
#include <filesystem>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Application.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenShortcuts.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A video id names a file of the read-only data folder: only a plain file name is taken, so no id
// can reach outside that folder.
std::optional<std::string> PlainVideoName(const std::string& id) {
  // "intro" is accepted and "../intro" refused for its slash. The zero character needs its own
  // search because find_first_of stops reading its set at the terminator.
  if (id.empty() || id == "." || id == ".." || id.find_first_of("/\\:") != std::string::npos ||
      id.find('\0') != std::string::npos)
    return std::nullopt;
  return id;
}

void SetLocalY(engine::Transform* t, float y) {
  if (!t) return;
  engine::Vector3 p = t->localPosition();
  p.y = y;
  t->localPosition(p);
}

}  // namespace

void CUI_TutorialBox::Start() {
  // The handlers hold this reference instead of the bare pointer, so a press that arrives after
  // the box is destroyed does nothing.
  engine::Ref<CUI_TutorialBox> self(this);
  auto on = [&](const engine::Ref<IUI_Button>& button, std::function<void(CUI_TutorialBox*)> act) {
    if (IUI_Button* b = button.Get())
      b->OnPressed.Add([self, act](IUI_Button*) {
        if (CUI_TutorialBox* box = self.Get()) act(box);
      });
  };
  on(PageBtnL, [](CUI_TutorialBox* box) { box->currentIndex(box->currentIndex() - 1); });
  on(PageBtnR, [](CUI_TutorialBox* box) { box->currentIndex(box->currentIndex() + 1); });
  // The exit button is hidden until the last page, but the background is not hidden by Set, so the
  // flag is what keeps an early tap there from closing the box.
  const auto close = [](CUI_TutorialBox* box) {
    if (box->_reachedLastPage) box->Dismiss();
  };
  on(ExitBtn, close);
  on(BgExitBtn, close);
}

void CUI_TutorialBox::Set(std::vector<TutorialPageData> pages, Callback onClose) {
  tutorialPageDataList = std::move(pages);
  callback = std::move(onClose);
  // Must come before currentIndex(0): with a single page that call already reaches the last page
  // and shows the button, and hiding it afterwards would take it away again.
  if (IUI_Button* exit = ExitBtn.Get()) exit->gameObject()->SetActive(false);
  if (CUI_PageDotList* dots = PageDotList.Get()) dots->SetList(static_cast<int32_t>(tutorialPageDataList.size()));
  currentIndex(0);
  if (engine::Animator* a = anim.Get()) a->Play("TutorialBoxIn");
}

// Clamps instead of wrapping: with three pages, 5 becomes 2 and -1 becomes 0, so callers may step
// past either end.
void CUI_TutorialBox::currentIndex(int32_t index) {
  const int32_t count = static_cast<int32_t>(tutorialPageDataList.size());
  if (count == 0) {
    _currentIndex = -1;
  } else {
    _currentIndex = std::clamp(index, 0, count - 1);
    if (CUI_PageDotList* dots = PageDotList.Get()) dots->SetPage(_currentIndex);
    UpdateContent();
  }
  UpdatePagingButtons();
  // Also true for an empty list, where -1 + 1 equals 0, so a box without pages can still be
  // closed. Nothing here clears the flag when the reader turns back.
  if (_currentIndex + 1 == count) {
    _reachedLastPage = true;
    if (IUI_Button* exit = ExitBtn.Get()) exit->gameObject()->SetActive(true);
  }
}

void CUI_TutorialBox::UpdatePagingButtons() {
  const int32_t count = static_cast<int32_t>(tutorialPageDataList.size());
  const bool any = _currentIndex >= 0;
  // With three pages, the first shows only the right arrow, the middle one both and the last only
  // the left. An empty list shows neither.
  if (IUI_Button* left = PageBtnL.Get()) left->gameObject()->SetActive(any && _currentIndex > 0);
  if (IUI_Button* right = PageBtnR.Get()) right->gameObject()->SetActive(any && _currentIndex < count - 1);
}

void CUI_TutorialBox::SetPictureColor(engine::Color c) {
  if (CUI_UGUIAtlasSpriteAssigner* display = Display.Get()) display->SetColor(c);
}

void CUI_TutorialBox::SetVideoDisplayAlpha(float alpha) {
  engine::RawImage* raw = VideoDisplay.Get();
  if (!raw) return;
  engine::Color c = raw->color();
  c.a = alpha;
  raw->color(c);
}

// Overwrites the player's target so that a frame of the previous video cannot appear when the
// display fades in again.
void CUI_TutorialBox::ClearTargetTexture() {
  if (engine::VideoPlayer* player = VideoPlayer.Get())
    if (const auto& target = player->targetTexture()) target->buffer().Fill(engine::Color32{});
}

void CUI_TutorialBox::UpdateContent() {
  // Kept as a member because TryPlayVideo and GiveUpTimer need the page's data long after this
  // call has returned.
  _currentData = tutorialPageDataList[static_cast<size_t>(_currentIndex)];
  const TutorialPageData& data = _currentData;
  if (engine::Text* title = Title.Get()) title->text(data.title);
  if (engine::Text* message = Message.Get()) {
    message->text(data.message);
    message->gameObject()->SetActive(!data.fullPage);
  }
  SetLocalY(LineDown.Get(), data.fullPage ? LineDownPosY_FullPage : LineDownPosY_NotFullPage);
  if (CUI_UGUIAtlasSpriteAssigner* display = Display.Get())
    SetLocalY(display->transform(), data.fullPage ? ImagePosY_FullPage : ImagePosY_NotFullPage);

  // Everything the previous page started is stopped before this page starts its own; done later,
  // it would cancel the new load.
  StopAllLoad();
  ClearTargetTexture();

  engine::VideoPlayer* player = VideoPlayer.Get();
  // The first source that fits wins: video clip, video id, ready sprite, then image id. Without a
  // player both video sources are passed over and the page falls back to a picture.
  if (data.displayVideoClip && player) {
    SetPictureColor(engine::Color::clear());
    player->clip(data.displayVideoClip);
    SetVideoDisplayAlpha(0.0f);
    if (engine::RawImage* raw = VideoDisplay.Get())
      if (auto* rt = raw->rectTransform())
        rt->sizeDelta({static_cast<float>(data.displayVideoClip->width()), static_cast<float>(data.displayVideoClip->height())});
    // A clip counts as loaded at once. If playing is not allowed yet, TryPlayVideo starts it
    // later.
    _videoLoaded = true;
    if (_canStartPlayVideo) {
      FadeVideoIn();
      player->Play();
    }
  } else if (!data.displayVideoId.empty() && player) {
    const auto name = PlainVideoName(data.displayVideoId);
    if (!name) {
      CLog::Error("Tutorial video id is not a plain file name: " + data.displayVideoId);
      LoadDisplayImageFromId(data);
      return;
    }
    SetPictureColor(engine::Color::clear());
    SetVideoDisplayAlpha(0.0f);
    player->url((std::filesystem::path(engine::Application::streamingAssetsPath()) / (*name + ".mp4")).string());
    // One subscription at a time: OnVideoPrepared removes it and sets it to zero, and paging on
    // before that reuses the one still in place.
    if (!_preparedSubscription) {
      engine::Ref<CUI_TutorialBox> self(this);
      _preparedSubscription = player->prepareCompleted.Add([self](engine::VideoPlayer*) {
        if (CUI_TutorialBox* box = self.Get()) box->OnVideoPrepared();
      });
    }
    player->Prepare();
    // The timer gets the address and page number so that it can later tell whether its page is
    // still the one shown.
    StartCoroutine(GiveUpTimer(player->url(), _currentIndex));
    ShowLoadingBox();
  } else if (data.displayImageSprite) {
    SetVideoDisplayAlpha(0.0f);
    if (CUI_UGUIAtlasSpriteAssigner* display = Display.Get()) display->SetSprite(data.displayImageSprite);
    SetPictureColor(engine::Color::white());
  } else {
    LoadDisplayImageFromId(data);
  }
}

void CUI_TutorialBox::ShowLoadingBox() {
  // There is one handle for the loading box, so opening a second would lose the means to dismiss
  // the first.
  if (_loadingBox) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) _loadingBox = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
}

void CUI_TutorialBox::FadeVideoIn() {
  // A fade still running would go on writing the alpha against the new one.
  if (_videoDisplayTweener) _videoDisplayTweener->Kill();
  _videoDisplayTweener = nullptr;
  if (engine::RawImage* raw = VideoDisplay.Get()) _videoDisplayTweener = engine::DOFade(raw, 1.0f, 1.0f);
}

void CUI_TutorialBox::PlayIfNotPlaying() {
  engine::VideoPlayer* player = VideoPlayer.Get();
  if (!player || player->isPlaying()) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(_loadingBox);
  _loadingBox.reset();
  player->Play();
}

// The video's size is known only once it is prepared, so the display is resized here rather than
// in UpdateContent.
void CUI_TutorialBox::OnVideoPrepared() {
  engine::VideoPlayer* player = VideoPlayer.Get();
  if (!player) return;
  SetVideoDisplayAlpha(0.0f);
  if (engine::RawImage* raw = VideoDisplay.Get())
    if (auto* rt = raw->rectTransform())
      rt->sizeDelta({static_cast<float>(player->width()), static_cast<float>(player->height())});
  _videoLoaded = true;
  if (_canStartPlayVideo) {
    FadeVideoIn();
    if (!player->isPlaying()) {
      // Playback starts right here, so the waiting coroutine is stopped before it can begin a
      // second fade.
      if (_waitForPlayCo) StopCoroutine(_waitForPlayCo);
      _waitForPlayCo = {};
      PlayIfNotPlaying();
    }
  }
  player->prepareCompleted.Remove(_preparedSubscription);
  _preparedSubscription = 0;
}

engine::IEnumerator CUI_TutorialBox::GiveUpTimer(std::string url, int32_t index) {
  co_yield engine::WaitForSeconds(LOAD_TIMEOUT);
  engine::VideoPlayer* player = VideoPlayer.Get();
  // Only for the page that started it: a later page has its own picture or video.
  if (!player || _dismissed || index != _currentIndex || player->url() != url || player->isPlaying()) co_return;
  const TutorialPageData data = _currentData;
  // Comes before the image load, since StopAllLoad would unload that loader too. It also removes
  // the loading box and ends the wait for the video.
  StopAllLoad();
  ClearTargetTexture();
  LoadDisplayImageFromId(data);
}

void CUI_TutorialBox::TryPlayVideo() {
  // Set ahead of the early returns, so that even when the current page has no video, later video
  // pages may start on their own.
  _canStartPlayVideo = true;
  engine::VideoPlayer* player = VideoPlayer.Get();
  if (!player || player->isPlaying()) return;
  if (!_currentData.displayVideoClip && _currentData.displayVideoId.empty()) return;
  if (_videoDisplayTweener) _videoDisplayTweener->Kill();
  _videoDisplayTweener = nullptr;
  SetVideoDisplayAlpha(0.0f);
  if (!player->isPrepared()) {
    player->Prepare();
    StartCoroutine(GiveUpTimer(player->url(), _currentIndex));
    ShowLoadingBox();
  }
  // Replaces an earlier wait, so repeated calls leave a single coroutine to start the video.
  if (_waitForPlayCo) StopCoroutine(_waitForPlayCo);
  _waitForPlayCo = StartCoroutine(WaitForVideo());
}

engine::IEnumerator CUI_TutorialBox::WaitForVideo() {
  while (!_videoLoaded) co_yield nullptr;
  FadeVideoIn();
  PlayIfNotPlaying();
}

// Keeps both displays transparent until the loader's callback sets the sprite and turns the
// picture white. With an empty image id nothing is loaded and the picture stays invisible.
void CUI_TutorialBox::LoadDisplayImageFromId(const TutorialPageData& data) {
  SetVideoDisplayAlpha(0.0f);
  SetPictureColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  if (data.displayImageId.empty()) {
    CLog::Error("LoadDisplayImageFromId(TutorialPageData data), data.displayImageId == null");
    return;
  }
  if (spLoader_Summary) spLoader_Summary->Unload();
  // The current language fills the id's placeholder: "page_{0}" becomes "page_en" when the
  // language is "en".
  const CompositeFormat::Value args[] = {CompositeFormat::Value(CPlayerSetting::Language())};
  const std::string assetId = CompositeFormat::FormatLenient(data.displayImageId, args);
  // The load may finish after the box is gone, so the callback looks the box up again through this
  // reference.
  engine::Ref<CUI_TutorialBox> self(this);
  spLoader_Summary = std::make_shared<CLoadHelper<engine::SpriteAsset>>(assetId, [self](std::shared_ptr<engine::SpriteAsset> asset) {
    CUI_TutorialBox* box = self.Get();
    if (!box || !box->Display) return;
    box->Display->SetSprite(asset ? asset->sprite() : nullptr);
    box->SetPictureColor(engine::Color::white());
  });
  spLoader_Summary->Load();
}

// Leaves GiveUpTimer coroutines running; they compare page and address when they wake and then end
// by themselves.
void CUI_TutorialBox::StopAllLoad() {
  if (spLoader_Summary) spLoader_Summary->Unload();
  spLoader_Summary = nullptr;
  if (_waitForPlayCo) StopCoroutine(_waitForPlayCo);
  _waitForPlayCo = {};
  if (_loadingBox)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(_loadingBox);
  _loadingBox.reset();
  if (engine::VideoPlayer* player = VideoPlayer.Get()) player->Stop();
  if (_videoDisplayTweener) _videoDisplayTweener->Kill();
  _videoDisplayTweener = nullptr;
  SetVideoDisplayAlpha(0.0f);
}

void CUI_TutorialBox::Dismiss() {
  if (_dismissed) return;
  StopAllLoad();
  if (callback) {
    Callback c = callback;
    c(this);
  }
  _dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (engine::Animator* a = anim.Get()) a->Play("TutorialBoxOut");
  StartCoroutine(DestroyLater());
}

engine::IEnumerator CUI_TutorialBox::DestroyLater() {
  // Real time, so the box is removed even while the game's time scale is zero.
  co_yield engine::WaitForSecondsRealtime(1.0f);
  engine::Object::Destroy(gameObject());
}

// With three pages, the first two presses turn to pages two and three, and the third closes the
// box.
void CUI_TutorialBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  // The back key reads on: it turns to the next page until the last has been shown, and closes
  // the box from there. Doing nothing before that would leave the back key dead for the box and
  // for every popup beneath it.
  if (_reachedLastPage)
    Dismiss();
  else
    currentIndex(_currentIndex + 1);
}

void CUI_TutorialBox::OnDestroy() {
  CUI_OverlayItem::OnDestroy();
  // Covers a box destroyed without Dismiss. After a normal Dismiss the loader is already null and
  // this does nothing.
  if (spLoader_Summary) spLoader_Summary->Unload();
  spLoader_Summary = nullptr;
}
