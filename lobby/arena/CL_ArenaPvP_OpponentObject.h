#pragma once
// The card of the next opponent: the opponent's name and title, medal, and defence team as one
// thumbnail per defence place.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

namespace engine {
class Text;
}
class CPlayerTitle;
class CUI_PvpMedal;
class CUnitThumbView;

class CL_ArenaPvP_OpponentObject : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> NameLabel;
  engine::Ref<CPlayerTitle> Title;
  engine::Ref<CUI_PvpMedal> Medal;
  std::vector<engine::Ref<CUnitThumbView>> TeamUnitThumbViews;

  void Setup(PVP::Opponent opponent);

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
};
