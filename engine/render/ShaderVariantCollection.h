#pragma once
// A collection of shader variants that the game compiles ahead of their first use, so the first
// frame that needs one does not stall. There is no shader compiler off the device: a collection
// keeps what it names and whether it was warmed up. A bundle stores one as a text asset whose id
// ends in ".shadervariants", holding a record of its shaders and their variant keywords.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

namespace engine {

class Asset;

class ShaderVariantCollection {
 public:
  static constexpr std::string_view kSuffix = ".shadervariants";

  struct Variant {
    std::string shader;
    std::vector<std::string> keywords;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Variant, shader), CLIENT_FIELD(Variant, keywords)};
    }
  };
  struct Record {
    std::vector<Variant> variants;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Record, variants)}; }
  };

  // Whether an asset of a bundle is a collection (a text whose id ends in the suffix).
  static bool IsCollection(const Asset& asset);
  // The collection in the asset, or null with the reason.
  static std::shared_ptr<ShaderVariantCollection> FromAsset(const Asset& asset, std::string& error);

  const std::string& name() const { return name_; }
  int32_t variantCount() const { return static_cast<int32_t>(record_.variants.size()); }
  int32_t shaderCount() const;
  const std::vector<Variant>& variants() const { return record_.variants; }
  bool isWarmedUp() const { return warmedUp_; }
  void WarmUp() { warmedUp_ = true; }

 private:
  std::string name_;
  Record record_;
  bool warmedUp_ = false;
};

}  // namespace engine
