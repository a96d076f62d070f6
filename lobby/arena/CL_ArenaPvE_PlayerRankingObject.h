#pragma once
// One player's row of a wanted-boss ranking: the place (a medal picture for the first three), the
// player's name, the score, and the team the score was made with, each slot showing its unit, an
// empty mark, or the mark of a unit lent by a friend or guild mate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/arena/CWantedBossEventManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class CUnitThumbView;

class CL_ArenaPvE_PlayerRankingObject : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kTeamSlots = 4;

  engine::Ref<engine::Text> rankLabel, nameLabel, scoreLabel;
  engine::Ref<engine::Image> RankImage;
  std::vector<engine::Ref<CUnitThumbView>> unitThumbLists;
  std::vector<engine::Ref<engine::GameObject>> emptyThumbLists;
  std::vector<engine::Ref<engine::GameObject>> supportIconLists;

  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvE_PlayerRankingObject;
    return record::FieldList{CLIENT_FIELD(F, rankLabel), CLIENT_FIELD(F, nameLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, RankImage), CLIENT_FIELD(F, unitThumbLists), CLIENT_FIELD(F, emptyThumbLists), CLIENT_FIELD(F, supportIconLists)};
  }

  void Setup(const CWantedBossEventManager::LeaderBoardRecord& record);
  // The name from the user list's cache ("--" when the player is not there).
  void GetUserName(int64_t userId);

  // A team on its slots: each slot its unit as another player's (a unit the table does not know
  // leaves its thumbnail and empty mark as they were), the empty mark where the team has no unit,
  // the support mark on a lent unit.
  static void ShowTeam(const CWantedBossEventManager::CTeam& team, const std::vector<engine::Ref<CUnitThumbView>>& thumbs,
                       const std::vector<engine::Ref<engine::GameObject>>& empties,
                       const std::vector<engine::Ref<engine::GameObject>>& supports);
  // The slots "<path>/Slot<i>" under root: "Thumb" (with its face "Icon"), "Empty" and "Support".
  static void BindTeam(engine::Transform* root, const std::string& path, std::vector<engine::Ref<CUnitThumbView>>& thumbs,
                       std::vector<engine::Ref<engine::GameObject>>& empties,
                       std::vector<engine::Ref<engine::GameObject>>& supports);

 protected:
  void Awake() override;

 private:
  void Bind();
  ArenaRankImage rankImage_;
};
