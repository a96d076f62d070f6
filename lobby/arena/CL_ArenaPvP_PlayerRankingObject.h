#pragma once
// One player's row of the PvP top leaderboard: rank, name, score, the record's medal and the
// player's title, read from the board's record and the user list's cache.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class CPlayerTitle;
class CUI_PvpMedal;
class CUnitThumbView;

class CL_ArenaPvP_PlayerRankingObject : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> rankLabel, nameLabel, scoreLabel;
  engine::Ref<CUI_PvpMedal> pvpMedal;
  engine::Ref<CPlayerTitle> PlayerTitle;
  // Drawn by the layout; the row leaves them as they are.
  engine::Ref<engine::Image> RankImage;
  engine::Ref<CUnitThumbView> unitThumb;

  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_PlayerRankingObject;
    return record::FieldList{CLIENT_FIELD(F, rankLabel), CLIENT_FIELD(F, nameLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, pvpMedal), CLIENT_FIELD(F, PlayerTitle), CLIENT_FIELD(F, RankImage), CLIENT_FIELD(F, unitThumb)};
  }

  // Fills the row from the record; without one the row stays as it was.
  void Setup(const PVP::PvpPlayerData* record);

  // The score cut to whole points, with group separators, in the point format.
  static std::string ScoreText(double score);
  // Rank, name and score as shown, for the page's log and checks.
  std::string ShownText() const;

 protected:
  void Awake() override;

 private:
  void Bind();
};
