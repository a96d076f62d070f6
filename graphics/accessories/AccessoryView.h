#pragma once
// An accessory model worn on a unit's body part. Units differ in build and a skin changes it
// again, so an accessory carries an offset asset: a default placement under its part and
// corrections for a unit, or a unit in a skin. The view places the model by it and hands out the
// model's renderers for the unit's look.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "graphics/accessories/TransformData.h"

namespace engine {
struct DataAsset;
class GameObject;
}  // namespace engine

class AccessoryOffset {
 public:
  struct UnitOffset {
    std::string UnitId;
    // Empty: the unit whatever its skin.
    std::string SkinId;
    TransformData Offset;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(UnitOffset, UnitId), CLIENT_FIELD(UnitOffset, SkinId),
                        CLIENT_FIELD(UnitOffset, Offset)};
    }
  };
  std::string name;
  TransformData DefaultOffset;
  std::vector<UnitOffset> UnitOffsets;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AccessoryOffset, DefaultOffset), CLIENT_FIELD(AccessoryOffset, UnitOffsets)};
  }
  static constexpr size_t kMaxEntries = 4096;
  // The data asset's part "offset"; null (logged) when it does not read.
  static std::shared_ptr<AccessoryOffset> FromDataAsset(const engine::DataAsset& data);
  // The unit's entry: for the unit in that skin, else for the unit without a skin, else the
  // unit's first entry of any skin; null when the unit has none.
  const UnitOffset* Find(const std::string& unitId, const std::string& skinId) const;
  // Authoring: the entries ordered by unit id (ordinal; entries of one unit keep their order).
  void SortUnitOffset();
};

class AccessoryView : public engine::MonoBehaviour {
 public:
  // The offset asset the model's template names; loaded when the view wakes.
  engine::AssetRef<AccessoryOffset> OffsetId;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(AccessoryView, OffsetId).Key("AccessoryOffset")}; }

  const std::shared_ptr<AccessoryOffset>& offset() const { return _offset; }
  void offset(std::shared_ptr<AccessoryOffset> value) { _offset = std::move(value); }
  // Records the ids, then (with an offset asset) places the model at the default plus the unit's
  // correction.
  void ApplyOffsetTransform(const std::string& unitId, const std::optional<std::string>& skinId);
  // The placement ApplyOffsetTransform would set; missing ids take the recorded ones. None without
  // a unit id or an offset asset.
  std::optional<TransformData> GetOffsetTransform(const std::optional<std::string>& unitId,
                                                  const std::optional<std::string>& skinId);
  void ApplyDefaultTransform();
  // Authoring, when tuning the offset asset in the content tools (never in the game flows): the
  // model's current local placement becomes the default, or the correction of the recorded unit
  // (its first entry whatever the skin), or of the recorded unit in the recorded skin. Each does
  // nothing without an offset asset; the corrections also need a recorded unit.
  void SaveCurrentTransformToDefaultOffset();
  void SaveCurrentTransformToUnitOffset();
  void SaveCurrentTransformToUnitSkinOffset();
  // The renderers of the model and its children, collected on the first read.
  const std::vector<engine::Ref<engine::Renderer>>& Renderers();
  const std::optional<std::string>& unitId() const { return _unitId; }
  const std::optional<std::string>& skinId() const { return _skinId; }

  // What a unit's model does with an accessory just made under its part: a model with a view is
  // placed by its offset for the unit and skin; one without gets a bare view and sits at its part.
  static AccessoryView* Attach(engine::GameObject& accessory, const std::string& unitId,
                               const std::optional<std::string>& skinId);

 protected:
  void Awake() override;

 private:
  TransformData Placement(const std::string& unitId, const std::string& skinId);
  TransformData _defaultTransform;
  std::shared_ptr<AccessoryOffset> _offset;
  std::optional<std::string> _unitId;
  std::optional<std::string> _skinId;
  std::optional<std::vector<engine::Ref<engine::Renderer>>> _renderers;
};
