#include "lobby/scene3d/CL_Tarnwick_Dialog.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "core/text/CStringOperation.h"
#include "data/CB_Database_UnitData.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CB_LocalizationData.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_Dialog);

namespace {

using Condition = CL_Tarnwick_Dialog::DialogCondition;
using KeyResult = CL_Tarnwick_Dialog::KeyResult;
using RawProjection = QvCameraWorldToScreenPointDynamicResolutionSolution;

// The condition of a part: its name (matched exactly) or its number, which may name no condition.
std::optional<int32_t> ConditionNumber(std::string_view text) {
  if (std::optional<Condition> named = enumnames::Parse<Condition>(text)) return static_cast<int32_t>(*named);
  int32_t number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return number;
}

// Whether the condition holds; none when its number names no condition.
std::optional<bool> Holds(int32_t condition, std::string_view unitId, const CL_Tarnwick_Teammate& teammate,
                          const std::string& targetUnitId) {
  switch (static_cast<Condition>(condition)) {
    case Condition::TALKTO:
      return teammate.canTalk && unitId == targetUnitId;
    case Condition::HAVE:
      return CPlayerInfo::CurrentUnitInventory().GetUnitByUnitId(unitId, true) != nullptr;
    case Condition::EXCEPT:
      return teammate.canTalk && unitId != targetUnitId;
  }
  return std::nullopt;
}

// How far a span [lo, hi] must move to lie inside [min, max]; one wider than that keeps its start inside.
float ShiftInto(float lo, float hi, float min, float max) {
  if (lo < min || hi - lo > max - min) return min - lo;
  if (hi > max) return max - hi;
  return 0.0f;
}

}  // namespace

void CL_Tarnwick_Dialog::KeepInsideSafeArea(engine::RectTransform* bubble, engine::Camera* layer) {
  if (!bubble || !layer) return;
  // The bubble's rectangle on the screen: on a layer in the scene, its corners through the same
  // projection that placed its point; on a canvas over the screen, where that canvas puts it.
  const engine::Rect own = bubble->rect();
  float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
  const engine::Canvas* canvas = bubble->gameObject()->GetComponentInParent<engine::Canvas>();
  if (canvas && canvas->renderMode() == engine::RenderMode::WorldSpace) {
    const engine::Vector3 a = RawProjection::WorldToScreenPointUsingRawProjectionMatrix(
        layer, bubble->TransformPoint(engine::Vector3(own.xMin(), own.yMin(), 0.0f)));
    const engine::Vector3 b = RawProjection::WorldToScreenPointUsingRawProjectionMatrix(
        layer, bubble->TransformPoint(engine::Vector3(own.xMax(), own.yMax(), 0.0f)));
    // A layer behind the camera shows nothing to keep in.
    if (a.z <= 0.0f || b.z <= 0.0f) return;
    xMin = a.x, xMax = b.x, yMin = a.y, yMax = b.y;
  } else {
    const engine::Rect onScreen = engine::CanvasLayout::ScreenRectOf(bubble);
    xMin = onScreen.xMin(), xMax = onScreen.xMax(), yMin = onScreen.yMin(), yMax = onScreen.yMax();
  }
  const engine::Vector3 scale = bubble->localScale();
  const float perUnitX = own.width > 0.0f && scale.x != 0.0f ? (xMax - xMin) / (own.width * scale.x) : 0.0f;
  const float perUnitY = own.height > 0.0f && scale.y != 0.0f ? (yMax - yMin) / (own.height * scale.y) : 0.0f;
  if (!(perUnitX > 0.0f) || !(perUnitY > 0.0f)) return;
  const engine::Rect safe = engine::Screen::safeArea();
  engine::Vector3 at = bubble->localPosition();
  at.x += ShiftInto(xMin, xMax, safe.xMin(), safe.xMax()) / perUnitX;
  at.y += ShiftInto(yMin, yMax, safe.yMin(), safe.yMax()) / perUnitY;
  bubble->localPosition(at);
}

KeyResult CL_Tarnwick_Dialog::CheckKey(std::string_view key, const CL_Tarnwick_Teammate& teammate,
                                       const std::string& targetUnitId) {
  const bool several = key.find('|') != std::string_view::npos;
  if (!several && key.find('-') == std::string_view::npos) return KeyResult::Holds;
  std::vector<std::string_view> parts;
  if (several) {
    size_t start = 0;
    while (start <= key.size()) {
      const size_t bar = std::min(key.find('|', start), key.size());
      if (bar > start) parts.push_back(key.substr(start, bar - start));
      start = bar + 1;
    }
  } else {
    parts.push_back(key);
  }
  for (std::string_view part : parts) {
    const size_t dash = part.rfind('-');
    if (dash == std::string_view::npos) return KeyResult::Abort;
    const std::optional<int32_t> number = ConditionNumber(part.substr(dash + 1));
    if (!number) return KeyResult::Abort;
    const std::optional<bool> holds = Holds(*number, part.substr(0, dash), teammate, targetUnitId);
    // A number that names no condition: one such condition ends the choice, among several it holds.
    if (!holds) {
      if (!several) return KeyResult::Abort;
      continue;
    }
    if (!*holds) return KeyResult::Fails;
  }
  return KeyResult::Holds;
}

