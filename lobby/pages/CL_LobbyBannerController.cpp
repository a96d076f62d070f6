/*
 * Runs the banner carousel: it filters the banners by language, time and version, fills the scroll
 * view and turns the pages on a timer. Setup or a language change leads to
 * RefreshFilteredBannerList, which rebuilds the list, hides the carousel when nothing is left and
 * otherwise puts the view, the scroll and the dots on the current page. Page changes arrive from
 * the timer, a swipe or a dot, each with its own setter that updates the parts not yet moved and
 * restarts the slide time. Start subscribes to those sources and OnDestroy removes the handlers.
 */
#include "lobby/pages/CL_LobbyBannerController.h"

#include <algorithm>
#include <charconv>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/WebImageCache.h"
#include "net/CGameServer.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_LobbyBannerController);

namespace {

// The whole text must be a number: "120" gives 120, while "1.2.0" stops at the dot and gives 0.
// With 0 the filter drops each banner whose MinAppVersion is 0 or more.
int64_t BuildVersion() {
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  if (!kit) return 0;
  const std::string text = kit->BuildVersion();
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) {
    engine::Debug::LogWarning("[CL_LobbyBannerController] build version is not a number: " + text);
    return 0;
  }
  return v;
}

}  // namespace

// The comparisons are strict: a banner from 100 to 200 shows at 101 to 199, and one with
// MinAppVersion 120 needs version 121. ZeroTime at both ends means no time limit, but the version
// checks still apply. A null list gives an empty result.
std::vector<BannerModel> CL_LobbyBannerController::FilteredBannerModels(const std::vector<BannerModel>* list,
                                                                       int64_t version, int64_t patch, int64_t nowMs) {
  std::vector<BannerModel> out;
  if (!list) return out;
  for (const BannerModel& b : *list) {
    const bool open = b.StartTime < nowMs && b.EndTime > nowMs;
    const bool permanent = b.StartTime == ZeroTime && b.EndTime == ZeroTime;
    if ((open || permanent) && b.MinAppVersion < version && b.MinBundleVersion < patch) out.push_back(b);
  }
  return out;
}

std::vector<BannerModel> CL_LobbyBannerController::FilteredBannerModels(const std::vector<BannerModel>* list) {
  if (!list) return {};
  const int64_t patch = CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "PatchVersionNumber", int32_t{0});
  const int64_t now = CGameServer::ServerNow().time_since_epoch().count();
  return FilteredBannerModels(list, BuildVersion(), patch, now);
}

// Falls back to the first list when the language has none; a list that exists but is empty is
// returned as it is. The pointer leads into lists and is valid only as long as that object is
// unchanged.
const std::vector<BannerModel>* CL_LobbyBannerController::ListFor(const BannerModel::Lists& lists,
                                                                  const std::string& language) {
  if (const auto* list = lists.Find(language)) return list;
  return lists.Empty() ? nullptr : &lists.begin()->second;
}

void CL_LobbyBannerController::Setup(BannerModel::Lists bannerModels) {
  _bannerModels = std::move(bannerModels);
  RefreshFilteredBannerList();
}

void CL_LobbyBannerController::RefreshFilteredBannerList() {
  CLanguageManager* language = CGlobalManager::Language();
  _filteredBannerModels =
      FilteredBannerModels(ListFor(_bannerModels, language ? language->CurrentLanguage() : std::string()));
  // The flag is set before Show, which combines it with the wish last passed by the caller.
  // Passing _show again keeps that wish, so a carousel hidden for lack of banners can return after
  // a refresh.
  if (_filteredBannerModels.empty()) {
    _shouldShow = false;
    Show(_show);
    return;
  }
  _shouldShow = true;
  Show(_show);
  const auto count = static_cast<int32_t>(_filteredBannerModels.size());
  if (CL_BannerView* view = _bannerView.Get()) {
    // Every page keeps a view of its own.
    view->BufferPoolSize = count;
    std::vector<std::shared_ptr<BannerModel>> models;
    models.reserve(_filteredBannerModels.size());
    for (const BannerModel& b : _filteredBannerModels) models.push_back(std::make_shared<BannerModel>(b));
    view->SetData(models);
  }
  // The pages must be laid out for the new count before the scroll is sent to one of them.
  if (engine::HorizontalScrollSnap* snap = _scrollSnap.Get()) snap->UpdateLayout();
  ScrollTo(_pageIndex);
  if (CUI_PageIndicator* dots = _pageIndicator.Get()) dots->Set(_pageIndex, count);
}

