#pragma once
// A reference to a button that a tutorial step may copy above the darkened screen: a press on the
// copy reaches the copy's reference, which reports it and, unless told otherwise, presses the real
// button through the real reference.
#include <cstdint>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "ui/tutorial/QvTutorialGORef.h"

class QvTutorialButtonRef : public QvTutorialGORef {
 public:
  engine::Event<> OnClonerClick;
  // On a copy's reference: the real button's reference.
  engine::Ref<QvTutorialButtonRef> originalButton;
  engine::Event<QvTutorialButtonRef*> rightAfterClone_ExtraActionsOnlyToClonedButton;
  bool shouldSimulateClick = true;
  int32_t cloneParentLevel = 0;
  bool circleIncludeNonRaycastGraphicAreaAlso = false;
  std::vector<engine::Ref<engine::GameObject>> deleteObjectsAfterClone;

  static constexpr auto Fields() {
    using R = QvTutorialButtonRef;
    return record::Concat(QvTutorialGORef::Fields(),
                          record::FieldList{CLIENT_FIELD(R, shouldSimulateClick), CLIENT_FIELD(R, cloneParentLevel),
                                            CLIENT_FIELD(R, circleIncludeNonRaycastGraphicAreaAlso),
                                            CLIENT_FIELD(R, deleteObjectsAfterClone)});
  }

  virtual void ForceClickableButtonComponentEnable() = 0;
  // On a copy's reference: makes a press on the copy's button call ActionToDoWhenClonerClicked.
  virtual void HookReceiveClonerClick() = 0;
  // On the real reference: presses the real button.
  virtual void TriggerClickToRealButton() = 0;

  void DoRightAfterClone_ExtraActionsOnlyToClonedButton();
  void LinkClonedButtonClickToOriginalButton(QvTutorialButtonRef* original);
  void ActionToDoWhenClonerClicked();
  // The object a copy starts at: this object walked cloneParentLevel parents up (as far as there are).
  engine::GameObject* CloneRootObject() const;
};
