#pragma once
// What the battle result asks of the level-up popups. The popups belong to the lobby's team pages,
// which the battle may not include: the lobby installs its popups here once, and the result plays
// them when the player, a unit or a unit's favourability rose. Without an installed hook the result
// goes on without popups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Transform.h"

class IBR_LevelUpPopups {
 public:
  // One prepared popup, hidden until shown, ended by the player's tap.
  class Popup {
   public:
    virtual ~Popup() = default;
    virtual void Show(bool show, bool anim) = 0;
    // Ended by the tap, or gone.
    virtual bool IsEnded() const = 0;
  };
  enum class Kind : int32_t { UnitLevel, Favorability };
  // Where a preparation leaves its popup (empty when none could be made).
  using Slot = std::shared_ptr<std::shared_ptr<Popup>>;

  virtual ~IBR_LevelUpPopups() = default;

  // Makes the player's level-up announcement ahead of its play.
  virtual engine::IEnumerator PreparePlayerLevelUp() = 0;
  // Plays the player's level-up over parent; dismissed runs once it has ended, at once when there
  // is nothing to play.
  virtual void PlayPlayerLevelUp(int32_t levelBefore, int32_t levelAfter, engine::Ref<engine::Transform> parent,
                                 std::function<void()> dismissed) = 0;
  // Makes a hidden popup of that kind for the owned unit under parent and fills it for the rise.
  virtual engine::IEnumerator Prepare(Kind kind, std::string unitId, int32_t before, int32_t after,
                                      engine::Ref<engine::Transform> parent, Slot slot) = 0;

  static IBR_LevelUpPopups* Current() { return current_; }
  static void Install(IBR_LevelUpPopups* popups) { current_ = popups; }

 private:
  static inline IBR_LevelUpPopups* current_ = nullptr;
};
