#pragma once
// A component that listens on the global event bus while it is enabled.
#include "core/events/QvGlobalEventManager.h"
#include "engine/object/MonoBehaviour.h"

class QvGlobalEventListener_ComponentBase : public engine::MonoBehaviour, public QvGlobalEventManager::IEventListener {
 public:
  void AddToGlobalListenerList();
  void RemoveFromGlobalListenerList();

 protected:
  void OnEnable() override { AddToGlobalListenerList(); }
  void OnDisable() override { RemoveFromGlobalListenerList(); }
};
