/*
 * Runs the loading screen with its fades, progress line, flip-book and tips. FadeIn and FadeOut
 * only set the ends of a fade and wait; Update moves it one step a frame, so the object must be
 * active for a fade to advance. While the screen shows, Update also builds the progress line from
 * the download map it shares with the download manager, and empties that map some time after
 * downloading has stopped. Create takes the screen from a template or, failing that, builds a bare
 * one. The flip-book and the tips are components of their own that start over when they are
 * enabled.
 */
#include "core/app/CLoadingScreen.h"

#include <algorithm>
#include <memory>
#include <cfloat>
#include <cmath>
#include <limits>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "data/CB_LocalizationData.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUITextView.h"

namespace {

// The engine's approximate float equality.
bool Approximately(float a, float b) {
  // The bound is a millionth of the larger magnitude, with a tiny floor. The floor keeps it above
  // 0 when both values are 0, so that two zeros count as equal under the strict comparison.
  float bound = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
  return std::fabs(b - a) < bound;
}

// A whole number in the invariant culture; the caller has rounded it.
std::string Whole(double rounded) {
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", rounded);
  return buf;
}

}  // namespace

CLoadingScreen* CLoadingScreen::Create(engine::Transform* parent) {
  // The screen's template comes with the built-in resources: it covers the very first scene
  // change, before any bundle.
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(kTemplateId)) {
    engine::GameObject* made = tpl->Instantiate(parent);
    if (CLoadingScreen* screen = made ? made->GetComponent<CLoadingScreen>() : nullptr) {
      made->SetActive(false);
      made->name("CLoadingScreen");
      // The flip-book's pictures are the built-in loading atlas's.
      auto atlas = CAssetLoader::GetAsset<engine::SpriteAtlas>(kAtlasId);
      // Inactive pictures are searched too, since the flip-book shows one sprite at a time. A
      // picture that already has a cache keeps it, and without an atlas none is changed.
      for (CUI_UGUIAtlasSpriteAssigner* picture : made->GetComponentsInChildren<CUI_UGUIAtlasSpriteAssigner>(true))
        if (atlas && !picture->AtlasCache) picture->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(atlas);
      return screen;
    }
    if (made) engine::Object::Destroy(made);
  }
  CLog::Warn(std::string("The loading screen's template ") + kTemplateId + " could not be loaded: a bare screen stands in");
  engine::GameObject* root = engine::GameObject::CreateUI("CLoadingScreen", parent);
  // Inactive before the component is added, so that Awake waits for the first FadeIn. Run at this
  // point it would find no DownloadingTextView and record no positions. The two words are made
  // before the text view for a like reason: Awake records only siblings that come before it.
  root->SetActive(false);
  auto* screen = root->AddComponent<CLoadingScreen>();
  screen->Group = root->AddComponent<engine::CanvasGroup>();
  screen->Group->alpha(0.0f);

  engine::GameObject* tips = engine::GameObject::CreateUI("Tips", root->transform());
  tips->AddComponent<CLoadingScreen_Tips>();
  tips->SetActive(false);
  screen->Tips = tips;

  engine::GameObject* progress = engine::GameObject::CreateUI("Progress", root->transform());
  engine::GameObject* loadingWord = engine::GameObject::CreateUI("LoadingWord", progress->transform());
  engine::GameObject* downloadingWord = engine::GameObject::CreateUI("DownloadingWord", progress->transform());
  downloadingWord->SetActive(false);
  engine::GameObject* text = engine::GameObject::CreateUI("DownloadingTextView", progress->transform());
  screen->LoadingWord = loadingWord;
  screen->DownloadingWord = downloadingWord;
  screen->DownloadingTextView = text->AddComponent<CUI_UGUITextView>();
  screen->DownloadingTextView->TextViewAsset = std::make_shared<CUI_UGUITextViewAsset>();

  engine::GameObject* flipBook = engine::GameObject::CreateUI("SpriteAnimation", root->transform());
  auto* animation = flipBook->AddComponent<CLoadingScreen_SpriteAnimation>();
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* sprite = engine::GameObject::CreateUI("Sprite" + std::to_string(i), flipBook->transform());
    sprite->SetActive(i == 0);
    animation->Sprites.emplace_back(sprite);
  }
  return screen;
}

