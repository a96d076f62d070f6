#pragma once
// One pool's carousel: its cards in order (a billboard picture first when the pool has one, then
// the featured units, then the featured weapons) and the card shown, which wraps around at both
// ends. The card's caption and kind show in the carousel's own texts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"

class CL_LotteryList : public engine::MonoBehaviour {
 public:
  enum class ECardType : int32_t { BILLBOARD = 0, UNIT = 1, WEAPON = 2 };
  struct CardData {
    ECardType type = ECardType::UNIT;
    std::string id;             // picture id, unit id or weapon action id
    std::string textPictureId;  // the billboard's caption picture
    bool operator==(const CardData&) const = default;
  };

  int32_t ordering = 0;
  engine::Ref<engine::Text> CardName;
  engine::Ref<engine::Text> CardKind;

  void Set(std::vector<CardData> cards);
  const std::vector<CardData>& Cards() const { return cards_; }
  int32_t CurrentIndex() const { return current_; }
  // Shows the card at the index; an index outside the cards changes nothing.
  void SetCurrent(int32_t index);
  // Moves by delta cards, wrapping around.
  void Move(int32_t delta);
  const CardData* Current() const;
  bool HasUnitCard() const;
  // The shown card's caption: the unit's or weapon's name, the billboard's picture id, or the id
  // itself when the tables do not know it.
  static std::string Caption(const CardData& card);

 protected:
  void Awake() override;

 private:
  void Refresh();
  std::vector<CardData> cards_;
  int32_t current_ = 0;
};
