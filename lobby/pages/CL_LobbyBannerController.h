#pragma once
// The carousel of lobby banners in the player panel: the list of the player's language, filtered
// by display window and versions, paged automatically, by its dots and by a swipe. The banners are
// the pages of its scroll view, whose pool holds one banner view per banner, so that a swipe draws
// the next banner as it comes in.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "lobby/pages/CL_BannerView.h"
#include "lobby/pages/CL_LobbyBanner.h"
#include "lobby/pages/BannerModel.h"
#include "ui/widgets/CUI_PageIndicator.h"

class CL_LobbyBannerController : public engine::MonoBehaviour {
 public:
  static constexpr int64_t ZeroTime = 0;

  engine::Ref<CL_BannerView> _bannerView;
  engine::Ref<engine::HorizontalScrollSnap> _scrollSnap;
  engine::Ref<CUI_PageIndicator> _pageIndicator;
  float _timePerSlide = 8.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_LobbyBannerController, _bannerView),
                             CLIENT_FIELD(CL_LobbyBannerController, _scrollSnap),
                             CLIENT_FIELD(CL_LobbyBannerController, _pageIndicator),
                             CLIENT_FIELD(CL_LobbyBannerController, _timePerSlide)};
  }

  // The banners of a list that show now: an open window (or a permanent one) and versions below
  // the build's and the bundle patch's. The order is kept.
  static std::vector<BannerModel> FilteredBannerModels(const std::vector<BannerModel>* list, int64_t version,
                                                      int64_t patch, int64_t nowMs);
  // The same with the build version, the recorded patch version and the server time.
  static std::vector<BannerModel> FilteredBannerModels(const std::vector<BannerModel>* list);
  // The list of the language, else the document's first list, else none.
  static const std::vector<BannerModel>* ListFor(const BannerModel::Lists& lists, const std::string& language);

  void Setup(BannerModel::Lists bannerModels);
  void Show(bool show);
  void RefreshFilteredBannerList();
  void SetPageIndexAndView(int32_t index);
  void SetPageIndex(int32_t index);
  void SetPageView(int32_t index);
  void OnLanguageChanged(const std::string& newLanguage);

  const std::vector<BannerModel>& Filtered() const { return _filteredBannerModels; }
  int32_t PageIndex() const { return _pageIndex; }
  // The page the scroll view was last sent to.
  int32_t ScrollPage() const { return scrollPage_; }
  bool ShouldShow() const { return _shouldShow; }
  // The banner views of the pages, one per banner on display, in order (none for a page whose
  // view the scroll view has not handed out).
  std::vector<engine::Ref<CL_LobbyBanner>> Views() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  BannerModel::Lists _bannerModels;
  std::vector<BannerModel> _filteredBannerModels;
  int32_t _pageIndex = 0;
  double _time = 0.0;
  // Kept with the page's time; nothing reads it.
  double _lastTime = 0.0;
  bool _shouldShow = true;
  bool _show = false;
  int32_t scrollPage_ = 0;
  // The pages that came into the frame take their views.
  void RefreshPageViews();
  // Sends the scroll snap to the page and makes it the starting page.
  void ScrollTo(int32_t index);
  int languageSubscription_ = 0;
  int dotSubscription_ = 0;
  int snapSubscription_ = 0;
};
