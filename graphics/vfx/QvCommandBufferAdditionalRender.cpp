#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {
engine::Ref<QvCommandBufferAdditionalRender> g_current;
void ResetCurrent() { g_current.Reset(); }
const engine::ResetRegistry::Registration kReset_QvCommandBufferAdditionalRender{"QvCommandBufferAdditionalRender", &ResetCurrent};
}  // namespace

QvCommandBufferAdditionalRender* QvCommandBufferAdditionalRender::Current() { return g_current.Get(); }

QvCommandBufferAdditionalRender* QvCommandBufferAdditionalRender::Instance() {
  if (QvCommandBufferAdditionalRender* m = Current()) return m;
  return engine::GameObject::Create("QvCommandBufferAdditionalRender")->AddComponent<QvCommandBufferAdditionalRender>();
}

void QvCommandBufferAdditionalRender::Awake() { g_current = engine::Ref<QvCommandBufferAdditionalRender>(this); }

void QvCommandBufferAdditionalRender::OnDestroy() {
  if (g_current.Get() == this) g_current.Reset();
}

QvCommandBufferAdditionalRender::RecordPtr QvCommandBufferAdditionalRender::RequestOneAdditionalRenderInstance() {
  RecordPtr record;
  if (!pool_.empty()) {
    record = pool_.back();
    pool_.pop_back();
    *record = AdditionalRender();
  } else {
    record = std::make_shared<AdditionalRender>();
  }
  return record;
}

void QvCommandBufferAdditionalRender::AddSinglePersistenceAdditionalRender(const RecordPtr& record) {
  if (record && std::find(persistent_.begin(), persistent_.end(), record) == persistent_.end())
    persistent_.push_back(record);
}

void QvCommandBufferAdditionalRender::RemoveSinglePersistenceAdditionalRender(const RecordPtr& record) {
  auto it = std::find(persistent_.begin(), persistent_.end(), record);
  if (!record || it == persistent_.end()) {
    engine::Debug::LogWarning("RemoveSinglePersistenceAdditionalRender() failed, abort");
    return;
  }
  persistent_.erase(it);
  pool_.push_back(record);
}

CLIENT_REGISTER_COMPONENT(QvCommandBufferAdditionalRender);
