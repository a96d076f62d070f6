#pragma once
// Records stored as text inside bundles (maps and lists the content tools write): read from YAML
// or JSON text through the member declaration, the same reading as template fields.
#include <string>
#include <string_view>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataNode.h"

namespace engine {

// Fills out from the text; false with a reason naming the field.
template <record::Record R>
bool ReadRecordText(std::string_view text, R& out, std::string& error) {
  DataNode doc;
  if (!DataNode::ParseYaml(text, doc, error)) return false;
  ComponentReadContext ctx;
  std::string inner;
  if (!componentfields::ReadRecord(doc, out, ctx, inner)) {
    error = inner.size() > 1 && inner[0] == '.' ? inner.substr(1) : inner;
    return false;
  }
  return true;
}

}  // namespace engine
