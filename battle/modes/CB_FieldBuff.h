#pragma once
// The base of field buffs: the rules of a stage that sit on the battle field rather than on a
// unit. The battle manager calls their phases (scene load, spawning the teams, ticks, actions,
// custom events, deaths, revival) and asks them for custom parameters, statuses, the assets they
// need and their end-of-game status. Field buffs are made by type name from a registry filled by
// one registration line beside each class; an unknown name is logged and yields nothing.
//
// The battle calls them in a fixed order: set-up (OnSetup, then OnAttach, one field buff after
// the other), the scene loading, asset preloading, the spawn phase, every unit spawn, the start
// events, every tick, every action (before and after), every custom event, every death, the
// revival, the end events, the stage result, custom parameter and status questions, and saving.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CDatabaseRow.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"

class CB_UnitObject;
class CB_ActionNode;
class CB_FieldBuffData;

class CB_FieldBuff : public IAssetDependencyList {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using Maker = std::function<std::shared_ptr<CB_FieldBuff>()>;

  ~CB_FieldBuff() override = default;

  // The type name; also the key of the field buff's section in the stage result.
  virtual std::string GetBuffClassName() const = 0;

  // ---- What the battle calls ----
  // Links the record and runs OnSetup (the record's own creation path does the same).
  void Setup(const std::shared_ptr<CB_FieldBuffData>& record);
  void BaseOnAttach() { OnAttach(); }
  void BaseOnUnitDead(const UnitPtr& unit) { OnUnitDead(unit); }
  void BaseOnUnitSpawn(const UnitPtr& unit) { OnUnitSpawn(unit); }
  void BasePhaseSpawnUnit() { OnPhaseSpawnUnit(); }
  void BaseRevivalUnitPhase() { OnPhaseRevivalUnit(); }
  void BaseGetCustomParam(const std::string& eventName, CSON::Element& ele) { OnGetCustomParam(eventName, ele); }
  // Each runs the hook's task as a seamless task and passes its steps through until it ends.
  engine::IEnumerator BaseLoadScenePhase();
  engine::IEnumerator BaseOnAfterLoadScene();
  engine::IEnumerator BaseOnTick();
  engine::IEnumerator BaseOnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param);
  engine::IEnumerator BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node);
  engine::IEnumerator BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node);
  // Passes the object through the field buff's status answer; for the empty key a field buff
  // that spawns enemies adds to "Any" how many of them are still to be beaten.
  virtual void GetStatus(const std::string& key, CSON& object) { OnGetStatus(key, object); }
  std::shared_ptr<CSON> GetStatus(const std::string& key, std::shared_ptr<CSON> object);

  // ---- Hooks ----
  // Set up from its record, once, whenever the record makes it (also after a resume).
  virtual void OnSetup() {}
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  virtual void OnUnitDead(const UnitPtr& unit) { (void)unit; }
  virtual void OnUnitSpawn(const UnitPtr& unit) { (void)unit; }
  // Spawns the field buff's units during set-up.
  virtual void OnPhaseSpawnUnit() {}
  virtual void OnPhaseRevivalUnit() {}
  virtual engine::IEnumerator LoadScenePhase() { return nullptr; }
  virtual engine::IEnumerator OnAfterLoadScene() { return nullptr; }
  virtual void OnGameStart() {}
  // Writes its live state into its record's parameters before a save, and reads it back after.
  virtual void OnGetState() {}
  virtual void OnResumeState() {}
  virtual engine::IEnumerator OnTick() { return nullptr; }
  virtual engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
    (void)eventName, (void)param;
    return nullptr;
  }
  virtual void OnGetCustomParam(const std::string& eventName, CSON::Element& ele) { (void)eventName, (void)ele; }
  virtual engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  virtual void OnGetStatus(const std::string& key, CSON& object) { (void)key, (void)object; }
  // What the stage result reports of this field buff; empty for most.
  virtual std::shared_ptr<CSON> EndGameBattleStatus() { return std::make_shared<CSON>(); }
  // What the battle must load before the units appear.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override { (void)mode, (void)ids; }
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

  // A freshly made field buff points to an empty record of its own until a record links it.
  std::shared_ptr<CB_FieldBuffData> fieldBuffData() const;
  // The record's parameters (an empty object when it has none).
  std::shared_ptr<CSON> m_param() const;

  // Whether the parameters can run this field buff; false with the reason when they cannot.
  virtual bool CheckParam(const CSON& param, std::string& error) {
    (void)param, (void)error;
    return true;
  }
  // Whether a level of these field buff types and parameters can be played: every type is known
  // and accepts the parameters. The reason names the level when it cannot.
  static bool CheckLevel(const std::string& levelId, const std::vector<std::string>& types, const CSON& param,
                         std::string& error);

  // Makes the field buff of the type name (exact, case-sensitive), or nothing (logged) for an
  // unknown name.
  static std::shared_ptr<CB_FieldBuff> Create(const std::string& typeName);
  static bool Register(const std::string& typeName, Maker maker);
  static bool IsRegistered(const std::string& typeName);

 private:
  friend class CB_FieldBuffData;
  std::weak_ptr<CB_FieldBuffData> record_;
  mutable std::shared_ptr<CB_FieldBuffData> ownRecord_;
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
      return record::FieldList{CLIENT_FIELD(State, m_fieldBuffTypeName).Number(1), CLIENT_FIELD(State, m_buffID).Number(2),
                        CLIENT_FIELD(State, m_param).Number(3)};
    }
  };

  std::string m_fieldBuffTypeName;
  int32_t m_buffID = 0;
  std::shared_ptr<CSON> m_param = std::make_shared<CSON>();

  // The field buff, made on first access; null when the type name names no field buff.
  std::shared_ptr<CB_FieldBuff> m_buff();
  // Stores the field buff only while there is none yet.
  void m_buff(std::shared_ptr<CB_FieldBuff> buff);

  // A copy with its own parameters; it shares the field buff.
  std::shared_ptr<CB_FieldBuffData> Clone() const;
  // Lets the field buff write its state first, then takes a copy of the parameters.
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