std::vector<engine::Ref<CL_LobbyBanner>> CL_LobbyBannerController::Views() const {
  std::vector<engine::Ref<CL_LobbyBanner>> out;
  if (const CL_BannerView* view = _bannerView.Get())
    for (int32_t i = 0; i < view->SlotCount(); ++i) out.emplace_back(view->TryGetViewItem(i));
  return out;
}

void CL_LobbyBannerController::RefreshPageViews() {
  // An inactive view is skipped; Show scrolls, and so refreshes, once the object is active again.
  if (CL_BannerView* view = _bannerView.Get(); view && view->isActiveAndEnabled()) view->RefreshView();
}

void CL_LobbyBannerController::ScrollTo(int32_t index) {
  scrollPage_ = index;
  if (engine::HorizontalScrollSnap* snap = _scrollSnap.Get()) {
    snap->GoToScreen(index);
    snap->StartingScreen = index;
  }
  RefreshPageViews();
}

// Active needs both the caller's wish and at least one banner. Becoming visible also realigns the
// scroll and dots and restarts the slide time.
void CL_LobbyBannerController::Show(bool show) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  _show = show;
  go->SetActive(_show && _shouldShow);
  if (go->activeSelf()) SetPageIndexAndView(_pageIndex);
}

// For changes that come from the controller itself: neither the scroll nor the dots have moved
// yet, so both are set.
void CL_LobbyBannerController::SetPageIndexAndView(int32_t index) {
  _pageIndex = index;
  ScrollTo(index);
  if (CUI_PageIndicator* dots = _pageIndicator.Get())
    dots->Set(index, static_cast<int32_t>(_filteredBannerModels.size()));
  _time = 0.0;
}

// Answers the scroll snap, which is already on the page. It does not call ScrollTo, as that would
// send the snap there again from inside its own event.
void CL_LobbyBannerController::SetPageIndex(int32_t index) {
  _pageIndex = index;
  if (CUI_PageIndicator* dots = _pageIndicator.Get())
    dots->Set(index, static_cast<int32_t>(_filteredBannerModels.size()));
  _time = 0.0;
  RefreshPageViews();
}

// Answers a press on the dots, so it moves the scroll and leaves the dots alone.
void CL_LobbyBannerController::SetPageView(int32_t index) {
  _pageIndex = index;
  ScrollTo(index);
  _time = 0.0;
}

void CL_LobbyBannerController::OnLanguageChanged(const std::string&) { RefreshFilteredBannerList(); }

void CL_LobbyBannerController::Update() {
  const double dt = engine::Time::deltaTime();
  if (_time + dt > _timePerSlide) {
    // Guards the modulo below against a count of 0.
    if (_filteredBannerModels.empty()) {
      _time = 0.0;
      return;
    }
    // Wraps past the end: with three banners page 2 gives (2 + 1) % 3 = 0, and a single banner
    // stays on 0. The setter zeroes _time, hence the return before the addition.
    SetPageIndexAndView((_pageIndex + 1) % static_cast<int32_t>(_filteredBannerModels.size()));
    return;
  }
  _time += dt;
}

void CL_LobbyBannerController::Start() {
  // Pictures of banners long gone leave the device.
  engine::WebImageCache::DeleteOutdated();
  if (engine::HorizontalScrollSnap* snap = _scrollSnap.Get()) {
    snapSubscription_ = snap->OnSelectionPageChangedEvent.Add([this](int32_t i) { SetPageIndex(i); });
    // A page may have been chosen before the snap started; this brings the snap to it.
    if (snap->CurrentPage() != _pageIndex) ScrollTo(_pageIndex);
  }
  if (CUI_PageIndicator* dots = _pageIndicator.Get())
    dotSubscription_ = dots->OnPressed.Add([this](int32_t i) { SetPageView(i); });
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    languageSubscription_ = ui->OnLanguageChanged.Add([this](const std::string& lang) { OnLanguageChanged(lang); });
}

// The handlers capture this, so they must be gone before the object is. Each source is looked up
// again and checked, as it may have been destroyed first, and an id of 0 means that nothing was
// subscribed.
void CL_LobbyBannerController::OnDestroy() {
  if (CUI_PageIndicator* dots = _pageIndicator.Get(); dots && dotSubscription_) dots->OnPressed.Remove(dotSubscription_);
  if (engine::HorizontalScrollSnap* snap = _scrollSnap.Get(); snap && snapSubscription_)
    snap->OnSelectionPageChangedEvent.Remove(snapSubscription_);
  snapSubscription_ = 0;
  if (languageSubscription_)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(languageSubscription_);
  languageSubscription_ = dotSubscription_ = 0;
}
