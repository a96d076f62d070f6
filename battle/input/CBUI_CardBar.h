#pragma once
// The acting unit's hand at the bottom of the battle screen: card widgets laid out on a curved fan,
// gliding in and out as the hand changes; the bar slides away while a card or a move is aimed and
// shows a cancel area meanwhile. It follows the battle UI state.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/hud/IBUI_Component.h"
#include "battle/input/CBUI_Card.h"
#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "ui/widgets/CUI_Transition.h"

class CB_UnitObject;
class CB_ActionContainer;

class CBUI_CardBar : public CSingleton<CBUI_CardBar>, public IBUI_Component {
 public:
  using Cards = std::vector<std::shared_ptr<CB_ActionContainer>>;

  engine::Ref<engine::RectTransform> CardBarWrapTrs;
  // Every card widget; the first is the template of more.
  std::vector<engine::Ref<CBUI_Card>> m_cards;
  engine::Ref<engine::Transform> CardBarTrs;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Transition> CardCancelTransition;
  // The fan's ends, one per hand size (index = size - 1), and its middle control point.
  std::vector<engine::Ref<engine::Transform>> CardLocation0;
  engine::Ref<engine::Transform> CardLocation1;
  std::vector<engine::Ref<engine::Transform>> CardLocation2;
  // The drag region's markers, given to every widget as its region.
  engine::Ref<engine::Transform> RegionY, RegionX1, RegionX2, OverlayZ;

  // The card being held or aimed, or none.
  engine::Ref<CBUI_Card> SelectedCard;
  std::shared_ptr<CBUI_Card::CCardRegion> CardRegion = std::make_shared<CBUI_Card::CCardRegion>();

  // Lays the hand of a unit (or none) out on the fan.
  void SetCardUI(const std::shared_ptr<CB_UnitObject>& unitObj, const Cards& incard, bool movecards);
  // Sets every widget up again; resetCon also resets their drag control and drops the selection.
  void ReFresh(bool resetCon);
  // Bar up (show) or down while an action is aimed; the cancel area shows exactly when neither
  // show nor moveMode is set.
  void ShowCardInAction(bool show, bool moveMode);
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;
  void UpdateUISize();
  // The fan slot of a card: local position and Euler angles.
  std::pair<engine::Vector3, engine::Vector3> GetCardPos(int32_t totalCardCount, float index) const;
  CBUI_Card* GetCard(int32_t containerId) const;
  const std::vector<engine::Ref<CBUI_Card>>& GetAllCard() const { return m_cards; }

  const std::shared_ptr<CB_UnitObject>& Unit() const { return m_unit; }
  const Cards& ShownCards() const { return _actionContainers; }
  bool CardsInView() const { return m_cardsInView; }
  bool CancelAreaShown() const { return m_cancelShown; }
  bool Shown() const { return m_shown; }

  static constexpr auto Fields() {
    using B = CBUI_CardBar;
    return record::FieldList{CLIENT_FIELD(B, CardBarWrapTrs), CLIENT_FIELD(B, m_cards),       CLIENT_FIELD(B, CardBarTrs),
                      CLIENT_FIELD(B, Transition),     CLIENT_FIELD(B, CardCancelTransition),
                      CLIENT_FIELD(B, CardLocation0),  CLIENT_FIELD(B, CardLocation1), CLIENT_FIELD(B, CardLocation2),
                      CLIENT_FIELD(B, RegionY),        CLIENT_FIELD(B, RegionX1),      CLIENT_FIELD(B, RegionX2),
                      CLIENT_FIELD(B, OverlayZ)};
  }

 protected:
  void Start() override;

 private:
  void ShowCancel(bool show, bool anim);

  std::unordered_map<int32_t, engine::Ref<CBUI_Card>> m_cardsUI;
  Cards _actionContainers;
  std::shared_ptr<CB_UnitObject> m_unit;
  bool smallUI = false;
  bool m_registered = false;
  bool m_cardsInView = true;
  bool m_cancelShown = false;
  bool m_shown = true;
};
