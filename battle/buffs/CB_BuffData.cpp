/*
 * Makes a record's buff on first need and keeps its copies, saved states and owner lookups in step
 * with it. Cloning with a fresh buff, saving and resuming all go through m_buff(), so each of them
 * may create the buff as a side effect. Parameter edits end in ParamChanged, which clears the
 * owner's cached status.
 */
#include "battle/buffs/CB_BuffData.h"

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"

const std::shared_ptr<CB_Buff>& CB_BuffData::m_buff() {
  if (!buff_) {
    // Stored before its set-up, so a set-up that reads the record finds its buff.
    buff_ = CB_Buff::Create(m_buffClassName);
    std::shared_ptr<CB_Buff> buff = buff_;
    // shared_from_this needs the record to be held by a shared_ptr already; on a plain object it
    // throws.
    buff->Setup(OwnerUnitObject(), shared_from_this());
  }
  return buff_;
}

void CB_BuffData::m_buff(std::shared_ptr<CB_Buff> buff) {
  if (!buff_) buff_ = std::move(buff);
}

bool CB_BuffData::IsBuffDead() const { return buff_ && buff_->IsDead(); }

namespace {

std::shared_ptr<CB_UnitObject> UnitInCurrentWorld(int32_t id) {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world ? world->GetUnitObject(id) : nullptr;
}

}  // namespace

std::shared_ptr<CB_UnitObject> CB_BuffData::OwnerUnitObject() const {
  if (!CB_Manager::Instance()) {
    auto unit = attachingUnit_.lock();
    // The attaching unit counts as owner only while its id matches: a record with owner 4 attached
    // by unit 9 has no owner here.
    return unit && unit->m_id == m_ownerID ? unit : nullptr;
  }
  return UnitInCurrentWorld(m_ownerID);
}

void CB_BuffData::ParamChanged() {
  std::shared_ptr<CB_UnitObject> owner = OwnerUnitObject();
  if (!owner) owner = attachingUnit_.lock();
  if (owner) owner->CleanAllCachedStatus();
}

std::shared_ptr<CB_UnitObject> CB_BuffData::CasterUnitObject() const { return UnitInCurrentWorld(m_casterID); }

std::shared_ptr<CB_BuffData> CB_BuffData::Clone(bool recreateBuff) {
  auto copy = std::make_shared<CB_BuffData>();
  if (recreateBuff) {
    // The state must be written before the parameters are copied below, or the copy would miss it.
    if (const auto& buff = m_buff()) buff->OnGetState();
  } else {
    copy->buff_ = buff_;
  }
  copy->m_buffClassName = m_buffClassName;
  copy->m_buffInstanceID = m_buffInstanceID;
  copy->m_ownerID = m_ownerID;
  copy->m_casterID = m_casterID;
  copy->m_param = m_param ? m_param->Clone() : std::make_shared<CSON>();
  copy->attachingUnit_ = attachingUnit_;
  return copy;
}

CB_BuffData::State CB_BuffData::GetCurrentState() {
  if (const auto& buff = m_buff()) buff->OnGetState();
  return State{m_buffClassName, m_buffInstanceID, m_ownerID, m_casterID, m_param ? m_param->Clone() : nullptr};
}

void CB_BuffData::ResumeState(const State& state) {
  m_buffClassName = state.m_buffClassName;
  m_buffInstanceID = state.m_buffInstanceID;
  m_ownerID = state.m_ownerID;
  m_casterID = state.m_casterID;
  m_param = state.m_param ? state.m_param : std::make_shared<CSON>();
  // Dropped only after the fields are set: the m_buff() call below builds the new buff from the
  // new class name, owner id and parameters.
  buff_.reset();
  if (const auto& buff = m_buff()) buff->OnResumeState();
}

void CB_BuffData::OnRelease() {
  buff_.reset();
  m_buffClassName.clear();
  m_param.reset();
  m_buffInstanceID = -1;
  m_ownerID = -1;
  m_casterID = -1;
  attachingUnit_.reset();
}
