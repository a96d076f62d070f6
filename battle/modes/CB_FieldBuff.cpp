#include "battle/modes/CB_FieldBuff.h"

#include <unordered_map>

#include "engine/base/Debug.h"

namespace {
std::unordered_map<std::string, CB_FieldBuff::Maker>& Registry() {
  static std::unordered_map<std::string, CB_FieldBuff::Maker> registry;
  return registry;
}
}  // namespace

std::shared_ptr<CSON> CB_FieldBuff::m_param() const {
  auto record = record_.lock();
  if (record && record->m_param) return record->m_param;
  return std::make_shared<CSON>();
}

bool CB_FieldBuff::Register(const std::string& typeName, Maker maker) {
  Registry()[typeName] = std::move(maker);
  return true;
}

bool CB_FieldBuff::IsRegistered(const std::string& typeName) { return Registry().count(typeName) > 0; }

std::shared_ptr<CB_FieldBuff> CB_FieldBuff::Create(const std::string& typeName) {
  auto it = Registry().find(typeName);
  if (it == Registry().end()) {
    engine::Debug::LogError("Field buff type name not found: " + typeName);
    return nullptr;
  }
  return it->second();
}

std::shared_ptr<CB_FieldBuff> CB_FieldBuffData::m_buff() {
  if (!made_) {
    made_ = true;
    buff_ = CB_FieldBuff::Create(m_fieldBuffTypeName);
    if (buff_) {
      buff_->record_ = weak_from_this();
      buff_->OnSetup();
    }
  }
  return buff_;
}

CB_FieldBuffData::State CB_FieldBuffData::GetCurrentState() {
  if (auto buff = m_buff()) buff->OnGetState();
  return State{m_fieldBuffTypeName, m_buffID, m_param ? m_param->Clone() : nullptr};
}

void CB_FieldBuffData::ResumeState(const State& state) {
  m_fieldBuffTypeName = state.m_fieldBuffTypeName;
  m_buffID = state.m_buffID;
  m_param = state.m_param ? state.m_param : std::make_shared<CSON>();
  buff_.reset();
  made_ = false;
  if (auto buff = m_buff()) buff->OnResumeState();
}
