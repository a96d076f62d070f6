#pragma once
// The presentation steps that buffs and actions queue while the battle computes: phase effects, HUD
// refreshes, floating texts, action animations and the putting back of unit views. The views that
// play them are not part of the battle logic: each step is kept here in queue order, with what the
// presentation would show taken at the moment it was queued (for a HUD refresh, the unit's hit
// points and the counters of its icons), and handed at that moment to the player the presentation
// installs, which queues its play on the battle step queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

class CB_UnitObject;

class CB_BuffStepRecorder {
 public:
  enum class EKind : int32_t {
    Effect = 0,
    HudRefresh = 1,
    BuffText = 2,
    Hit = 3,
    Death = 4,
    // A change of turn order shown over a unit (positive: sooner), a skill-charge number.
    TimeChange = 5,
    SkillCharge = 6,
    // The unit's view hidden (leaving the field) or shown again at the unit's position.
    HideView = 7,
    ShowView = 8,
    ActionAnimation = 9,
    UnitReset = 10,
    // The unit's action idle pose switched on (number 1) or off (number 0).
    ActionIdle = 11,
    // The unit's view slid (or jumped) to a field place and turned by a number of degrees.
    Move = 12,
    // The unit's standing pose chosen again from its statuses (fainted, near death), as a status
    // that held it has just gone.
    StandingPose = 13,
    // The battle camera brought to the unit's view (waited for), or made to follow the view (number
    // 1) and let go again (number 0).
    CameraFocus = 14,
    CameraFollow = 15,
  };

  // How a move is shown: after `delay`, a slide over `time` with `ease` and the turn over the same
  // time with `turnEase`; a hop up to `hop` over half the time with `enterEase` and down with
  // `exitEase`; or, with `raise`, the view lifted to that world height over half the time and set
  // down again over the other half.
  struct MoveLook {
    float time = 0.3f;
    float delay = 0.05f;
    engine::Ease ease = engine::Ease::OutQuad;
    engine::Ease turnEase = engine::Ease::OutQuad;
    float hop = 0.0f;
    engine::Ease enterEase = engine::Ease::OutQuad;
    engine::Ease exitEase = engine::Ease::InQuad;
    float raise = 0.0f;
  };

  struct Step {
    EKind kind = EKind::Effect;
    int32_t unitId = -1;
    int32_t buffInstanceId = -1;
    // The time phase of an effect, the name text of a floating text.
    std::string text;
    // A HUD refresh: the unit's hit points and its icon counters, in buff-list order.
    int32_t hp = 0;
    std::vector<std::string> counters;
    // A hit or death reaction: the number it shows (-1 for none) and whether that number is a heal;
    // the number of a time change or a skill charge.
    int32_t number = -1;
    bool heal = false;
    // A hit's number is drawn in the style of its damage type (EB_DamageType's value) and source
    // (EB_EffectSource's); an effect with replay set is a lasting effect played again (a resume, a
    // new model), which a copy still shown for that phase makes needless.
    int32_t damageType = 0;
    int32_t source = 1;
    bool replay = false;
    // An action animation: the action id (in text) and its target ids; a view reset: the units put
    // back (empty for every unit), with number 1 for positions and heal for the HUD.
    std::vector<int32_t> ids;
    // A move: the field place the view goes to and the turn it makes on the way, in degrees.
    float x = 0.0f;
    float y = 0.0f;
    float degrees = 0.0f;
    MoveLook look;
  };

  static void Effect(int32_t unitId, int32_t buffInstanceId, const std::string& timePhase, bool replay = false);
  static void HudRefresh(CB_UnitObject& unit);
  static void BuffText(int32_t unitId, int32_t buffInstanceId, const std::string& name);
  // The unit's hit reaction, or its death reaction when dead; with a number when one is given.
  static void Reaction(int32_t unitId, bool dead, std::optional<int32_t> number, bool heal);
  // The same with the number's damage type and source (the values of EB_DamageType, EB_EffectSource).
  static void Reaction(int32_t unitId, bool dead, std::optional<int32_t> number, int32_t damageType, int32_t source);
  // A number shown over the unit (TimeChange, SkillCharge), a change of its view (HideView, ShowView,
  // ActionIdle, StandingPose) or the camera on it (CameraFocus, CameraFollow).
  static void Show(EKind kind, int32_t unitId, int32_t number = 0);

  static void Move(int32_t unitId, float x, float y, float turnDegrees);
  static void Move(int32_t unitId, float x, float y, float turnDegrees, const MoveLook& look);
  static void ActionAnimation(int32_t unitId, const std::string& actionId, const std::vector<int32_t>& targetIds);
  // The views of the units (every unit when none are listed) put back to their state.
  static void UnitReset(const std::vector<int32_t>& unitIds, bool position, bool hud);

  // The presentation's player, called as each step is queued (the battle world stands as the step
  // saw it); a HUD refresh brings the unit's snapshot of that moment. Unset, steps are only kept.
  using Player = std::function<void(const Step& step, const std::shared_ptr<CB_UnitObject>& snapshot)>;
  static Player& OnStep();

  static const std::vector<Step>& Steps();
  static int32_t Count(EKind kind, int32_t unitId = -1);
  static void Clear();
};
