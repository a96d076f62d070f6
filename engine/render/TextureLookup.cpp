#include "engine/render/TextureLookup.h"

#include <unordered_map>

#include "engine/base/ResetRegistry.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

std::unordered_map<std::string, std::weak_ptr<const Texture2D>>& Listed() {
  static std::unordered_map<std::string, std::weak_ptr<const Texture2D>> listed;
  return listed;
}

const ResetRegistry::Registration kReset_TextureLookup{"engine.TextureLookup", [] { Listed().clear(); }};

}  // namespace

void TextureLookup::Register(const std::shared_ptr<const Texture2D>& texture) {
  if (!texture || texture->name().empty()) return;
  auto& listed = Listed();
  // Entries of textures gone are dropped as new ones come, so the list holds only live ids.
  std::erase_if(listed, [](const auto& entry) { return entry.second.expired(); });
  listed[texture->name()] = texture;
}

std::shared_ptr<const Texture2D> TextureLookup::Find(const std::string& id) {
  if (id.empty()) return nullptr;
  auto it = Listed().find(id);
  return it == Listed().end() ? nullptr : it->second.lock();
}

}  // namespace engine
