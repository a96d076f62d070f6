#pragma once
// The accessory sockets of the content's socket configuration ("_socket_config"): for a body part
// a unit model lacks, the bone it is made under and its place there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "core/cache/SimpleDataCacheBase.h"
#include "engine/base/RecordFields.h"
#include "graphics/accessories/TransformData.h"

namespace engine {
struct DataAsset;
}

struct SocketTransformData {
  std::string SocketName;
  // The body-part name or node path of the bone the socket hangs under.
  std::string ParentBone;
  ::TransformData TransformData;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SocketTransformData, SocketName), CLIENT_FIELD(SocketTransformData, ParentBone),
                      CLIENT_FIELD(SocketTransformData, TransformData)};
  }
};

class SocketConfig {
 public:
  static constexpr const char* kAssetId = "_socket_config";
  static constexpr size_t kMaxSockets = 4096;
  std::string name;
  std::vector<SocketTransformData> SocketTransforms;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(SocketConfig, SocketTransforms)}; }
  // The data asset's part "sockets"; null (logged) when it does not read.
  static std::shared_ptr<SocketConfig> FromDataAsset(const engine::DataAsset& data);
};

class SocketDataCache : public SimpleDataCacheBase {
 public:
  int32_t LoadCount() const { return loads_; }
  const std::shared_ptr<SocketConfig>& Config() const { return config_; }
  const std::unordered_map<std::string, SocketTransformData>& SocketDefinitions() const { return definitions_; }
  // The socket of that name (a part's socket is filed under the part's name).
  bool TryGetSocketData(const std::string& socketName, SocketTransformData& out) const;
  bool TryGetSocketData(CB_HierarchyHelper::Part part, SocketTransformData& out) const;
  // Refills the definitions from a configuration, a later socket of a name replacing an earlier one.
  void Take(std::shared_ptr<SocketConfig> config);
  // Lets unit models make their missing parts from the global manager's socket definitions.
  static void InstallSocketLookup();

 protected:
  engine::IEnumerator LoadData() override;

 private:
  std::shared_ptr<SocketConfig> config_;
  std::unordered_map<std::string, SocketTransformData> definitions_;
  int32_t loads_ = 0;
};
