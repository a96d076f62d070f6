#pragma once
// Makes its owner perform one action at once, as if the unit had chosen it: the action of the
// node that attached the buff, or a row of its own, aimed where the triggering action was aimed,
// at the owner, at the triggering action's owner, at a field area, at a named unit, at a unit of
// a kind or at the buff's caster. When the aim is not valid it may try nearby or random places or
// targets. Then it detaches itself; it never waits for the action and never stays on a unit.
//
// Every draw it makes (the unit of a kind, random places and targets) comes from the battle's
// seeded generator, as a Fisher-Yates shuffle, so a battle replays the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/EnumNames.h"

class CB_Action;

class CB_Buff_DoAction : public CB_Buff_General {
 public:
  enum class EDoType : int32_t {
    ACTION_NODE = 0,
    SELF = 1,
    ACTION_NODE_OWNER = 2,
    FIELD_ID = 3,
    UNIT_NAME = 4,
    UNIT_ID = 5,
    BUFF_CASTER = 6
  };

  // How far the fallbacks look for a place when the parameters say nothing.
  static constexpr float kDefaultSearchRange = 8.0f;

  std::string GetBuffClassName() const override { return "DoAction"; }
  int32_t Priority() const override { return 5000; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnAttach() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // The triggering node read at attach (an empty node without the action-node keys).
  const NodePtr& actionNode() const { return actionNode_; }

  // Starts the node as a single action of the unit under the battle's current turn, with no
  // skill: its first step runs now and the rest on its own. False (and nothing done) without a
  // current turn or a view for the unit.
  static bool PerformSingleAction(const UnitPtr& unit, const NodePtr& node);
  // The same as a step task that ends when the single action has ended, or after kMaxWaitSeconds
  // of game time with a log line, so a stuck view cannot hold the battle.
  static engine::IEnumerator PerformSingleActionAndWait(UnitPtr unit, NodePtr node);
  static constexpr float kMaxWaitSeconds = 10.0f;

 private:
  // The ACTION_NODE placement; returns the target passed to the action.
  UnitPtr _SetDefaultActionNode(const std::shared_ptr<CB_Action>& action, const NodePtr& node);
  // Places by the DoType; false when the buff must stop (the target is missing).
  bool Place(EDoType doType, const std::shared_ptr<CB_Action>& action, const NodePtr& node, UnitPtr& target);
  // The fallbacks of an invalid node; true when one was performed.
  bool TryFallbacks(const std::shared_ptr<CB_Action>& action, const NodePtr& node);
  CGridUnit StrictGrid(std::string_view key) const;
  void Perform(const NodePtr& node);

  NodePtr actionNode_;
};

CLIENT_ENUM(CB_Buff_DoAction::EDoType, ACTION_NODE, SELF, ACTION_NODE_OWNER, FIELD_ID, UNIT_NAME, UNIT_ID, BUFF_CASTER);

CLIENT_REGISTER_BUFF(CB_Buff_DoAction, "DoAction");
