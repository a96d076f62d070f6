#pragma once
// Plays the presentation steps that buffs queue (CB_BuffStepRecorder): a buff's phase effect, a HUD
// refresh, a floating text or number, a turn-order change, a hide or show, a slide, a hit or death
// reaction. What a step shows is taken when it is queued (the unit's snapshot, the buff's icon and
// effect templates, where the unit stands); its play is queued on the battle step queue under the
// key of that moment, so it comes in order with the action that caused it. A step whose unit has no
// view by then, or that would show a living unit's change on a dead one, is skipped with one log
// line. Every wait ends: an effect that never announces its end is left after kMaxWait seconds of
// game time. Action animations and view resets are queued by the actions themselves, so they pass.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"

class CB_UnitObject;

class CB_UnitViewStepPlayer {
 public:
  // The longest an effect step waits for its end (game seconds), as a move does.
  static constexpr float kMaxWait = 10.0f;

  // From now on each step is handed on as it is queued (installed with the views).
  static void Install();
  static void Uninstall();
  // Takes one step as the recorder hands it on: outside a battle, in a preview world or for the
  // steps the actions play themselves it queues nothing.
  static void Queue(const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>& snapshot);

  // What reached the views, in play order: "<kind> <unit id> <detail>" for a played step,
  // "skipped <kind> <unit id>: <why>" for one left out. Kept short; the log has the same lines with
  // their frame, but for hits and action poses, which come too often to be worth a line.
  static const std::vector<std::string>& Played();
  // The phases the effects of a buff instance have played, in first-played order, while its
  // effects show (empty once its detach has played).
  static std::vector<std::string> EffectPhases(int32_t buffInstanceId);
  static void Reset();
};
