#pragma once
// The buffs that move or turn their owner once, when they are attached, and then detach:
//
//   "KnockBack"         pushes (or pulls) the owner in whole grid steps along the attaching
//                       action's direction, side-stepping a blocked step, turns it, and fires the
//                       knock-back hit reactions when it was stopped or deflected
//   "TeleportOnDamage"  the same stepping without side-steps, turn or reactions
//   "TeleportToBack"    the buff's caster moves to a free place behind the owner and acts on it
//   "Rotate"            turns the owner by a fixed angle
//
// The unit's place and facing change at once; the view follows later through the step recorder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/EnumNames.h"
#include "engine/tween/Ease.h"

enum class EKnockBackType : int32_t { DIRECTIONAL = 0, RADIAL = 1 };
enum class EKnockBackBypass : int32_t { BUFF_CASTER = 0 };

CLIENT_ENUM(EKnockBackType, DIRECTIONAL, RADIAL);
CLIENT_ENUM(EKnockBackBypass, BUFF_CASTER);

// The push direction of an action node for a unit, and the snapping of the candidate steps.
struct CKnockBackPath {
  // The node's direction (or start-to-aim when it has none); RADIAL: from the node's aim to the
  // unit, the node's own line when the unit stands on the aim. Unit length.
  static CGridVector Direction(const CB_ActionNode& node, CGridVector unitPosition, EKnockBackType type);
};

class CB_Buff_KnockBack : public CB_Buff_General {
 public:
  struct BuffInfo {
    EKnockBackType KnockBackType = EKnockBackType::DIRECTIONAL;
    float Distance = 0.0f;
    float Degree = 0.0f;
    float AnimYOffset = 0.0f;
    float AnimTime = 0.3f;
    float AnimDelay = 0.05f;
    engine::Ease MoveEase = engine::Ease::OutQuad;
    engine::Ease EnterEase = engine::Ease::OutQuad;
    engine::Ease ExitEase = engine::Ease::InQuad;
    std::vector<EKnockBackBypass> KnockBackBypass;
  };

  std::string GetBuffClassName() const override { return "KnockBack"; }
  const std::vector<std::string>* DefaultBuffTag() const override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnAttach() override;

  BuffInfo buffInfo;
  // Whether the last push was stopped or deflected.
  bool hit = false;
};

class CB_Buff_TeleportOnDamage : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TeleportOnDamage"; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode != EUnitCloneMode::ANIMATION; }
  void OnAttach() override;
};

class CB_Buff_TeleportToBack : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "TeleportToBack"; }
  void OnAttach() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
};

class CB_Buff_Rotate : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Rotate"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_KnockBack, "KnockBack");
CLIENT_REGISTER_BUFF(CB_Buff_TeleportOnDamage, "TeleportOnDamage");
CLIENT_REGISTER_BUFF(CB_Buff_TeleportToBack, "TeleportToBack");
CLIENT_REGISTER_BUFF(CB_Buff_Rotate, "Rotate");
