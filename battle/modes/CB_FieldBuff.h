#pragma once
// The base of field buffs: the rules of a stage that sit on the battle field rather than on a
// unit. The battle manager calls their phases (scene load, spawning the teams, ticks, custom
// events, deaths, revival) and asks them for custom parameters and their end-of-game status.
// Field buffs are made by type name from a registry filled by one registration line beside each
// class; an unknown name is logged and yields nothing.
#include <functional>
#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"

class CB_UnitObject;
class CB_ActionNode;
class CB_FieldBuffData;

class CB_FieldBuff {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using Maker = std::function<std::shared_ptr<CB_FieldBuff>()>;

  virtual ~CB_FieldBuff() = default;

  virtual std::string GetBuffClassName() const = 0;

  // The phases the battle calls; each wraps its hook.
  engine::IEnumerator BaseLoadScenePhase() { return LoadScenePhase(); }
  engine::IEnumerator BaseOnAfterLoadScene() { return OnAfterLoadScene(); }
  void BaseOnAttach() { OnAttach(); }
  engine::IEnumerator BaseOnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
    return OnCustomEvent(eventName, param);
  }
  engine::IEnumerator BaseOnTick() { return OnTick(); }
  void BaseOnUnitDead(const UnitPtr& unit) { OnUnitDead(unit); }
  void BaseRevivalUnitPhase() { OnRevivalUnitPhase(); }
  // Around every single action of any unit.
  engine::IEnumerator BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    return OnBeforeAnyUnitAction(unit, node);
  }
  engine::IEnumerator BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    return OnAfterAnyUnitAction(unit, node);
  }

  // Set up from its record, once, when the record first makes it.
  virtual void OnSetup() {}
  virtual void OnAttach() {}
  virtual engine::IEnumerator LoadScenePhase() { return nullptr; }
  virtual engine::IEnumerator OnAfterLoadScene() { return nullptr; }
  virtual engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
    (void)eventName, (void)param;
    return nullptr;
  }
  virtual engine::IEnumerator OnTick() { return nullptr; }
  virtual void OnUnitDead(const UnitPtr& unit) { (void)unit; }
  virtual void OnUnitSpawn(const UnitPtr& unit) { (void)unit; }
  virtual engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  // Spawns the field buff's units during set-up.
  virtual void OnPhaseSpawnUnit() {}
  virtual void OnRevivalUnitPhase() {}
  virtual void OnGetCustomParam(const std::string& eventName, CSON::Element& ele) { (void)eventName, (void)ele; }
  // Passes the object through the field buff's status answer; for the empty key a field buff
  // that spawns enemies adds to "Any" how many of them are still to be beaten.
  virtual void GetStatus(const std::string& key, CSON& object) { (void)key, (void)object; }
  // What the stage result reports of this field buff; empty for most.
  virtual std::shared_ptr<CSON> EndGameBattleStatus() { return std::make_shared<CSON>(); }
  // Writes its live state into its record's parameters before a save, and reads it back after.
  virtual void OnGetState() {}
  virtual void OnResumeState() {}

  std::shared_ptr<CB_FieldBuffData> fieldBuffData() const { return record_.lock(); }
  // The record's parameters (an empty object when it has none).
  std::shared_ptr<CSON> m_param() const;

  // Makes the field buff of the type name, or nothing (logged) for an unknown name.
  static std::shared_ptr<CB_FieldBuff> Create(const std::string& typeName);
  static bool Register(const std::string& typeName, Maker maker);
  static bool IsRegistered(const std::string& typeName);

 private:
  friend class CB_FieldBuffData;
  std::weak_ptr<CB_FieldBuffData> record_;
};

// One field buff on the battle field: its type name, its id and its parameters; the field buff
// itself is made on first access and set up from the record.
class CB_FieldBuffData : public std::enable_shared_from_this<CB_FieldBuffData> {
 public:
  struct State {
    std::string m_fieldBuffTypeName;
    int32_t m_buffID = 0;
    std::shared_ptr<CSON> m_param;
    static constexpr auto Fields() {
      return std::tuple{CLIENT_FIELD(State, m_fieldBuffTypeName).Number(1), CLIENT_FIELD(State, m_buffID).Number(2),
                        CLIENT_FIELD(State, m_param).Number(3)};
    }
  };

  std::string m_fieldBuffTypeName;
  int32_t m_buffID = 0;
  std::shared_ptr<CSON> m_param = std::make_shared<CSON>();

  // The field buff, made on first access; null when the type name names no field buff.
  std::shared_ptr<CB_FieldBuff> m_buff();

  // Lets the field buff write its state first; the parameters are the same object, not a copy.
  State GetCurrentState();
  // Takes the three back, drops the field buff, makes it anew and lets it resume.
  void ResumeState(const State& state);

 private:
  std::shared_ptr<CB_FieldBuff> buff_;
  bool made_ = false;
};

#define CLIENT_REGISTER_FIELD_BUFF(Class, Name)                                                         \
  inline const bool kFieldBuffRegistered_##Class = CB_FieldBuff::Register(Name, [] {                    \
    return std::static_pointer_cast<CB_FieldBuff>(std::make_shared<Class>());                             \
  })
