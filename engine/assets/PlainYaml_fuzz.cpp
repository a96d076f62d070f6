// Any text the plain YAML reader takes, the YAML library takes too, to the same tree: the plain
// reader never accepts what the library refuses nor reads a text another way.
#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/DataNode.h"
#include "engine/assets/PlainYaml.h"

namespace {

engine::DataNode FromLibraryTree(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Scalar: return engine::DataNode::MakeScalar(node.Scalar());
    case YAML::NodeType::Sequence: {
      engine::DataNode list = engine::DataNode::MakeList();
      for (const auto& item : node) list.Add(FromLibraryTree(item));
      return list;
    }
    case YAML::NodeType::Map: {
      engine::DataNode map = engine::DataNode::MakeMap();
      for (const auto& kv : node) map.Set(kv.first.Scalar(), FromLibraryTree(kv.second));
      return map;
    }
    default: return engine::DataNode();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::DataNode plain;
  if (!engine::ReadPlainYaml(text, plain)) return 0;
  engine::DataNode library;
  try {
    library = FromLibraryTree(YAML::Load(text));
  } catch (const YAML::Exception&) {
    std::abort();
  }
  if (!engine::DataNode::SameTree(plain, library)) std::abort();
  return 0;
}
