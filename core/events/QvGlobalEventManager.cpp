/*
 * Keeps the listeners in registration order and delivers each event to them on the caller's stack.
 * Callbacks may change the list, so delivery walks a copy and checks each entry against the live
 * list.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/events/QvGlobalEventManager.h"

#include "core/base/CLog.h"

std::vector<QvGlobalEventManager::IEventListener*> QvGlobalEventManager::allListeners() const {
  std::vector<IEventListener*> out;
  out.reserve(allListeners_.size());
  for (const Entry& e : allListeners_) out.push_back(e.listener);
  return out;
}

bool QvGlobalEventManager::IsRegistered(const IEventListener* listener) const {
  for (const Entry& e : allListeners_)
    if (e.listener == listener) return true;
  return false;
}

void QvGlobalEventManager::HandleNewEvent(const std::string& eventId, IEventBroadcaster* sender,
                                          const std::any& parameter) {
  // Adding or removing an entry in a callback would invalidate iterators into the live vector.
  const std::vector<Entry> snapshot = allListeners_;
  for (const Entry& e : snapshot) {
    // Compares the pointer without dereferencing it, so a listener removed earlier in this
    // delivery is not touched.
    if (!IsRegistered(e.listener)) continue;
    // An empty reference alone is ambiguous: the flag tells a destroyed engine object from a
    // listener that never was one.
    if (e.engineObject && !e.object) continue;
    e.listener->DoActionOnEvent(eventId, sender, parameter);
  }
}

void QvGlobalEventManager::AddNewListener(IEventListener* listener) {
  if (!listener) return;
  if (IsRegistered(listener)) {
    CLog::Info("listener already exist in listener list, abort");
    return;
  }
  Entry e;
  e.listener = listener;
  if (auto* object = dynamic_cast<engine::Object*>(listener)) {
    e.object = object;
    e.engineObject = true;
  }
  allListeners_.push_back(std::move(e));
}

void QvGlobalEventManager::RemoveListener(IEventListener* listener) {
  for (auto it = allListeners_.begin(); it != allListeners_.end(); ++it) {
    if (it->listener == listener) {
      allListeners_.erase(it);
      return;
    }
  }
  CLog::Error("remove listener not successful");
}

CLIENT_REGISTER_COMPONENT(QvGlobalEventManager);