// Records where the siblings before the text view rest; an index in tmpPos is also the child
// index. Later shifts start from these values, so they do not add up.
void CLoadingScreen::Awake() {
  tmpPos.clear();
  CUI_UGUITextView* view = DownloadingTextView.Get();
  if (!view || !view->transform()->parent()) return;
  engine::Transform* parent = view->transform()->parent();
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child == view->transform()) break;
    tmpPos.push_back(child->localPosition());
  }
}

void CLoadingScreen::OnEnable() {
  if (atlasesRequested_) return;
  atlasesRequested_ = true;
  StartCoroutine(LoadAtlases());
}

engine::IEnumerator CLoadingScreen::LoadAtlases() {
  while (true) {
    CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
    if (bundles && bundles->IsInitialized()) break;
    co_yield nullptr;
  }
  co_yield CObjLoaderProxy::LoadAtlasList(atlasNames, false);
}

bool CLoadingScreen::FadeDone() const { return Approximately(timer, fadeFrameCount); }

void CLoadingScreen::FadeStep() {
  if (FadeDone()) return;
  // The cap lets the timer land on the end even if fadeFrameCount is no whole number: with 2.5 it
  // runs 1, 2, 2.5, and FadeDone turns true.
  timer = std::min(timer + 1.0f, fadeFrameCount);
  float t = fadeFrameCount != 0.0f ? std::clamp(timer / fadeFrameCount, 0.0f, 1.0f) : 1.0f;
  // The timer counts frames, not seconds. At frame 5 of 15, t is 0.33: alpha is 0.33 when fading
  // in (0 to 1) and 0.67 when fading out (1 to 0).
  if (Group) Group->alpha(a0 + t * (a1 - a0));
}

// The branch for a screen that no longer shows does the same clearing as the end of FadeOut.
// Whichever runs first lowers the flags, so the other finds nothing left to do.
void CLoadingScreen::Update() {
  FadeStep();
  if (isShowing) {
    ProgressStep();
  } else if (_wasShowing) {
    if (_wasDownloading) {
      ClearDownloadMap();
      _wasDownloading = false;
    }
    _wasShowing = false;
  }
}

std::string CLoadingScreen::BuildProgressLine(bool* showLoadingOut) const {
  CDownloadManager* download = CGlobalManager::Download();
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  bool loading = true;
  uint64_t bytes = 0;
  double progress = 0.0;
  size_t entries = 0;
  if (download) {
    for (const auto& [name, state] : download->DownloadDictionary) {
      bytes += state.downloadedBytes;
      progress += static_cast<double>(state.progress);
      if ((bundles && bundles->IsBundleCached(name, false)) || name.rfind("AbGroupFile", 0) == 0) loading = false;
    }
    entries = download->DownloadDictionary.size();
  }
  if (showLoadingOut) *showLoadingOut = loading;
  // The caller's counts win over the map, each on its own: a progress above 0 replaces the summed
  // one, a total of at least 1 replaces the number of entries. The megabytes come from the map in
  // either case.
  double first = DownloadProgress > 0.0 ? DownloadProgress : progress;
  std::string second = DownloadTotal >= 1 ? std::to_string(DownloadTotal) : std::to_string(entries);
  float megabytes = static_cast<float>(bytes) / 1024.0f / 1024.0f;
  // The two roundings differ at halves: std::round goes away from zero (0.5 gives 1), nearbyint by
  // default to the even number (0.5 gives 0, 1.5 gives 2). Two entries of 1 and 2 MB at 0.5 and
  // 0.75 give "(1=2) 3".
  return "(" + Whole(std::round(first)) + "=" + second + ") " + Whole(std::nearbyint(megabytes));
}

