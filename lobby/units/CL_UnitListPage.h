#pragma once
// The player's unit list, the sub page "UnitList" of the team hub: the units through the shared
// unit select page, on the page number the address keeps, so that Back returns to it. A picked
// unit opens the address of its detail under this page with the listed units in the order shown.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"

class CB_UnitData;
class CL_UnitDetailPage;

class CL_UnitListPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "UnitList";
  static constexpr const char* kDetail = "UnitDetail";

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    int32_t Page = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer), CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, Page)};
    }
  };

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Keeps the page number in the page's parameters, the current history entry's.
  void OnPageChanged(int32_t page);
  // The pick: nothing without unit data.
  void OnUnitPicked(const std::shared_ptr<CB_UnitData>& picked);
  const std::string& parentUrl() const { return parentUrl_; }
  // The detail page under this one (the template's "UnitDetail").
  CL_UnitDetailPage* DetailPage();

 private:
  engine::IEnumerator SetUnitListPage(int32_t page);
  // Switches the list off once its detail has played its hide, unless the list is shown again first.
  engine::IEnumerator SwitchOffAfterDetail(int32_t hiding);
  std::string parentUrl_;
  int32_t showCount_ = 0;
  // The frame in which the list's hide last hid its shown detail (-1: none).
  int32_t detailHiddenFrame_ = -1;
  engine::Coroutine _setUnitListPageCo;
  bool started_ = false;
  engine::Ref<CL_UnitDetailPage> detailPage_;
};
