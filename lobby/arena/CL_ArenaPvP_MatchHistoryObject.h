#pragma once
// One row of the PvP ranking page's match history: the match from the player's side. It shows the
// other party's portrait unit, name, title and medal before the match, the other party's team,
// whether the player won or lost, by how many points the player's score changed, the win streak an
// attack reached and how long ago the match ended.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CPlayerTitle;
class CUI_PvpMedal;
class CUnitThumbView;

class CL_ArenaPvP_MatchHistoryObject : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> nameLabel;
  engine::Ref<engine::Text> resultLabel;
  engine::Ref<engine::Text> winStreakCountLabel;
  engine::Ref<engine::Text> scoreChangeLabel;
  engine::Ref<engine::Text> TimeEnd;
  engine::Ref<CUnitThumbView> UnitThumbView;
  engine::Ref<engine::GameObject> Win, Loss;
  engine::Ref<CPlayerTitle> Title;
  engine::Ref<CUI_PvpMedal> Medal;
  std::vector<engine::Ref<CUnitThumbView>> TeamUnitThumbViews;
  // Listed so that a copy of the row (the list grows by copying its first row) points at its own
  // views rather than at the first row's.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_MatchHistoryObject;
    return record::FieldList{CLIENT_FIELD(F, nameLabel),     CLIENT_FIELD(F, resultLabel), CLIENT_FIELD(F, winStreakCountLabel),
                             CLIENT_FIELD(F, scoreChangeLabel), CLIENT_FIELD(F, TimeEnd),  CLIENT_FIELD(F, UnitThumbView),
                             CLIENT_FIELD(F, Win),           CLIENT_FIELD(F, Loss),        CLIENT_FIELD(F, Title),
                             CLIENT_FIELD(F, Medal),         CLIENT_FIELD(F, TeamUnitThumbViews)};
  }

  // The row colours of the result and of the score change, by whose side the player was on.
  static constexpr float kLossColour[3] = {45 / 255.0f, 47 / 255.0f, 49 / 255.0f};
  static constexpr float kWinColour[3] = {97 / 255.0f, 85 / 255.0f, 54 / 255.0f};
  static constexpr float kDefendedChangeColour[3] = {51 / 255.0f, 64 / 255.0f, 118 / 255.0f};
  static constexpr float kAttackedChangeColour[3] = {171 / 255.0f, 33 / 255.0f, 33 / 255.0f};

  // Fills the row from the match.
  void Setup(const PVP::Match& match);
  // The other party's name, title and portrait: an NPC's from its defence, a player's from the
  // user list's cache ("--" when the player is not there).
  void GetUserInfo(const std::string& userId, bool isNpc, const PVP::ConcreteDefenseHouse* house);

  // The row's texts as shown: result, name, score change and time since the end.
  std::string ShownText() const;

  // The text of "Lobby.ArenaPvP.MatchTimeFormat" for a match that ended that long ago: the whole
  // days, then hours, minutes and seconds as two digits.
  static std::string TimeSinceText(std::chrono::milliseconds span);

 protected:
  void Awake() override;

 private:
  void Bind();
  void ShowTeam(const std::vector<const PVP::PvpUnit*>& units);

  bool bound_ = false;
};