void CL_Tarnwick_Dialog::ShowDialog(CL_Tarnwick_Teammate* teammate, const std::string& targetUnitId) {
  if (!teammate || !teammate->UnitData) return;
  const std::string unitId = teammate->UnitData->m_id;
  const CLocalizationPackageRecord* record =
      CLocalizationManager::GetLocalizationPackageRecord({"Unit", unitId, "TarnwickDialog"});
  if (!record || record->Subvalues.empty()) return;
  const auto& lines = record->Subvalues;
  const auto count = static_cast<int32_t>(lines.size());

  // The lines the first draw can reach: all but the speaker's last one when it speaks again.
  std::vector<int32_t> candidates;
  for (int32_t i = 0; i < count; ++i)
    if (count == 1 || unitId != lastTeammateId || i != lastDialog) candidates.push_back(i);
  int32_t index = 0;
  if (count > 1) {
    if (unitId == lastTeammateId) {
      index = engine::Random::Range(0, count - 1);
      if (index == lastDialog) index = count - 1;
    } else {
      index = engine::Random::Range(0, count);
    }
  }
  // Every failed line is struck off and the next draw is among the rest, so the choice ends after
  // one pass at most even when no line's conditions hold.
  std::optional<std::string> text;
  while (true) {
    const KeyResult result = CheckKey(lines[static_cast<size_t>(index)].Key, *teammate, targetUnitId);
    if (result == KeyResult::Abort) return;
    if (result == KeyResult::Holds) {
      text = lines[static_cast<size_t>(index)].Value.value_or(std::string());
      break;
    }
    std::erase(candidates, index);
    if (candidates.empty()) return;
    index = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  }
  if (!text || text->empty()) return;

  lastTeammateId = unitId;
  lastDialog = index;
  constexpr float kMax = std::numeric_limits<float>::max();
  lastScreenPos = engine::Vector3(kMax, kMax, kMax);
  timer = engine::Time::timeSinceLevelLoad();
  timerOut = static_cast<float>(CStringOperation::TextVisibleLength(*text)) * 0.1f + 2.0f;
  std::string name;
  if (teammate->UnitData->dbData) name = teammate->UnitData->dbData->m_name();
  if (CUI_Dialog* bubble = Dialog.Get()) {
    bubble->gameObject()->SetActive(true);
    bubble->Show(name, *text, timerOut - 0.5f);
  }
  _teammate = engine::Ref<CL_Tarnwick_Teammate>(teammate);
  mouthSeconds_ = timerOut - 0.5f;
}

void CL_Tarnwick_Dialog::Forget() {
  _teammate.Reset();
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->gameObject()->SetActive(false);
}

void CL_Tarnwick_Dialog::LateUpdate() {
  CL_Tarnwick_Teammate* teammate = _teammate.Get();
  if (!teammate) return;
  if (engine::Time::timeSinceLevelLoad() - timer > timerOut) {
    Forget();
    return;
  }
  CB_UnitViewRef* view = teammate->Unitview.Get();
  engine::Camera* teammateCamera = teammate->_camera.Get();
  // A speaker whose model or camera has gone has no head to follow.
  if (!view || !teammateCamera) {
    Forget();
    return;
  }
  engine::Transform* head = view->hierarchyHelper ? view->hierarchyHelper->getParts(CB_HierarchyHelper::Part::Head) : nullptr;
  const engine::Vector3 world = head ? head->position() : view->transform()->position();
  // Screen pixels as the player sees them: under load the lobby camera draws a smaller part of
  // its picture, and its own projection would put the head nearer the left edge than it shows.
  const engine::Vector3 screen = RawProjection::WorldToScreenPointUsingRawProjectionMatrix(teammateCamera, world);
  const engine::Vector3 moved = screen - lastScreenPos;
  if (engine::Vector3::Dot(moved, moved) < 1.0f) return;
  lastScreenPos = screen;
  engine::Camera* layer = _camera.Get();
  if (engine::Transform* point = Point.Get()) {
    // The point goes where the head shows, on the layer's plane: taken at the head's own depth, a
    // layer nearer the camera than the team would put it further from the middle than the head.
    if (layer) {
      engine::Vector3 onLayer = screen;
      if (engine::Transform* plane = point->parent())
        onLayer.z = RawProjection::WorldToScreenPointUsingRawProjectionMatrix(layer, plane->position()).z;
      point->position(RawProjection::ScreenToWorldPointUsingRawProjectionMatrix(layer, onLayer));
    }
    engine::Vector3 local = point->localPosition();
    local.z = 0.0f;
    point->localPosition(local);
  }
  const int32_t width = engine::Screen::width();
  if (CUI_Dialog* bubble = Dialog.Get()) {
    const bool left = screen.x < static_cast<float>(width / 2);
    bubble->SetPointerDirection(left ? CUI_Dialog::PointerDirection::LowerRight : CUI_Dialog::PointerDirection::LowerLeft);
    bubble->transform()->localPosition(left ? LeftDialogPos : RightDialogPos);
    if (layer) KeepInsideSafeArea(dynamic_cast<engine::RectTransform*>(bubble->transform()), layer);
  }
  if (screen.x <= 0.0f || screen.x >= static_cast<float>(width)) Forget();
}
