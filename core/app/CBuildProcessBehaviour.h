#pragma once
// The base of components that take part in building the content (localisation components, atlas
// sprite assigners): three hooks, in this order, that do nothing unless a subclass overrides them.
#include "engine/object/MonoBehaviour.h"

class CBuildProcessBehaviour : public engine::MonoBehaviour {
 public:
  virtual void OnProcess() {}
  virtual void OnPreBuild() {}
  virtual void OnPostBuild() {}
};
