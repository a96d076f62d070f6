#pragma once
// The name by which tutorial scripts find an object of a page: a text id on a component that is
// listed in the scene's reference collector while it is enabled. The ids are read only when a
// script looks one up, so a page may set the id right after attaching the reference.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/MonoBehaviour.h"

class QvTutorialGORef : public engine::Cloneable<QvTutorialGORef, engine::MonoBehaviour> {
 public:
  std::string ID;
  bool addedAlready = false;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvTutorialGORef, ID)}; }

 protected:
  void OnEnable() override;
  // Registers a reference enabled before the collector came into being.
  void Update() override;
  void OnDisable() override;

 private:
  void Register();
};
