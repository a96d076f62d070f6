#pragma once
// The presentation side of a game mode: a scene component that a general field buff drives. The
// field buff keeps its views in attach order and hands each hook it receives on to them, so a
// mode's rules and what it shows stay apart. A view may attach further views to the same field
// buff from its own OnAttach; they then stand before it in the list.
#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitObject;
class CB_ActionNode;
class CB_FieldBuff_General;

class CB_FieldBuffView : public engine::MonoBehaviour {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  virtual void OnAttach(CB_FieldBuff_General* fieldBuff) { (void)fieldBuff; }
  virtual void OnDetech() {}
  virtual void OnUnitDead(const UnitPtr& unit) { (void)unit; }
  virtual void OnUnitSpawn(const UnitPtr& unit) { (void)unit; }
  virtual engine::IEnumerator OnTick() { return nullptr; }
  virtual engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit, (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
    (void)eventName, (void)param;
    return nullptr;
  }

  // Asks its field buff to take it off the list.
  void Detech();
  void BaseOnAttach(CB_FieldBuff_General* fieldBuff) {
    _fieldBuff = fieldBuff;
    OnAttach(fieldBuff);
  }
  void BaseOnDetech() { OnDetech(); }
  void BaseOnUnitDead(const UnitPtr& unit) { OnUnitDead(unit); }
  void BaseOnUnitSpawn(const UnitPtr& unit) { OnUnitSpawn(unit); }
  // Each runs the hook's task as a seamless task and passes its steps through until it ends.
  engine::IEnumerator BaseOnTick();
  engine::IEnumerator BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node);
  engine::IEnumerator BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node);
  engine::IEnumerator BaseOnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param);

  CB_FieldBuff_General* fieldBuff() const { return _fieldBuff; }

 private:
  friend class CB_FieldBuff_General;
  // The field buff lives as long as the battle world; a view is detached before it goes.
  CB_FieldBuff_General* _fieldBuff = nullptr;
};
