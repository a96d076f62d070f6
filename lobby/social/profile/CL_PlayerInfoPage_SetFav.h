#pragma once
// The profile's choice of the favourite unit: the lobby's shared unit list of the owned units;
// the unit chosen becomes the favourite at once (its picture on the profile and the top panel) and
// is sent to the server, which may refuse it: the previous favourite then comes back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"

class CB_UnitData;
class CUnitSelectPage;

class CL_PlayerInfoPage_SetFav : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "SetFav";

  static constexpr auto Fields() { return record::FieldList{}; }

  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // The unit list's choice: the favourite changes at once and is sent; the list closes and the
  // lobby goes back.
  void OnUnitChosen(CUnitSelectPage* list, const std::shared_ptr<CB_UnitData>& unit);
  bool IsShowing() const { return _show; }
  // No change is being sent.
  bool Idle() const { return running_ == 0; }

 private:
  engine::IEnumerator ShowUnitSelectPage(bool anim);
  engine::IEnumerator ModifyUserFavUnit(std::string unitId, std::string previous, std::vector<std::string> previousAccessories);

  bool _show = false;
  int32_t running_ = 0;
};
