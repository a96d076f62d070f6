#pragma once
// The record that holds one buff: its class name, battle-wide instance id, owner and caster ids and
// parameters. The record is the unit of storage (the unit's buff list, the saved battle); it makes
// its buff object when somebody first needs it, so a resumed battle rebuilds every buff from here.
#include <cstdint>
#include <memory>
#include <string>

#include "core/base/CObjectPool.h"
#include "core/cson/CSON.h"
#include "engine/base/RecordFields.h"

class CB_Buff;
class CB_UnitObject;

class CB_BuffData : public IObjectPoolObject, public std::enable_shared_from_this<CB_BuffData> {
 public:
  // The saved form of a record.
  struct State {
    std::string m_buffClassName;
    int32_t m_buffInstanceID = -1;
    int32_t m_ownerID = -1;
    int32_t m_casterID = -1;
    std::shared_ptr<CSON> m_param;

    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, m_buffClassName).Number(1), CLIENT_FIELD(State, m_buffInstanceID).Number(2),
                        CLIENT_FIELD(State, m_ownerID).Number(3), CLIENT_FIELD(State, m_casterID).Number(4),
                        CLIENT_FIELD(State, m_param).Number(5)};
    }
  };

  std::string m_buffClassName;
  int32_t m_buffInstanceID = -1;
  int32_t m_ownerID = -1;
  int32_t m_casterID = -1;
  std::shared_ptr<CSON> m_param;

  // The buff object, created and set up on first read.
  const std::shared_ptr<CB_Buff>& m_buff();
  // Sets the buff only while the record has none; a second write is ignored.
  void m_buff(std::shared_ptr<CB_Buff> buff);
  // Whether a buff was made and has since died; never makes one.
  bool IsBuffDead() const;
  bool HasBuff() const { return buff_ != nullptr; }

  // The unit with id m_ownerID (m_casterID) in the battle's current world, or empty. Outside a
  // battle (no battle manager) the owner is the unit that attached the record.
  std::shared_ptr<CB_UnitObject> OwnerUnitObject() const;
  std::shared_ptr<CB_UnitObject> CasterUnitObject() const;
  // Remembers the unit that attached the record, for owner lookups outside a battle.
  void SetAttachingUnit(const std::shared_ptr<CB_UnitObject>& unit) { attachingUnit_ = unit; }

  // Edits the parameters and then clears the owner's status cache: a buff's status answer may read
  // its parameters, so every change goes through here rather than into m_param directly.
  template <class Edit>
  void ChangeParam(Edit&& edit) {
    if (!m_param) m_param = std::make_shared<CSON>();
    edit(*m_param);
    ParamChanged();
  }

  // A copy for a cloned unit: with recreateBuff the buff first writes its state into the
  // parameters and the copy makes a fresh buff on first use; without it the copy shares the buff.
  // The parameters are always deep-copied.
  std::shared_ptr<CB_BuffData> Clone(bool recreateBuff);
  // The buff writes its own state into the parameters first; the state holds a deep copy of them,
  // so a save written on another thread never reads what the battle goes on changing.
  State GetCurrentState();
  void ResumeState(const State& state);

  void OnGet() override {}
  void OnRelease() override;

  // The shared pool of probe records.
  static CStaticObjectPool<CB_BuffData>& Pool() { return CStaticObjectPool<CB_BuffData>::GetPool(); }

 private:
  void ParamChanged();

  std::shared_ptr<CB_Buff> buff_;
  std::weak_ptr<CB_UnitObject> attachingUnit_;
};
