#pragma once
// The discard bin of the player's turn: a card of the hand dragged onto it is replaced by a new
// one for the unit's "DiscardSP" status in SP, which also becomes the delay the discard adds.
// While a held card hovers over the bin the SP meter and the turn-order bar preview what the
// discard would leave and the card is drawn into the bin; releasing it there hands it to the
// player's turn, which performs or refuses the discard.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/hud/CBUI_Component_Genernal.h"
#include "engine/base/Ref.h"
#include "engine/ui/EventInterfaces.h"

class CBUI_Card;
class CB_ActionData;
class CB_UnitObject;
namespace engine {
class AudioClip;
}  // namespace engine

class CBUI_RubbishBin : public CBUI_Component_Genernal, public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
 public:
  // The price when the unit's status gives none.
  static constexpr int32_t DEFAULT_DISCARD_SP = 2;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Draws the card over the bin into it, once the frame's other updates have placed it.
  void LateUpdate() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;

  // A card of the hand was pressed: held when it may be discarded.
  void SetUICard(CBUI_Card* card);
  // That card was released or began to be used.
  void RemoveUICard(CBUI_Card* card);
  // The player cancelled: as if the pointer left the bin.
  void Cancel();

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  // The pointer over the bin, or the "Discard" input, asks for the held card to come in.
  void Enter();
  // A drop over the bin; released tells whether the primary button was let go this frame.
  void Drop(bool released);
  void Leave();

  CBUI_Card* HeldCard() const { return _card.Get(); }
  CBUI_Card* EnteredCard() const { return _enteredCard.Get(); }
  bool IsShown() const { return m_shown; }
  // The discard's price as last shown, and the bin's animation state last played.
  int32_t ShownPrice() const { return m_price; }
  const std::string& LastAnimation() const { return m_lastAnim; }
  int32_t SfxPlays() const { return m_sfxPlays; }
  // The discard action as the bin prices it (a copy of the table's row, never the row itself).
  const std::shared_ptr<CB_ActionData>& DiscardAD() const { return m_discardAD; }

  std::shared_ptr<const engine::AudioClip> sfx;

 private:
  static std::shared_ptr<CB_UnitObject> ActingUnit();
  static int32_t PriceOf(const std::shared_ptr<CB_UnitObject>& unit);
  void Play(const char* state);
  void ShowPrice(int32_t price);
  void PutBack(CBUI_Card* card);
  engine::Ref<CBUI_Card> _enteredCard;
  engine::Ref<CBUI_Card> _card;
  std::shared_ptr<CB_ActionData> m_discardAD;
  bool m_pointerOver = false;
  bool m_wasPressed = false;
  bool m_shown = true;
  int32_t m_price = 0;
  int32_t m_sfxPlays = 0;
  std::string m_lastAnim;
};
