#pragma once
// Guilds by id for the guild pages, the profile and the arena's guild rankings, so that a guild
// seen a moment ago (two minutes by default) is not fetched again. Not saved on the device.
#include <cstdint>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "net/Guild.h"
#include "player/CPlayerInfo.h"

class CPlayerInfo::CGuildCache : public ExpirableDataCacheManagerBase<Guild, int64_t> {
 protected:
  // A guild cache cannot list every guild: logged, nothing fetched.
  engine::IEnumerator FetchAll() override;
  // Fetches the guilds with a loading box and caches each one received; a failure shows its
  // error and caches nothing.
  engine::IEnumerator Fetch(std::vector<int64_t> ids) override;
};