void CLoadingScreen::ProgressStep() {
  _wasShowing = true;
  CDownloadManager* download = CGlobalManager::Download();
  _wasDownloading = download && download->IsDownloading();
  showLoading = true;
  std::string line = BuildProgressLine(&showLoading);
  UpdateDownloadingTextView(line);
  // The line counts a download: while nothing is fetched or counted it would read "(0=0) 0",
  // figures that tell a player nothing, so it stands only while there is something to count.
  if (CUI_UGUITextView* view = DownloadingTextView.Get()) {
    const bool counting = (download && !download->DownloadDictionary.empty()) || DownloadTotal >= 1 || DownloadProgress > 0.0;
    if (view->gameObject()->activeSelf() != counting) view->gameObject()->SetActive(counting);
  }
  if (_wasDownloading) {
    ShowProgress(ShowDownloadingText && !showLoading);
    // The stamp is renewed in each downloading frame, so the 1.5 s below run from the last of them
    // and a short gap between two downloads does not flip the caption. Unscaled time keeps the
    // wait going while game time stands still.
    _lastUpdateTime = engine::Time::unscaledTime();
  } else if (engine::Time::unscaledTime() - _lastUpdateTime > 1.5f) {
    ShowProgress(false);
    ClearDownloadMap();
    _wasDownloading = false;
  }
}

void CLoadingScreen::UpdateDownloadingTextView(const std::string& line) {
  CUI_UGUITextView* view = DownloadingTextView.Get();
  if (!view) return;
  if (view->m_text() != line) view->m_text(line);
  // Eleven characters fit without a shift. "(100=200) 3000" has 14, so the width of 3 glyphs
  // counts; at 10 units each, the captions move left by 0.75 * 30 = 22.5. The cast comes before
  // the subtraction because a shorter line, such as "(0=0) 0" with 7, would wrap around in size_t
  // instead of giving -4 and then 0.
  int count = std::max(static_cast<int>(line.size()) - 11, 0);
  float width = view->GetWidth(count);
  engine::Transform* parent = view->transform()->parent();
  if (!parent) return;
  for (size_t i = 0; i < tmpPos.size() && static_cast<int>(i) < parent->childCount(); ++i) {
    engine::Vector3 p = tmpPos[i];
    p.x -= 0.75f * width;
    parent->GetChild(static_cast<int>(i))->localPosition(p);
  }
}

void CLoadingScreen::ShowProgress(bool show) {
  if (DownloadingWord && DownloadingWord->activeSelf() != show) DownloadingWord->SetActive(show);
  if (LoadingWord && LoadingWord->activeSelf() != !show) LoadingWord->SetActive(!show);
}

void CLoadingScreen::ClearDownloadMap() {
  if (CDownloadManager* download = CGlobalManager::Download()) download->DownloadDictionary.clear();
}

engine::IEnumerator CLoadingScreen::FadeIn(EMode fadeMode) {
  CLog::Debug("Loading Fade in f:" + std::to_string(engine::Time::frameCount()) + ", " + std::string(enumnames::NameOf(fadeMode).value_or("")), "");
  if (!isShowing) {
    isShowing = true;
    mode = fadeMode;
    // Activation comes before the wait below, which ends at once on an inactive object. A call
    // while the screen already shows skips this block, keeps the first mode and only waits for the
    // running fade.
    gameObject()->SetActive(true);
    if (Tips) Tips->SetActive(fadeMode == EMode::FULL);
    timer = 0.0f;
    a0 = 0.0f;
    a1 = 1.0f;
  }
  while (gameObject()->activeSelf() && !FadeDone()) co_yield nullptr;
}

