/*
 * Places an accessory model under its part by an offset asset: the default placement combined with
 * the correction that Find picks for a unit and skin. Awake loads the asset unless one was set
 * before; applying records the ids, which later queries and the authoring saves fall back on. The
 * saves run the same sum backwards, storing the current local placement minus the default. They
 * write into the asset object itself, so other views holding the same object see the change.
 */
#include "graphics/accessories/AccessoryView.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(AccessoryView);

void TransformExtension::SetLocalTransformData(engine::Transform& transform, const TransformData& data) {
  transform.localPosition(data.Position);
  transform.localEulerAngles(data.Rotation);
  transform.localScale(data.Scale);
}

TransformData TransformExtension::AsLocalTransformData(const engine::Transform& transform) {
  return {transform.localPosition(), transform.localEulerAngles(), transform.localScale()};
}

// The first part named "offset" decides, as both failures return at once. An asset without such a
// part gives null with no log.
std::shared_ptr<AccessoryOffset> AccessoryOffset::FromDataAsset(const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "offset") continue;
    auto offset = std::make_shared<AccessoryOffset>();
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *offset, error)) {
      engine::Debug::LogError(data.name + ": unreadable accessory offset: " + error);
      return nullptr;
    }
    if (offset->UnitOffsets.size() > kMaxEntries) {
      engine::Debug::LogError(data.name + ": too many unit offsets");
      return nullptr;
    }
    offset->name = data.name;
    return offset;
  }
  return nullptr;
}

// Separate passes let an exact match late in the list win over a fallback that stands earlier.
// Given A/skin2, A/empty, A/skin1, the skin1 query takes the third entry and an unknown skin the
// second.
const AccessoryOffset::UnitOffset* AccessoryOffset::Find(const std::string& unitId, const std::string& skinId) const {
  for (const UnitOffset& o : UnitOffsets)
    if (o.UnitId == unitId && o.SkinId == skinId) return &o;
  for (const UnitOffset& o : UnitOffsets)
    if (o.UnitId == unitId && o.SkinId.empty()) return &o;
  // A skin without its own entry borrows the unit's entry of another skin.
  for (const UnitOffset& o : UnitOffsets)
    if (o.UnitId == unitId) return &o;
  return nullptr;
}

void AccessoryView::Awake() {
  // An offset handed in earlier is kept, and a view without an id stays without an asset.
  if (!_offset && !OffsetId.empty()) _offset = CAssetLoader::GetAsset<AccessoryOffset>(OffsetId.id);
}

// Needs _offset to be set; the callers check it first. Scales combine by multiplying, so a default
// of 2 with a correction of 0.5 gives 1.
TransformData AccessoryView::Placement(const std::string& unitId, const std::string& skinId) {
  _defaultTransform = _offset->DefaultOffset;
  const AccessoryOffset::UnitOffset* entry = _offset->Find(unitId, skinId);
  return entry ? _defaultTransform + entry->Offset : _defaultTransform;
}

void AccessoryView::ApplyOffsetTransform(const std::string& unitId, const std::optional<std::string>& skinId) {
  // The ids are recorded before the asset check, so a view that gets its asset later can still
  // answer for them.
  _unitId = unitId;
  _skinId = skinId;
  if (!_offset) return;
  TransformExtension::SetLocalTransformData(*transform(), Placement(unitId, skinId.value_or(std::string())));
}

std::optional<TransformData> AccessoryView::GetOffsetTransform(const std::optional<std::string>& unitId,
                                                                const std::optional<std::string>& skinId) {
  const std::optional<std::string> unit = unitId ? unitId : _unitId;
  // A missing skin takes the recorded one even when another unit is asked for; pass an empty
  // string to ask without a skin.
  const std::optional<std::string> skin = skinId ? skinId : _skinId;
  if (!unit || !_offset) return std::nullopt;
  return Placement(*unit, skin.value_or(std::string()));
}

void AccessoryView::ApplyDefaultTransform() {
  if (!_offset) return;
  _defaultTransform = _offset->DefaultOffset;
  TransformExtension::SetLocalTransformData(*transform(), _defaultTransform);
}

void AccessoryOffset::SortUnitOffset() {
  // Stability matters beyond tidiness: Find can fall back to a unit's first entry, so reordering
  // within a unit could change its placement.
  std::stable_sort(UnitOffsets.begin(), UnitOffsets.end(), [](const UnitOffset& a, const UnitOffset& b) { return a.UnitId < b.UnitId; });
}

void AccessoryView::SaveCurrentTransformToDefaultOffset() {
  if (!_offset) return;
  // Corrections are relative to the default, so the placements of units that have one shift along
  // with it.
  _offset->DefaultOffset = TransformExtension::AsLocalTransformData(*transform());
}

void AccessoryView::SaveCurrentTransformToUnitOffset() {
  if (!_offset || !_unitId) return;
  const TransformData correction = TransformExtension::AsLocalTransformData(*transform()) - _offset->DefaultOffset;
  // Takes the unit's first entry even if that belongs to a skin; a unit without an entry gets one
  // with an empty skin.
  for (auto& entry : _offset->UnitOffsets)
    if (entry.UnitId == *_unitId) {
      entry.Offset = correction;
      return;
    }
  _offset->UnitOffsets.push_back({*_unitId, std::string(), correction});
}

void AccessoryView::SaveCurrentTransformToUnitSkinOffset() {
  if (!_offset || !_unitId) return;
  const TransformData correction = TransformExtension::AsLocalTransformData(*transform()) - _offset->DefaultOffset;
  const std::string skin = _skinId.value_or(std::string());
  // Needs an exact skin match, unlike Find, so a fallback entry of another skin is left alone and
  // a new one is appended.
  for (auto& entry : _offset->UnitOffsets)
    if (entry.UnitId == *_unitId && entry.SkinId == skin) {
      entry.Offset = correction;
      return;
    }
  _offset->UnitOffsets.push_back({*_unitId, skin, correction});
}

const std::vector<engine::Ref<engine::Renderer>>& AccessoryView::Renderers() {
  // The optional tells "not collected yet" from "none found", so an empty result is kept too.
  // Renderers added after the first call do not appear.
  if (!_renderers) {
    _renderers.emplace();
    if (engine::GameObject* go = gameObject())
      for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(false)) _renderers->emplace_back(r);
  }
  return *_renderers;
}

AccessoryView* AccessoryView::Attach(engine::GameObject& accessory, const std::string& unitId,
                                     const std::optional<std::string>& skinId) {
  if (auto* view = accessory.GetComponent<AccessoryView>()) {
    view->ApplyOffsetTransform(unitId, skinId);
    return view;
  }
  // Neither the unit nor the skin is recorded on this path, and the model's own local placement is
  // reset to its part's origin.
  auto* view = accessory.AddComponent<AccessoryView>();
  engine::Transform* t = accessory.transform();
  t->localEulerAngles(engine::Vector3());
  t->localPosition(engine::Vector3());
  t->localScale(engine::Vector3::one());
  return view;
}
