/*
 * Keeps the component listed while it is enabled: OnEnable tries first, and Update retries each
 * frame until a collector exists and addedAlready is set.
 */
#include "ui/tutorial/QvTutorialGORef.h"

#include "ui/tutorial/QvTutorialRefCollector.h"

CLIENT_REGISTER_COMPONENT(QvTutorialGORef);

void QvTutorialGORef::Register() {
  if (QvTutorialRefCollector* collector = QvTutorialRefCollector::Instance()) {
    collector->AddToList(this);
    addedAlready = true;
  }
}

void QvTutorialGORef::OnEnable() { Register(); }

void QvTutorialGORef::Update() {
  if (!addedAlready) Register();
}

void QvTutorialGORef::OnDisable() {
  if (QvTutorialRefCollector* collector = QvTutorialRefCollector::Instance()) {
    collector->RemoveFromList(this);
    addedAlready = false;
  }
}
