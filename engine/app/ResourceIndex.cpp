#include "engine/app/ResourceIndex.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/app/Resources.h"

namespace engine {

std::vector<std::string> ResourceIndex::Names() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  const std::string& root = Resources::Root();
  if (root.empty()) return names;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".asset" || !it->is_regular_file(ec)) continue;
    std::string name = p.stem().string();
    // Only names the loader accepts are listed, so every listed name can be loaded by it.
    if (Resources::IsPlainName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
