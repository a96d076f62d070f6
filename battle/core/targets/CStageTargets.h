#pragma once
// The stage targets: one class per key of a stage row's target object. Each reads its settings
// and saved counters in SetUp, keeps its counters from the subscriber's events while a battle runs,
// and writes them back under their "_" keys in GetState.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/core/targets/IStageTarget.h"
#include "core/math/CMath.h"

class CB_UnitObject;
class CB_ActionNode;
struct CB_DamageInfo;

using StageTargetUnit = const std::shared_ptr<CB_UnitObject>&;

// Counts what the field buffs say is left of the enemy (the wave field buff counts the current
// wave and every later one); reached when nothing is left.
class KillAllEnemy : public CStageTarget_General {
 public:
  static constexpr const char* Key = "KillAllEnemy";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { Recount(); }
  bool Finished() override { return _enemyCount == 0; }
  virtual std::string TypeOfUnitToCount() const { return "Any"; }

  int32_t _enemyCount = 10;

 private:
  void Recount();
  void OnUnitDead(StageTargetUnit) { Recount(); }
  void OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param);
};

// Counts spawned units with a tag against their deaths; -1 until the first one spawns.
class KillAllUnitWithTag : public CStageTarget_General {
 public:
  static constexpr const char* Key = "KillAllUnitWithTag";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  bool Finished() override { return _unitCount == 0; }

  int32_t _unitCount = -1;

 protected:
  virtual std::string SavedKey() const { return "_unitCount"; }
  void Start(std::shared_ptr<CSON> param, std::string unitTag);
  std::string _unitTag;

 private:
  bool Matches(StageTargetUnit unit) const;
  void OnUnitDead(StageTargetUnit unit);
  void OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param);
};

class KillBoss : public KillAllUnitWithTag {
 public:
  static constexpr const char* Key = "KillBoss";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;

 protected:
  std::string SavedKey() const override { return "_bossCount"; }
};

// Counts the living team members; reached when none is left.
class AllTeammateDead : public CStageTarget_General {
 public:
  static constexpr const char* Key = "AllTeammateDead";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { Recount(); }
  bool Finished() override { return _teamUnitCount == 0; }

  int32_t _teamUnitCount = 4;

 protected:
  void Recount();
  virtual void OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param);

 private:
  void OnUnitDead(StageTargetUnit) { Recount(); }
};

class AllTeammateDeadByWave : public AllTeammateDead {
 public:
  static constexpr const char* Key = "AllTeammateDeadByWave";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  bool Finished() override;

  int32_t _waveCount = 0;
  CMath::ECompareType CompareType = CMath::ECompareType::Greater;
  int32_t Value = 0;

 protected:
  void OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
};

class WaveReached : public CStageTarget_General {
 public:
  static constexpr const char* Key = "WaveReached";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  bool Finished() override { return CMath::Compare(_waveCount, CompareType, Value); }

  int32_t _waveCount = 0;
  CMath::ECompareType CompareType = CMath::ECompareType::Greater;
  int32_t Value = 0;

 private:
  void OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param);
};

// Reached when the battle's custom parameter "RoomBeaten" reaches the required count.
class RoomBeaten : public CStageTarget_General {
 public:
  static constexpr const char* Key = "RoomBeaten";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  bool Finished() override;

  int32_t Required = 10;
};

// Reached when every clear target of the battle is reached.
class StageClear : public CStageTarget_General {
 public:
  static constexpr const char* Key = "StageClear";
  std::string GetText() override;
  bool Finished() override;
};

// Counts the deaths of the player's team members against an allowance.
class DeathLimit : public CStageTarget_General {
 public:
  static constexpr const char* Key = "DeathLimit";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _casualty = 0; }
  bool Finished() override { return Limit && _casualty <= *Limit; }

  int32_t _casualty = 0;
  std::optional<int32_t> Limit;

 protected:
  void ReadAndListen(std::shared_ptr<CSON> param);

 private:
  void OnUnitDead(StageTargetUnit unit);
};

class NoTeammateDead : public DeathLimit {
 public:
  static constexpr const char* Key = "NoTeammateDead";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
};

// Reached while the battle's tick is under one bound, or once it is over the other.
class TickLimit : public CStageTarget_General {
 public:
  static constexpr const char* Key = "TickLimit";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _currentTick = 0; }
  bool Finished() override;

  int32_t _currentTick = 0;
  std::optional<int32_t> Over;
  std::optional<int32_t> Under;

 private:
  void OnTick();
};

// Whether all, none or at least one of the player's team is of a class, judged at game start.
class ClassLimit : public CStageTarget_General {
 public:
  static constexpr const char* Key = "ClassLimit";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override;
  bool Finished() override;

  std::string All;
  std::string None;
  std::string Include;
  bool _isAllOfClass = false;
  bool _isIncludeClass = false;
  bool _isNoneOfClass = false;
  std::string _localizedClassName;
};

// Counts the cards the players' units play.
class WeaponLimit : public CStageTarget_General {
 public:
  static constexpr const char* Key = "WeaponLimit";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _useCount = 0; }
  bool Finished() override { return Limit && _useCount <= *Limit; }

  int32_t _useCount = 0;
  std::optional<int32_t> Limit;

 private:
  void OnAfterAnyUnitAction(StageTargetUnit unit, const std::shared_ptr<CB_ActionNode>& node);
};

// Counts the kills of units that belong to neither player.
class KillLimit : public CStageTarget_General {
 public:
  static constexpr const char* Key = "KillLimit";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _killCount = 0; }
  bool Finished() override { return Limit && _killCount <= *Limit; }

  int32_t _killCount = 0;
  std::optional<int32_t> Limit;

 private:
  void OnUnitDead(StageTargetUnit unit);
};

// Fails for good once any unit made from the configured unit row dies.
class UnitIdNotDead : public CStageTarget_General {
 public:
  static constexpr const char* Key = "UnitIdNotDead";
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _casualty = 0; }
  bool Finished() override { return _casualty < 1; }

  int32_t _casualty = 0;
  std::optional<std::string> UnitId;

 private:
  void OnUnitDead(StageTargetUnit unit);
};

// Keeps the largest single hit a player's unit has dealt.
class MinDamageInSingleAttack : public CStageTarget_General {
 public:
  static constexpr const char* Key = "MinDamageInSingleAttack";
  static constexpr int32_t NoDamage = INT32_MIN;
  void SetUp(std::shared_ptr<CSON> param) override;
  std::string GetText() override;
  std::shared_ptr<CSON> GetState() override;
  void GameStart() override { _maxDamageInSingleAttack = NoDamage; }
  bool Finished() override { return Minimum && _maxDamageInSingleAttack >= *Minimum; }

  int32_t _maxDamageInSingleAttack = NoDamage;
  std::optional<int32_t> Minimum;

 private:
  void OnAnyUnitBeingDamage(StageTargetUnit damager, StageTargetUnit target, CB_DamageInfo& info);
};

// A line of text only: never reached and never a star.
class Text : public CStageTarget_General {
 public:
  static constexpr const char* Key = "Text";
  std::string GetText() override;
  bool CanBeExtraTarget() override { return false; }
};
