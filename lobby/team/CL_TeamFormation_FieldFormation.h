#pragma once
// The placement step of the team formation page, its sub page "EditFormation": a lobby page with
// no view of its own. It hides the lobby's menus and starts the field formation scene for the
// team, and raises OnFieldFormationChanged with the offsets the player placed (none when the
// player left).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/CGridVector.h"
#include "engine/base/RecordFields.h"
#include "lobby/shell/CLobbyPageBase.h"

class CL_TeamFormation_FieldFormation : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "EditFormation";
  using FieldFormationChanged = std::function<void(int32_t, std::optional<std::vector<CGridVector>>)>;

  struct URLParam {
    bool Animated = false;
    int32_t TeamIndex = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, TeamIndex)};
    }
  };

  FieldFormationChanged OnFieldFormationChanged;

  engine::IEnumerator SetUp() override { co_return; }
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // The step has no view: showing it does nothing.
  void Show(bool, bool) override {}
  void setPage(int32_t teamIndex);

 private:
  URLParam _param;
};
