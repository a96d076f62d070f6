#pragma once
// The news page, drawn over the lobby: it makes the news panel on first use, sets it up once and
// forwards the tab title and item index of its address ("Lobby/News/<tab title>/<item index>") to it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "lobby/shell/CLobbyPageBase.h"

class CNewsPage;

class CL_NewsPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "News";

  // The page's content rectangle: the panel's web view is placed over it unless the panel has its own.
  engine::Ref<engine::RectTransform> WebContentPlaceHolder;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_NewsPage, WebContentPlaceHolder)}; }

  // Runs before the page's template is loaded: makes the news panel when none exists.
  static engine::IEnumerator PreSetUp();
  // Makes the one news panel under the lobby's upper canvas, hidden; nothing when one exists.
  static engine::IEnumerator CreateInstance();
  // The wait after the panel's making, in seconds.
  static constexpr float kCreateWait = 0.15f;
  static constexpr float kFarAway = 90000.0f;
  // The tab title and item index of the page-relative address ("<tab title>/<item index>"); the index is
  // 0 when missing or not a decimal number.
  static std::pair<std::string, int32_t> ParseUrl(const std::string& subUrl);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  engine::IEnumerator DoSetUp(std::function<void()> callback);

  bool IsSetUp() const { return _setup; }
  const std::string& TabId() const { return _tabId; }
  int32_t ItemIndex() const { return _itemIndex; }

 private:
  CNewsPage* _newsPage = nullptr;
  bool _setup = false;
  std::string _tabId;
  int32_t _itemIndex = 0;
  bool _settingUp = false;
  bool _doingSetUp = false;
  // The last visibility asked for: a set-up still running when the page is hidden must not show it.
  bool _wantShown = false;
};
