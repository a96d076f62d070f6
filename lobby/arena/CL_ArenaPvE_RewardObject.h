#pragma once
// One reward tier of a wanted-boss ranking: its caption (a place, read as an English ordinal in
// English, or a percentage), the medal of a medal tier, one item view per reward item and the mark
// of the tier the player reaches.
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

class CL_ArenaPvE_RewardObject : public ArenaRewardRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvE_RewardObject;
    return record::FieldList{CLIENT_FIELD(F, tierLabel), CLIENT_FIELD(F, tierMedalLabel), CLIENT_FIELD(F, itemViewTrs), CLIENT_FIELD(F, itemViewList), CLIENT_FIELD(F, currentTag)};
  }

  void Setup(const CWantedBossEventManager::CRewardTier& tier);
  // Whether the tier's bound reaches the rank; the mark shows exactly then.
  bool CheckRankPosition(int64_t rank);
  // Whether the row's medal tier is the medal's tier or a lower one; the mark shows exactly then.
  bool CheckRankPosition(const PVP::PvpMedal& medal);

  // The caption's place or percentage and its suffix, as the row writes them.
  static std::string Caption(const std::string& tierName, const std::string& language);
};
