#pragma once
// The UI's event system: which object is selected (has the focus) now.
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

namespace engine {

class EventSystem : public MonoBehaviour {
 public:
  // The most recently enabled live event system, or null.
  static EventSystem* current();
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* selected) { selected_ = selected; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<GameObject> selected_;
};

// A text input field of the UI: while it is selected, typing goes into its text.
class InputField : public Cloneable<InputField, Behaviour> {
 public:
  const std::string& text() const { return text_; }
  void text(std::string value) { text_ = std::move(value); }

 private:
  std::string text_;
};

}  // namespace engine
