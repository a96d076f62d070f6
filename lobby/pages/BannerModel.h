#pragma once
// One lobby banner of the banner list document: its image, what a press opens, its display
// window and the versions it needs. The document maps language codes to banner lists in display
// order. A banner is also the model of its page in the carousel's scroll view.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "ui/widgets/BaseItemModel.h"

class BannerModel : public BaseItemModel {
 public:
  enum class URLType : int32_t { WebURL = 0, LobbyURL = 1 };
  // Milliseconds since 1970; a missing or null time is the earliest representable one.
  static constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();

  std::string ImageUrl;
  std::string WebUrl;
  std::string LobbyUrl;
  std::vector<CL_BottomMenu_MenuBtn::ExtraParam> LobbyUrlParam;
  URLType UrlType = URLType::WebURL;
  int64_t StartTime = kNoTime;
  int64_t EndTime = kNoTime;
  int64_t MinAppVersion = 0;
  int64_t MinBundleVersion = 0;

  // The lists by language code in document order; false (with the reason) when the text is not a
  // banner list document. Members of the wrong type keep their defaults.
  using Lists = InsertionOrderedMap<std::vector<BannerModel>>;
  static bool ParseDocument(std::string_view json, Lists& out, std::string& error);
};
