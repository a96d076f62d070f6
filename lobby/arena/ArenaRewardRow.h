#pragma once
// What the arena's reward tier rows share: the views they bind by name ("Tier", "Medal", "Items",
// "Current"), one item view per reward item (copies of the first, side by side, the surplus
// hidden), and the reading of a tier's name as a place bound or a medal tier.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "net/PVP.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CItemView;
class CUI_PvpMedal;

class ArenaRewardRow : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> tierLabel;
  engine::Ref<CUI_PvpMedal> tierMedalLabel;
  engine::Ref<engine::Transform> itemViewTrs;
  std::vector<engine::Ref<CItemView>> itemViewList;
  engine::Ref<engine::GameObject> currentTag;

  std::string _tierMedalStr;
  PVP::PvpMedal _tierMedal;
  int64_t _tierRank = 0;
  bool _isMedalType = false;

  // The shown item views' item ids and counts, "id x count" each.
  std::vector<std::string> ShownItems() const;

 protected:
  void Awake() override;
  void Bind();
  // Hides the mark, shows the tier's items and reads its name: a whole number is the place bound,
  // a name with "_" a medal tier (when the name reads as one).
  void SetupCore(const CWantedBossEventManager::CRewardTier& tier);
  // Whether the tier's bound reaches the rank.
  bool ReachesRank(int64_t rank) const { return _tierRank >= rank; }
  // Whether the row names a medal whose tier is the medal's tier or a lower one (tiers are counted
  // from the top, so a lower tier has the larger index).
  bool ReachesMedal(const PVP::PvpMedal& medal) const {
    return _isMedalType && _tierMedal.MedalTierIndex() >= medal.MedalTierIndex();
  }
};
