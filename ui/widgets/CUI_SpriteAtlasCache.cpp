/*
 * Keeps one list of the caches that currently exist, joined in the constructor and left in the
 * destructor, so that a single static Clean can empty them all.
 */
#include "ui/widgets/CUI_SpriteAtlasCache.h"

#include <algorithm>
#include <vector>

namespace {
// A function-local static is built on first use, so it exists before the first cache joins it.
std::vector<CUI_SpriteAtlasCache*>& Live() {
  static std::vector<CUI_SpriteAtlasCache*> live;
  return live;
}
int32_t g_cleanCount = 0;
}  // namespace

CUI_SpriteAtlasCache::CUI_SpriteAtlasCache() { Live().push_back(this); }
CUI_SpriteAtlasCache::~CUI_SpriteAtlasCache() { std::erase(Live(), this); }

void CUI_SpriteAtlasCache::Clean() {
  ++g_cleanCount;
  for (auto* cache : Live()) cache->Sprites.clear();
}

int32_t CUI_SpriteAtlasCache::CleanCount() { return g_cleanCount; }
