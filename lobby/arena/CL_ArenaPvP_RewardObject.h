#pragma once
// One reward tier of the PvP rankings: its caption (a medal tier by the score or place it takes, a
// percentage, or a place read as an English ordinal in English), the tier's medal, one item view
// per reward item, and the mark of the tier the player stands in, which the page shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/arena/ArenaRewardRow.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "net/PVP.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CItemView;
class CUI_PvpMedal;

class CL_ArenaPvP_RewardObject : public ArenaRewardRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_RewardObject;
    return record::FieldList{CLIENT_FIELD(F, tierLabel), CLIENT_FIELD(F, tierMedalLabel), CLIENT_FIELD(F, itemViewTrs), CLIENT_FIELD(F, itemViewList), CLIENT_FIELD(F, currentTag)};
  }

  void Setup(const CWantedBossEventManager::CRewardTier& tier);
  PVP::MedalInfo _medalInfo;

  // Whether the tier's bound reaches the rank.
  bool CheckRankPosition(int64_t rank) const;
  // Whether the row names a medal whose tier is the medal's tier or a lower one.
  bool CheckRankPosition(const PVP::PvpMedal& medal) const;
};
