#include "assets/loading/CObjLoaderProxy.h"

#include "engine/base/ResetRegistry.h"

namespace {
std::vector<std::string> g_loaded;
}

engine::IEnumerator CObjLoaderProxy::LoadAtlasList(std::vector<std::string> atlasNames, bool) {
  // Atlases come inside bundles; with none held the names are recorded and the load ends.
  for (auto& name : atlasNames) g_loaded.push_back(name);
  co_return;
}

const std::vector<std::string>& CObjLoaderProxy::LoadedAtlases() { return g_loaded; }
void CObjLoaderProxy::ResetForTests() { g_loaded.clear(); }

namespace {
const engine::ResetRegistry::Registration kReset{"CObjLoaderProxy", &CObjLoaderProxy::ResetForTests};
}  // namespace
