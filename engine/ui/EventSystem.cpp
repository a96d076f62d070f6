/*
 * Turns synthetic pointer input into handler calls: an input call lays the canvases out, finds the
 * object under the position, updates hover through EnterExit and then raises press, drag and click
 * events. State between calls lives in one PointerEventData for each pointer id, with down_
 * telling whether that id is pressed, so an up without a down raises nothing. Typing into an
 * InputField is handled here too: text is split into UTF-16 units for the validations and joined
 * back into UTF-8.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskClipping.h"

namespace engine {
namespace {
Ref<EventSystem>& Current() {
  static Ref<EventSystem> current;
  return current;
}

PointerEventData::InputButton ButtonOf(int32_t id) {
  if (id == EventSystem::kMouseRight) return PointerEventData::InputButton::Right;
  if (id == EventSystem::kMouseMiddle) return PointerEventData::InputButton::Middle;
  return PointerEventData::InputButton::Left;
}

// The camera that shows the object's root canvas, when the canvas draws through one.
Camera* CameraOf(GameObject* go) {
  // The walk goes on to the top and keeps overwriting, so of nested canvases the outermost wins.
  Canvas* root = nullptr;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  if (!root || root->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera();
}

bool Contains(const Rect& r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

// A box collider on a canvas object takes pointer hits over its box in the canvas's units: `size`
// around `offset` from the object's pivot, both scaled as the object is.
bool ColliderContains(const UIElement& e, Vector2 p) {
  const BoxCollider2D* box = e.gameObject ? e.gameObject->GetComponent<BoxCollider2D>() : nullptr;
  if (!box || !box->isActiveAndEnabled()) return false;
  const Vector2 pivot = e.rectTransform ? e.rectTransform->pivot() : Vector2{};
  // The pivot's position is rebuilt from the laid-out rectangle. With a negative scale the object
  // is mirrored, so the pivot fraction is measured back from the far edge. With rect x 450, width
  // 100 and pivot 0.5, ox is 500.
  const float ox = e.scale.x >= 0.0f ? e.rect.x + pivot.x * e.rect.width : e.rect.xMax() - pivot.x * e.rect.width;
  const float oy = e.scale.y >= 0.0f ? e.rect.y + pivot.y * e.rect.height : e.rect.yMax() - pivot.y * e.rect.height;
  const float cx = ox + box->offset.x * e.scale.x, cy = oy + box->offset.y * e.scale.y;
  return std::abs(p.x - cx) <= std::abs(box->size.x * e.scale.x) * 0.5f &&
         std::abs(p.y - cy) <= std::abs(box->size.y * e.scale.y) * 0.5f;
}

// Finds the nearest ancestor the two share, counting the objects themselves: for a parent and its
// child it is the parent. Objects in separate hierarchies give null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* t = a->transform(); t; t = t->parent())
    for (Transform* u = b->transform(); u; u = u->parent())
      if (t == u) return t->gameObject();
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() { return Current().Get(); }
void EventSystem::OnEnable() { Current() = this; }
void EventSystem::OnDisable() {
  // An older system being disabled must not unseat a newer one that has taken its place.
  if (Current().Get() == this) Current() = nullptr;
}

// Reads the elements of the last layout, so callers that need fresh rectangles update the canvases
// first. Both loops run backwards, as later entries lie in front.
void EventSystem::Raycast(Vector2 screen, std::vector<RaycastResult>& results) {
  results.clear();
  auto canvases = Canvas::RootCanvases();
  int32_t index = 0;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    // A factor of zero or less would break the division, so it counts as 1. At 0.5, pixel 500 is
    // unit 1000.
    float s = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    Vector2 p{screen.x / s, screen.y / s};
    // A canvas in its camera's space is hit where its camera shows it, and not outside the
    // camera's viewport or when the camera shows nothing.
    if (IsCameraSpaceCanvas(*canvas)) {
      const Camera& camera = *canvas->worldCamera();
      const Rect viewport = ScreenViewportOf(camera);
      const std::optional<CameraSpaceMap> map = camera.isActiveAndEnabled() ? CameraSpaceMapOf(*canvas, viewport) : std::nullopt;
      if (!map || !Contains(viewport, screen)) continue;
      p = map->ToUnits(screen);
    }
    const auto& elements = canvas->elements();
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      if (!e->blocksRaycasts || !Contains(e->clip, p)) continue;
      const Graphic* g = e->graphic;
      const bool graphicHit = g && g->raycastTarget() && g->enabled() && !MaskClipping::IsCulled(g) && Contains(e->rect, p);
      // A box collider can take the hit even when the graphic does not, or when there is none.
      if (!graphicHit && !ColliderContains(*e, p)) continue;
      RaycastResult r;
      r.gameObject = e->gameObject;
      r.sortingOrder = canvas->sortingOrder();
      r.index = index++;
      r.screenPosition = screen;
      results.push_back(std::move(r));
    }
  }
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& results) const { Raycast(screen, results); }

// Gives the front-most live object and copies its result into hit. On a miss, hit is reset but
// keeps the position, so no object of an earlier raycast lingers in the pointer's data.
GameObject* EventSystem::HitAt(Vector2 position, RaycastResult& hit) const {
  thread_local std::vector<RaycastResult> results;
  Raycast(position, results);
  for (auto& r : results)
    if (r.gameObject) {
      hit = r;
      return r.gameObject.Get();
    }
  hit = RaycastResult{};
  hit.screenPosition = position;
  return nullptr;
}

PointerEventData& EventSystem::Data(int32_t id) {
  // A std::map keeps references to its entries valid while others are added, so a handler may
  // press another pointer while this data is in use.
  auto [it, fresh] = pointers_.try_emplace(id);
  if (fresh) {
    it->second.pointerId = id;
    it->second.button = ButtonOf(id);
  }
  return it->second;
}

const PointerEventData* EventSystem::pointer(int32_t id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

int32_t EventSystem::touchCount() const {
  int32_t n = 0;
  for (auto& [id, isDown] : down_)
    if (id >= 0 && isDown) ++n;
  return n;
}
int32_t EventSystem::CurrentTouchCount() {
  EventSystem* es = current();
  return es ? es->touchCount() : 0;
}

// Moves the hover from data.pointerEnter to newEnter. Exits run from the old object upwards and
// enters from the new one upwards, both stopping below the common ancestor, which stays hovered
// and hears nothing. Moving from an item to the list around it exits the item alone. A null
// newEnter exits everything.
void EventSystem::EnterExit(PointerEventData& data, GameObject* newEnter) {
  // Without an old object, perhaps because it was destroyed, there is no chain to climb, so the
  // hovered list says who must be told.
  if (!newEnter || !data.pointerEnter) {
    // Iterates a copy, as an exit handler may lead back here and change the list.
    auto hovered = data.hovered;
    for (auto& h : hovered)
      if (GameObject* go = h.Get()) ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.Get() == newEnter) return;
  GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter);
  if (GameObject* old = data.pointerEnter.Get()) {
    for (Transform* t = old->transform(); t; t = t->parent()) {
      if (common && t->gameObject() == common) break;
      GameObject* go = t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
      std::erase_if(data.hovered, [go](const Ref<GameObject>& r) { return r.Get() == go || !r; });
    }
  }
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t; t = t->parent()) {
    if (common && t->gameObject() == common) break;
    GameObject* go = t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(go, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(go);
  }
}

void EventSystem::ProcessMove(PointerEventData& data, Vector2 position) {
  data.delta = position - data.position;
  data.position = position;
  data.Reset();
  GameObject* hit = HitAt(position, data.pointerCurrentRaycast);
  EnterExit(data, hit);
  GameObject* drag = data.pointerDrag.Get();
  if (!drag) return;
  if (!data.dragging) {
    Vector2 moved = data.pressPosition - position;
    float threshold = static_cast<float>(dragThreshold_);
    // Squared distances avoid a square root. With the default of 10 pixels, a move of 5 gives 25
    // against 100 and no drag; a move of 20 gives 400 and begins one.
    if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
      data.dragging = true;
    }
  }
  if (data.dragging && (data.delta.x != 0.0f || data.delta.y != 0.0f)) {
    // When an object other than the pressed one takes the drag, such as a list around a button,
    // the press is given up: the pressed object gets its up now, and clearing pointerPress
    // prevents both a second up and a click later.
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
      ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
    }
    if (GameObject* d = data.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, data, &IDragHandler::OnDrag);
  }
}

void EventSystem::PointerDown(int32_t id, Vector2 position) {
  Canvas::ForceUpdateCanvases();
  // A second down without an up first finishes the old press, which so still gets its up.
  if (down_[id]) PointerUp(id, position);
  PointerEventData& data = Data(id);
  data.position = position;
  data.delta = {};
  data.Reset();
  down_[id] = true;
  GameObject* hit = HitAt(position, data.pointerCurrentRaycast);
  EnterExit(data, hit);
  data.eligibleForClick = true;
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pressEventCamera = CameraOf(hit);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data, &IPointerDownHandler::OnPointerDown);
  // An object that handles clicks but not downs still becomes the pressed one; otherwise it could
  // not be clicked.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  float now = Time::unscaledTime();
  if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3f)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  // Found separately from the pressed object, so a press on a button can still drag the list
  // around it.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  if (GameObject* d = data.pointerDrag.Get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::PointerMove(int32_t id, Vector2 position) {
  Canvas::ForceUpdateCanvases();
  if (!down_[id]) {
    if (id < 0) Hover(position);
    return;
  }
  ProcessMove(Data(id), position);
}

void EventSystem::PointerUp(int32_t id, Vector2 position) {
  Canvas::ForceUpdateCanvases();
  if (!down_[id]) return;
  PointerEventData& data = Data(id);
  // Moving to the release point first refreshes the object under the pointer and may raise drag
  // events. At an unchanged position the last raycast stands.
  if (position.x != data.position.x || position.y != data.position.y) ProcessMove(data, position);
  down_[id] = false;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  if (GameObject* press = data.pointerPress.Get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
  // The click needs the click handler at the release point to be the pressed object itself.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (GameObject* press = data.pointerPress.Get(); press && press == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
  if (GameObject* d = data.pointerDrag.Get(); d && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(d, data, &IEndDragHandler::OnEndDrag);
  // Cleared only now, so OnEndDrag still sees the drag's data.
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.dragging = false;
  data.pointerDrag = nullptr;
  // A lifted finger leaves what it was over; a mouse stays where it is.
  if (id >= 0) EnterExit(data, nullptr);
}

void EventSystem::Hover(Vector2 position) {
  Canvas::ForceUpdateCanvases();
  hover_.pointerId = kMouseLeft;
  hover_.delta = position - hover_.position;
  hover_.position = position;
  GameObject* hit = HitAt(position, hover_.pointerCurrentRaycast);
  EnterExit(hover_, hit);
}

void EventSystem::Scroll(Vector2 position, Vector2 scrollDelta) {
  Canvas::ForceUpdateCanvases();
  PointerEventData data;
  data.pointerId = kMouseLeft;
  data.position = position;
  data.scrollDelta = scrollDelta;
  GameObject* hit = HitAt(position, data.pointerCurrentRaycast);
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, data, &IScrollHandler::OnScroll);
}

void EventSystem::Click(Vector2 position, int32_t id) {
  PointerDown(id, position);
  PointerUp(id, position);
}

Vector2 EventSystem::CenterOf(const GameObject* go) {
  if (!go) return {};
  Rect r = CanvasLayout::ScreenRectOf(dynamic_cast<const RectTransform*>(go->transform()));
  return r.center();
}

// True means the tap was made, not that go received it: the event goes to whatever is in front at
// its centre.
bool EventSystem::Tap(const GameObject* go, int32_t id) {
  if (!go || !dynamic_cast<const RectTransform*>(go->transform())) return false;
  Click(CenterOf(go), id);
  return true;
}

void EventSystem::Drag(int32_t id, Vector2 from, Vector2 to, int32_t steps) {
  PointerDown(id, from);
  // At least one step, or the division below would be by zero. Three steps from 500 to 560 move to
  // 520, 540 and 560.
  if (steps < 1) steps = 1;
  for (int32_t i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    PointerMove(id, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  PointerUp(id, to);
}

void EventSystem::Submit() {
  BaseEventData data;
  data.selectedObject = selected_.Get();
  if (GameObject* go = selected_.Get()) ExecuteEvents::Execute<ISubmitHandler>(go, data, &ISubmitHandler::OnSubmit);
}

void EventSystem::Cancel() {
  BaseEventData data;
  data.selectedObject = selected_.Get();
  if (GameObject* go = selected_.Get()) ExecuteEvents::Execute<ICancelHandler>(go, data, &ICancelHandler::OnCancel);
}

namespace {

std::u16string Utf8ToUnits(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 two bytes, 1110 three, 11110 four. A
    // continuation byte in this place gives 0.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // a broken byte reads as the replacement character
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 becomes 0xF600 here, then the pair D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void InputField::Type(std::string_view typed) {
  if (!interactable_) return;
  // Works on a copy and sets the text once at the end, so onValueChanged is raised at most once
  // however much is typed.
  std::string value = text_;
  // Positions handed to validations count UTF-16 units, not bytes: an emoji of four bytes counts
  // 2.
  int32_t units = static_cast<int32_t>(Utf8ToUnits(value).size());
  char16_t pendingHigh = 0;
  for (char16_t unit : Utf8ToUnits(typed)) {
    for (const auto& validate : validations_) {
      if (unit == 0) break;
      if (validate) unit = validate(value, units, unit);
    }
    if (unit == 0) continue;
    if (unit >= 0xD800 && unit < 0xDC00) {
      // A high half waits for its low half; units stays put, so both halves are validated at the
      // same position.
      pendingHigh = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
      // D83D and DE00 join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (pendingHigh) AppendUtf8(value, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
      units += pendingHigh ? 2 : 0;
      pendingHigh = 0;
      continue;
    }
    pendingHigh = 0;
    AppendUtf8(value, unit);
    ++units;
  }
  text(std::move(value));
}

void InputField::text(std::string value) {
  if (characterLimit_ > 0) {
    // Count whole UTF-8 characters.
    int32_t chars = 0;
    size_t i = 0;
    for (; i < value.size(); ++i) {
      // Only bytes that begin a character are counted, and the loop stops at the first one over
      // the limit, so i is a character boundary: "abcde" with limit 3 is cut at 3.
      if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
        if (chars == characterLimit_) break;
        ++chars;
      }
    }
    value.resize(i);
  }
  // Compared after the cut, so typing into a full field raises nothing.
  if (value == text_) return;
  text_ = std::move(value);
  onValueChanged.Invoke(text_);
}

}  // namespace engine
