#pragma once
// A material kept as a built-in asset ("<name>.material.yaml" in the built-in folder): its shader,
// its keywords and its colour and float inputs. Loading one gives a fresh material of the
// asset's name; the asset itself stays as read. A component field names one through MaterialRef.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

namespace engine {

class Material;
struct DataAsset;

class MaterialResource {
 public:
  // The part of the data asset that holds the record.
  static constexpr const char* kPart = "material";
  static constexpr size_t kMaxInputs = 256;

  struct ColorInput {
    std::string property;
    Color value;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ColorInput, property), CLIENT_FIELD(ColorInput, value)}; }
  };
  struct FloatInput {
    std::string property;
    float value = 0.0f;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(FloatInput, property), CLIENT_FIELD(FloatInput, value)}; }
  };

  std::string name;
  std::string shader;
  std::vector<std::string> keywords;
  std::vector<ColorInput> colors;
  std::vector<FloatInput> floats;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MaterialResource, shader), CLIENT_FIELD(MaterialResource, keywords),
                             CLIENT_FIELD(MaterialResource, colors), CLIENT_FIELD(MaterialResource, floats)};
  }

  // Null, with the reason logged, when the record does not read or holds too many inputs.
  static std::shared_ptr<MaterialResource> FromDataAsset(const DataAsset& asset);
  // A material made from the record.
  std::shared_ptr<Material> Make() const;
  // The built-in material of that name made afresh, or null (logged) when there is none.
  static std::shared_ptr<Material> Load(const std::string& name);
};

// A component field that names a built-in material: a template writes {name: <the asset's name>},
// and the material is made from that asset the first time it is asked for (none, with the miss
// logged once, when there is no such asset). Code may hand a made material in instead.
class MaterialRef {
 public:
  std::string name;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(MaterialRef, name)}; }

  MaterialRef() = default;
  MaterialRef(std::shared_ptr<Material> material);  // NOLINT: a made material stands for its name
  // The material named, or the one handed in; null for an empty name.
  const std::shared_ptr<Material>& Get() const;

 private:
  mutable std::shared_ptr<Material> material_;
  // The name the material was made for: a copy made before the template filled the name makes it again.
  mutable std::string madeFor_;
  mutable bool made_ = false;
};

}  // namespace engine
