/*
 * Ties field buffs to the records that hold their type name, id and parameters, and keeps the
 * registry from which they are made. A record makes its field buff on the first m_buff() call:
 * Create looks the name up, then Setup links the record and runs OnSetup. Saving lets the field
 * buff write into its record before the parameters are copied; resuming swaps the parameters in
 * and makes a new field buff from them. The Base coroutines step the task a hook returns and treat
 * a null task as one with no steps.
 */
#include "battle/modes/CB_FieldBuff.h"

#include <unordered_map>

// Each mode's header registers it; including them here links every mode into every program.
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"
#include "battle/modes/CB_FieldBuff_Butterfly.h"
#include "battle/modes/CB_FieldBuff_Dungeon.h"
#include "battle/modes/CB_FieldBuff_Scripted.h"
#include "battle/modes/CB_FieldBuff_Survival.h"
#include "battle/modes/CB_FieldBuff_WantedBoss.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/Debug.h"

namespace {
// The map is a function-local static, built on the first call, so registration lines that run
// during static initialization find it ready whatever order the source files start in.
std::unordered_map<std::string, CB_FieldBuff::Maker>& Registry() {
  static std::unordered_map<std::string, CB_FieldBuff::Maker> registry;
  return registry;
}

engine::IEnumerator PassThrough(engine::IEnumerator hook) {
  if (!hook) co_return;
  for (engine::IEnumerator task = CB_Coroutine::StartSeamlessCoroutine(std::move(hook)); task.MoveNext();)
    co_yield task.Current();
}
}  // namespace

// The link back is weak because the record owns the field buff; a strong one would keep both alive
// for good. It is set before OnSetup so that the hook can already read m_param().
void CB_FieldBuff::Setup(const std::shared_ptr<CB_FieldBuffData>& record) {
  record_ = record;
  ownRecord_.reset();
  OnSetup();
}

// Never null: before a link, or once the linked record is gone, it falls back to a private record
// that later calls reuse.
std::shared_ptr<CB_FieldBuffData> CB_FieldBuff::fieldBuffData() const {
  if (auto record = record_.lock()) return record;
  if (!ownRecord_) ownRecord_ = std::make_shared<CB_FieldBuffData>();
  return ownRecord_;
}

// A newly made object is stored in the record, so values written through one call are seen by the
// next.
std::shared_ptr<CSON> CB_FieldBuff::m_param() const {
  auto record = fieldBuffData();
  if (!record->m_param) record->m_param = std::make_shared<CSON>();
  return record->m_param;
}

std::shared_ptr<CSON> CB_FieldBuff::GetStatus(const std::string& key, std::shared_ptr<CSON> object) {
  if (!object) object = std::make_shared<CSON>();
  GetStatus(key, *object);
  return object;
}

engine::IEnumerator CB_FieldBuff::BaseLoadScenePhase() { return PassThrough(LoadScenePhase()); }
engine::IEnumerator CB_FieldBuff::BaseOnAfterLoadScene() { return PassThrough(OnAfterLoadScene()); }
engine::IEnumerator CB_FieldBuff::BaseOnTick() { return PassThrough(OnTick()); }
engine::IEnumerator CB_FieldBuff::BaseOnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return PassThrough(OnCustomEvent(eventName, param));
}
engine::IEnumerator CB_FieldBuff::BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return PassThrough(OnBeforeAnyUnitAction(unit, node));
}
engine::IEnumerator CB_FieldBuff::BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return PassThrough(OnAfterAnyUnitAction(unit, node));
}

bool CB_FieldBuff::CheckLevel(const std::string& levelId, const std::vector<std::string>& types, const CSON& param,
                              std::string& error) {
  for (const auto& type : types) {
    if (!IsRegistered(type)) {
      error = "The level " + levelId + " names an unknown field buff: " + type;
      return false;
    }
    // This throwaway instance has no record, so CheckParam has to judge the param it is handed;
    // m_param() would show it an empty object.
    auto buff = Registry()[type]();
    std::string reason;
    if (buff && !buff->CheckParam(param, reason)) {
      error = "The level " + levelId + " cannot run its field buff " + type + ": " + reason;
      return false;
    }
  }
  return true;
}

// A second registration under the same name replaces the first. The constant result lets the macro
// run this as the initializer of a bool.
bool CB_FieldBuff::Register(const std::string& typeName, Maker maker) {
  Registry()[typeName] = std::move(maker);
  return true;
}

bool CB_FieldBuff::IsRegistered(const std::string& typeName) { return Registry().count(typeName) > 0; }

std::shared_ptr<CB_FieldBuff> CB_FieldBuff::Create(const std::string& typeName) {
  // Looked up with find because operator[] would add an empty maker for an unknown name, and
  // IsRegistered would then answer true for it.
  auto it = Registry().find(typeName);
  if (it == Registry().end()) {
    engine::Debug::LogError("Field buff type name not found: " + typeName);
    return nullptr;
  }
  return it->second();
}

std::shared_ptr<CB_FieldBuff> CB_FieldBuffData::m_buff() {
  if (!made_) {
    // Set before Create, so an unknown name is looked up and logged once instead of on each
    // access. shared_from_this below needs the record to be held by a shared_ptr.
    made_ = true;
    buff_ = CB_FieldBuff::Create(m_fieldBuffTypeName);
    if (buff_) buff_->Setup(shared_from_this());
  }
  return buff_;
}

// Storing null leaves made_ false, so the next access still makes a field buff by name. Setup is
// not run on the one stored here.
void CB_FieldBuffData::m_buff(std::shared_ptr<CB_FieldBuff> buff) {
  if (buff_) return;
  buff_ = std::move(buff);
  made_ = buff_ != nullptr;
}

std::shared_ptr<CB_FieldBuffData> CB_FieldBuffData::Clone() const {
  auto copy = std::make_shared<CB_FieldBuffData>();
  copy->m_fieldBuffTypeName = m_fieldBuffTypeName;
  copy->m_buffID = m_buffID;
  copy->m_param = m_param ? m_param->Clone() : std::make_shared<CSON>();
  // The shared field buff keeps its link to the original record, so its own m_param() still reads
  // the original's parameters.
  copy->buff_ = buff_;
  copy->made_ = made_;
  return copy;
}

CB_FieldBuffData::State CB_FieldBuffData::GetCurrentState() {
  if (auto buff = m_buff()) buff->OnGetState();
  // A copy: the saved battle is written on a background worker while the battle goes on.
  return State{m_fieldBuffTypeName, m_buffID, m_param ? m_param->Clone() : nullptr};
}

// The state's parameter object is taken over, not copied. It must be in place before m_buff()
// makes the new field buff, whose OnSetup runs ahead of OnResumeState and may read it.
void CB_FieldBuffData::ResumeState(const State& state) {
  m_fieldBuffTypeName = state.m_fieldBuffTypeName;
  m_buffID = state.m_buffID;
  m_param = state.m_param ? state.m_param : std::make_shared<CSON>();
  buff_.reset();
  made_ = false;
  if (auto buff = m_buff()) buff->OnResumeState();
}
