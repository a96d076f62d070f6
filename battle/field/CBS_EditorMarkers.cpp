/*
 * Lets a scene object act as an editing handle for one area of the battle field, writing to the
 * field's own area record instead of a copy. The accessors go through AreaInfo(), which finds the
 * area by its number on first use and keeps it, along with its box or circle view, until the
 * number is set again. With no area bound, or one of the other shape, reads give a default and
 * writes do nothing.
 */
#include "battle/field/CBS_EditorMarkers.h"

#include <cmath>

#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "engine/assets/ComponentRegistry.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

CLIENT_REGISTER_COMPONENT(CBS_AreaMarker);
CLIENT_REGISTER_COMPONENT(CBS_SceneFadeOutMarker);
CLIENT_REGISTER_COMPONENT(CBS_LightProbesGenerator);

// Dropping all three pointers makes the next access look the area up again. Were one kept, the
// shape accessors could go on editing the area of the old number.
void CBS_AreaMarker::AreaId(int32_t id) {
  _areaId = id;
  _areaInfo.reset();
  _areaInfo_OBB.reset();
  _areaInfo_Circle.reset();
}

// A failed lookup is not remembered: _areaInfo stays null, so the next call tries again, and a
// handle may be asked before the manager exists.
std::shared_ptr<CBS_FieldAreaData> CBS_AreaMarker::AreaInfo() {
  if (_areaInfo) return _areaInfo;
  CBS_Manager* scene = CBS_Manager::IsInstanceExist() ? CBS_Manager::Instance() : nullptr;
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  if (!marker) return nullptr;
  _areaInfo = marker->GetAreaByAreaId(_areaId);
  // At most one of the two casts succeeds, as the shapes are separate final classes. The shape
  // accessors rely on the other pointer being null.
  _areaInfo_OBB = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(_areaInfo);
  _areaInfo_Circle = std::dynamic_pointer_cast<CBS_FieldAreaData_Circle>(_areaInfo);
  return _areaInfo;
}

CBS_FieldAreaData::EAreaUsage CBS_AreaMarker::AreaUsage() {
  auto area = AreaInfo();
  // FIELD is also the answer when nothing is bound; AreaInfo() tells the two cases apart.
  return area ? area->AreaUsage : CBS_FieldAreaData::EAreaUsage::FIELD;
}
void CBS_AreaMarker::AreaUsage(CBS_FieldAreaData::EAreaUsage usage) {
  if (auto area = AreaInfo()) area->AreaUsage = usage;
}
std::string CBS_AreaMarker::ID() {
  auto area = AreaInfo();
  return area && area->Id ? *area->Id : std::string();
}
void CBS_AreaMarker::ID(const std::string& id) {
  // An empty string still leaves the area with a name, an empty one, and does not make it unnamed
  // again.
  if (auto area = AreaInfo()) area->Id = id;
}
float CBS_AreaMarker::PositionX() {
  auto area = AreaInfo();
  return area ? area->Position.x : 0.0f;
}
void CBS_AreaMarker::PositionX(float x) {
  if (auto area = AreaInfo()) area->Position.x = x;
}
float CBS_AreaMarker::PositionY() {
  auto area = AreaInfo();
  return area ? area->Position.y : 0.0f;
}
void CBS_AreaMarker::PositionY(float y) {
  if (auto area = AreaInfo()) area->Position.y = y;
}
float CBS_AreaMarker::Width() {
  // Called only to bind _areaInfo_OBB before it is tested; the returned area is not needed.
  AreaInfo();
  return _areaInfo_OBB ? _areaInfo_OBB->Size.x : 0.0f;
}
void CBS_AreaMarker::Width(float width) {
  AreaInfo();
  if (_areaInfo_OBB) _areaInfo_OBB->Size.x = width;
}
float CBS_AreaMarker::Height() {
  AreaInfo();
  return _areaInfo_OBB ? _areaInfo_OBB->Size.y : 0.0f;
}
void CBS_AreaMarker::Height(float height) {
  AreaInfo();
  if (_areaInfo_OBB) _areaInfo_OBB->Size.y = height;
}
float CBS_AreaMarker::Rotation() {
  AreaInfo();
  return _areaInfo_OBB ? _areaInfo_OBB->Rotation : 0.0f;
}
void CBS_AreaMarker::Rotation(float degrees) {
  AreaInfo();
  if (_areaInfo_OBB) _areaInfo_OBB->Rotation = degrees;
}
float CBS_AreaMarker::Radius() {
  AreaInfo();
  return _areaInfo_Circle ? _areaInfo_Circle->radius : 0.0f;
}
void CBS_AreaMarker::Radius(float radius) {
  AreaInfo();
  if (_areaInfo_Circle) _areaInfo_Circle->radius = radius;
}

void CBS_AreaMarker::SetNearestIntegerPos() {
  auto area = AreaInfo();
  if (!area) return;
  // nearbyint rounds halves to the even neighbour under the default rounding mode.
  area->Position.x = std::nearbyint(area->Position.x);
  area->Position.y = std::nearbyint(area->Position.y);
}

QvPerSceneSettingManager* CBS_SceneFadeOutMarker::PerSceneSettingManager() const {
  return _perSceneSettingManager.Get();
}

// The instance is asked for once, here. PerSceneSettingManager() only hands back what was kept.
void CBS_SceneFadeOutMarker::Awake() { _perSceneSettingManager = QvPerSceneSettingManager::Instance(); }
