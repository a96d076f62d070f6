#pragma once
// The unit catalogue, the sub page "UnitIndex" of the field guide: every collectable unit of the
// unit table through the shared unit select page, the units the player does not own as mystery
// cards. Picking an owned unit opens its detail address with the owned units in the order shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CUnitSelectPage.h"

class CL_UnitIndexPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "UnitIndex";
  static constexpr const char* kDetailUrl = "Lobby/Team/UnitList/UnitDetail";

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer), CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated)};
    }
  };

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Every unit row whose parameter "InvUnit" is true, with the player's valid unit of its id or none.
  static std::vector<CUnitSelectPage::DataPtr> Catalogue();
  // The pick: nothing without unit data or for a unit the player does not own.
  void OnUnitPicked(const std::shared_ptr<CB_UnitData>& picked);
  const std::string& parentUrl() const { return parentUrl_; }

 private:
  engine::IEnumerator SetUnitListPage(bool animated);
  std::string parentUrl_;
  engine::Coroutine _setUnitListPageCo;
  bool started_ = false;
};
