#pragma once
// The UI's event system: which object is selected (has the focus), and the pointer input of the
// UI. A pointer (a touch by its id >= 0, or a mouse button at a negative id) goes down, moves and
// goes up; the system raycasts the canvases at each step (front canvas first, then the front-most
// element in drawing order) and raises down, up, click, enter, exit, drag and scroll events on the
// handlers, in the order a toolkit does: down on the nearest down handler, click only when the
// pointer goes up over the object it went down on and no drag took it, drag only after the pointer
// has moved beyond the drag threshold. Tests drive it through these calls.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem : public MonoBehaviour {
 public:
  static constexpr int32_t kMouseLeft = -1;
  static constexpr int32_t kMouseRight = -2;
  static constexpr int32_t kMouseMiddle = -3;

  // The most recently enabled live event system, or null.
  static EventSystem* current();
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* selected) { selected_ = selected; }

  int32_t pixelDragThreshold() const { return dragThreshold_; }
  void pixelDragThreshold(int32_t pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // Every element under the screen position that takes pointer hits, front first, from the
  // canvases' last layout pass.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) const;
  static void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& results);

  // Synthetic input. Each call lays the canvases out first and raises its events at once.
  void PointerDown(int32_t pointerId, Vector2 screenPosition);
  void PointerMove(int32_t pointerId, Vector2 screenPosition);
  void PointerUp(int32_t pointerId, Vector2 screenPosition);
  // A mouse pointer that moves without a button (hover): enter and exit only.
  void Hover(Vector2 screenPosition);
  void Scroll(Vector2 screenPosition, Vector2 scrollDelta);
  // Down and up at the same place.
  void Click(Vector2 screenPosition, int32_t pointerId = 0);
  // A tap at the centre of the object's rectangle; false when the object has no rectangle.
  bool Tap(const GameObject* go, int32_t pointerId = 0);
  // Down at the start, moves in `steps` even steps, up at the end.
  void Drag(int32_t pointerId, Vector2 from, Vector2 to, int32_t steps = 4);
  // The submit (confirm) event on the selected object.
  void Submit();
  // The cancel (back out) event on the selected object.
  void Cancel();

  // Touches down now (mouse buttons do not count).
  int32_t touchCount() const;
  // The touch count of the current event system, 0 without one.
  static int32_t CurrentTouchCount();
  const PointerEventData* pointer(int32_t pointerId) const;

  static Vector2 CenterOf(const GameObject* go);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& Data(int32_t pointerId);
  GameObject* HitAt(Vector2 position, RaycastResult& hit) const;
  void EnterExit(PointerEventData& data, GameObject* newEnter);
  void ProcessMove(PointerEventData& data, Vector2 position);

  Ref<GameObject> selected_;
  int32_t dragThreshold_ = 10;
  std::map<int32_t, PointerEventData> pointers_;
  std::map<int32_t, bool> down_;
  PointerEventData hover_;
};

// A text input field of the UI: while it is selected, typing goes into its text.
class InputField : public Cloneable<InputField, Behaviour> {
 public:
  const std::string& text() const { return text_; }
  // Cut at the character limit (in UTF-8 bytes of whole characters); raises onValueChanged.
  void text(std::string value);
  int32_t characterLimit() const { return characterLimit_; }
  void characterLimit(int32_t limit) { characterLimit_ = limit < 0 ? 0 : limit; }
  bool interactable() const { return interactable_; }
  void interactable(bool value) { interactable_ = value; }
  // Ends editing: raises onEndEdit with the text.
  void EndEdit() { onEndEdit.Invoke(text_); }
  // Typing: each UTF-16 unit typed passes the validation (text so far, insert position in units,
  // the unit), which returns the unit to insert or 0 to drop it. Validations run in the order
  // they were added, each on the previous one's result.
  using ValidateInput = std::function<char16_t(const std::string& text, int32_t charIndex, char16_t addedChar)>;
  void AddValidateInput(ValidateInput validate) { validations_.push_back(std::move(validate)); }
  // Types the UTF-8 text at the end of the input, unit by unit through the validations; a
  // surrogate half left without its partner is dropped.
  void Type(std::string_view typed);

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

 private:
  std::string text_;
  std::vector<ValidateInput> validations_;
  int32_t characterLimit_ = 0;  // 0: no limit
  bool interactable_ = true;
};

}  // namespace engine
