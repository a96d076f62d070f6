#pragma once
// Makes a speech bubble from its template under a given parent, on the layer of this object, so
// that a 3D view's camera that renders this layer draws the bubble too.
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "ui/widgets/CUI_Dialog.h"

class CUI_DialogRenderer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> dialogParent;
  engine::Ref<CUI_Dialog> dialogPrefabRootScriptRef;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CUI_DialogRenderer, dialogParent),
                      CLIENT_FIELD(CUI_DialogRenderer, dialogPrefabRootScriptRef)};
  }

  // The bubble made by Init; none before it (or once it is destroyed).
  CUI_Dialog* DialogPrefabRootScript() const { return dialogPrefabRootScript_.Get(); }

  void Init();
  // Hides the bubble, when there is one.
  void Stop();

 private:
  engine::Ref<CUI_Dialog> dialogPrefabRootScript_;
};