engine::IEnumerator CLoadingScreen::FadeOut() {
  CLog::Debug("Loading FadeOut in f:" + std::to_string(engine::Time::frameCount()), "");
  a1 = 0.0f;
  timer = 0.0f;
  a0 = 1.0f;
  while (gameObject()->activeSelf() && !FadeDone()) co_yield nullptr;
  gameObject()->SetActive(false);
  isShowing = false;
  // The screen is already hidden here, but whoever waits on this coroutine goes on a frame later.
  // The clearing that follows is needed because Update does not run on an inactive object.
  co_yield nullptr;
  if (_wasShowing && _wasDownloading) ClearDownloadMap();
  _wasDownloading = false;
  _wasShowing = false;
}

void CLoadingScreen_SpriteAnimation::OnEnable() {
  index = 0;
  frameCount = 0;
  timeCount = 0.0f;
}

void CLoadingScreen_SpriteAnimation::Update() {
  frameCount += 1;
  timeCount += engine::Time::deltaTime();
  if (fps <= 0 || Sprites.empty()) return;
  // With a target of 60 and fps 8 this is 54 / 8 = 6.75, so the picture changes on every seventh
  // frame unless the time limit comes first. A target of -1 makes it negative, and the picture
  // changes each frame.
  float frames = static_cast<float>(engine::Application::targetFrameRate()) * 0.9f / static_cast<float>(fps);
  if (frames <= static_cast<float>(frameCount) || timeCount >= 50.0f / static_cast<float>(fps)) {
    frameCount = 0;
    timeCount = 0.0f;
    index = (index + 1) % static_cast<int32_t>(Sprites.size());
    for (size_t i = 0; i < Sprites.size(); ++i)
      if (Sprites[i]) Sprites[i]->SetActive(static_cast<int32_t>(i) == index);
  }
}

void CLoadingScreen_Tips::OnEnable() {
  timeUpdated = engine::Time::time();
  SetTips();
}

void CLoadingScreen_Tips::Update() {
  if (engine::Time::time() - timeUpdated > 4.5f) {
    timeUpdated = engine::Time::time();
    SetTips();
  }
}

std::string CLoadingScreen_Tips::TipsText() const { return tips ? tips->text() : std::string(); }
std::string CLoadingScreen_Tips::TitleText() const { return title ? title->text() : std::string(); }

void CLoadingScreen_Tips::SetTips() {
  const CLocalizationPackageRecord* record = CLocalizationManager::GetLocalizationPackageRecord({"LoadingTips"});
  auto show = [](const engine::Ref<engine::Text>& view, std::string_view text) {
    if (engine::Text* t = view.Get()) t->text(std::string(text));
  };
  // Without a record only the tip is emptied; the title keeps its text.
  if (!record) {
    show(tips, "");
    return;
  }
  std::vector<const CLocalizationPackageRecord*> candidates;
  // A sub-record is a candidate if none of its parts lacks a value. all_of is true for an empty
  // list, so a sub-record without parts counts as well; its own Value is then shown as the tip
  // further down.
  for (const auto& sub : record->Subvalues) {
    bool complete = std::all_of(sub.Subvalues.begin(), sub.Subvalues.end(),
                                [](const CLocalizationPackageRecord& r) { return r.Value && !r.Value->empty(); });
    if (complete) candidates.push_back(&sub);
  }
  // With no candidate the tips keep what they show.
  if (candidates.empty()) return;
  const CLocalizationPackageRecord* pick =
      candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  if (pick->Subvalues.empty()) {
    show(tips, pick->Value.value_or(""));
    return;
  }
  for (const auto& part : pick->Subvalues) {
    if (!part.Value || part.Value->empty()) continue;
    if (part.Key == "text") show(tips, *part.Value);
    else if (part.Key == "title") show(title, *part.Value);
  }
}

CLIENT_REGISTER_COMPONENT(CLoadingScreen);
CLIENT_REGISTER_COMPONENT(CLoadingScreen_SpriteAnimation);
CLIENT_REGISTER_COMPONENT(CLoadingScreen_Tips);
