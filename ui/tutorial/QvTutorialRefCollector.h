#pragma once
// The scene's list of tutorial references, in registration order; scripts look them up by id and class.
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "ui/tutorial/QvTutorialGORef.h"

class QvTutorialRefCollector : public engine::Cloneable<QvTutorialRefCollector, CSingleton<QvTutorialRefCollector>> {
 public:
  void AddToList(QvTutorialGORef* newGORef);
  void RemoveFromList(QvTutorialGORef* ref);
  std::vector<engine::Ref<QvTutorialGORef>>& AllRefList();

  // The earliest registered reference of that id that is a T, or null.
  template <class T>
  T* GetRef(const std::string& id) {
    for (const auto& ref : AllRefList())
      if (QvTutorialGORef* live = ref.Get(); live && live->ID == id)
        if (T* typed = dynamic_cast<T*>(live)) return typed;
    return nullptr;
  }

 protected:
  void OnDestroy() override;

 private:
  std::optional<std::vector<engine::Ref<QvTutorialGORef>>> allRefList_;
};
