/*
 * Serves artifact records, random artifact offers and preload lists, all derived from two tables
 * in the game constants. The lookups, the draw and the dependency getters call SetUp first, which
 * rereads the tables only when needed. A reread fills both maps and then runs GatherDependencies,
 * which walks the finished artifact map, so that order must hold. Everything lives in one static
 * instance, and callers get shared pointers or copies.
 */
#include "battle/modes/CB_DungeonArtifactManager.h"

#include <algorithm>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/ResetRegistry.h"
#include "data/CLocalizationManager.h"

namespace {
using Kind = CSON::Element::EElementType;

// The next use reads the tables afresh.
void ResetInstance() { CB_DungeonArtifactManager::Instance().UnSetUp(); }
// The reset only drops the `setuped` flag; the maps keep their content until the next SetUp clears
// and refills them.
const engine::ResetRegistry::Registration kReset_CB_DungeonArtifactManager{"CB_DungeonArtifactManager", &ResetInstance};

// An artifact without a localised name shows its id; class names and the descriptions have no such
// fallback and come back empty.
std::string TextOr(const std::vector<std::string>& path, const std::string& fallback) {
  std::string text = CLocalizationManager::GetString(path);
  return text.empty() ? fallback : text;
}

// Every object of the array, read into its record; ids seen before are logged and left out.
template <class T>
void ReadTable(const CSON& constants, const char* key, InsertionOrderedMap<std::shared_ptr<const T>>& map) {
  // Clearing first means that a missing key or a value that is not a list leaves an empty table,
  // not the previous one.
  map.Clear();
  CSON& object = const_cast<CSON&>(constants);
  if (!object.ContainsKey(key)) return;
  auto e = object.Item(std::string_view(key));
  if (!e || e->ElementType() != Kind::ARRAY) {
    CLog::Error(std::string("The game setting ") + key + " is not a list; no entry is read");
    return;
  }
  auto list = e->Array();
  const int32_t count = list ? list->Count() : 0;
  if (count > CB_DungeonArtifactManager::kMaxTableEntries)
    CLog::Error(std::string("The game setting ") + key + " has more than " +
                std::to_string(CB_DungeonArtifactManager::kMaxTableEntries) + " entries; the rest is left out");
  // The bound is on positions, not on accepted rows: in a list of 5000 entries, indexes 0 to 4095
  // are looked at, and skipped ones are not made up for by later ones.
  for (int32_t i = 0; i < std::min(count, CB_DungeonArtifactManager::kMaxTableEntries); ++i) {
    auto entry = list->Item(i);
    auto row = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
    if (!row) {
      CLog::Error(std::string("The game setting ") + key + "[" + std::to_string(i) + "] is not an object; it is left out");
      continue;
    }
    auto record = std::make_shared<T>();
    CSON::ToObject(*row, *record);
    if (map.Find(record->Id)) {
      CLog::Error(std::string("The game setting ") + key + " repeats the id " + record->Id + "; the first one is kept");
      continue;
    }
    // The key is copied out beforehand because the next call moves the record away; reading
    // `record->Id` among its arguments could meet a pointer already emptied.
    const std::string id = record->Id;
    map.Set(id, std::move(record));
  }
}
}  // namespace

std::string CB_DungeonArtifactManager::ArtifactData::GetName() const { return TextOr({"Artifact", Id, "Name"}, Id); }
std::string CB_DungeonArtifactManager::ArtifactData::GetDesc() const {
  return CLocalizationManager::GetString({"Artifact", Id, "Desc"});
}
std::string CB_DungeonArtifactManager::ArtifactClassData::GetName() const {
  return CLocalizationManager::GetString({"ArtifactClass", Id, "Name"});
}
std::string CB_DungeonArtifactManager::ArtifactClassData::GetDesc() const {
  return CLocalizationManager::GetString({"ArtifactClass", Id, "Desc"});
}

CB_DungeonArtifactManager& CB_DungeonArtifactManager::Instance() {
  static CB_DungeonArtifactManager instance;
  return instance;
}

// Compares the identity of the constants object, not its content, so values changed inside the
// same object go unnoticed until UnSetUp is called.
void CB_DungeonArtifactManager::SetUp() {
  auto settings = CGameSetting::Get();
  auto constants = settings ? settings->GameConstant : nullptr;
  // The settings load new constants each time they load: those are read anew.
  if (setuped && constants && readFrom_.lock() == constants) return;
  // Null constants do not pass the check above, so each call made without them comes here and
  // empties the tables again, until constants appear.
  SetUpFrom(constants);
}

void CB_DungeonArtifactManager::SetUpFrom(const std::shared_ptr<CSON>& constants) {
  // Held weakly, so the manager does not keep replaced constants alive. Once they are gone, lock()
  // gives null, which cannot equal the new object.
  readFrom_ = constants;
  if (constants) {
    ReadTable(*constants, "DungeonArtifactClass", artifactClassDataMap);
    ReadTable(*constants, "DungeonArtifact", artifactDataMap);
  } else {
    artifactClassDataMap.Clear();
    artifactDataMap.Clear();
  }
  GatherDependencies();
  setuped = true;
}

// Builds a temporary buff for each artifact just to ask what it needs. Artifacts whose buff row or
// data is missing are passed over silently, those with an unknown buff type with a log line.
void CB_DungeonArtifactManager::GatherDependencies() {
  _AssetIds.clear();
  std::unordered_set<CDatabaseRow> rows;
  for (const auto& [id, artifact] : artifactDataMap) {
    auto row = CDatabase::Buff().GetData(artifact->BuffId);
    // Works on a clone instead of the database row's own data.
    std::shared_ptr<CSON> data = row && row->m_buffData ? row->m_buffData->Clone() : nullptr;
    if (!data) continue;
    CBuffDescData desc = CActionReader::ReadBuffDescData(*data);
    auto buff = desc.type ? CB_Buff::Create(*desc.type) : nullptr;
    if (!buff) {
      CLog::Error("The artifact " + id + " names a buff of no known type: " + artifact->BuffId);
      continue;
    }
    // Both skips above come before the pool is asked, so each record taken here also reaches the
    // Release below.
    auto record = CB_BuffData::Pool().Get();
    record->m_casterID = -1;
    record->m_buffClassName = buff->GetBuffClassName();
    record->m_param = desc.param ? desc.param : CSON::New();
    record->m_buffInstanceID = -1;
    record->m_buff(buff);
    // Setup must run before the two queries, as it hands the buff its parameters. Its first
    // argument is null and the caster id is -1, so a buff type named by an artifact has to bear
    // being set up that way.
    buff->Setup(nullptr, record);
    buff->GetAssetIds(EDependencyMode::FULL, _AssetIds);
    // The set merges rows that several artifacts share.
    if (auto more = buff->GetSubDatabaseRowIds()) rows.insert(more->begin(), more->end());
    CB_BuffData::Pool().Release(record);
  }
  _SubDatabaseRowIds.assign(rows.begin(), rows.end());
  // Set iteration has no fixed order: the list is sorted so that preloads run alike everywhere.
  std::stable_sort(_SubDatabaseRowIds.begin(), _SubDatabaseRowIds.end(), [](const CDatabaseRow& a, const CDatabaseRow& b) {
    return std::tie(a.Database, a.RowId) < std::tie(b.Database, b.RowId);
  });
}

// An unknown id gives null. A pointer handed out earlier stays valid after the tables are reread,
// but still shows the old record.
CB_DungeonArtifactManager::ArtifactPtr CB_DungeonArtifactManager::GetArtifact(const std::string& id) {
  SetUp();
  const ArtifactPtr* found = artifactDataMap.Find(id);
  return found ? *found : nullptr;
}

std::shared_ptr<const CB_DungeonArtifactManager::ArtifactClassData> CB_DungeonArtifactManager::GetArtifactClass(
    const std::string& id) {
  SetUp();
  const auto* found = artifactClassDataMap.Find(id);
  return found ? *found : nullptr;
}

std::vector<CB_DungeonArtifactManager::ArtifactPtr> CB_DungeonArtifactManager::GetArtifactsFromClass(
    const std::string& className, int32_t number, const std::vector<std::string>& exclusions, CMath::Random& random,
    std::vector<ArtifactPtr> output) {
  SetUp();
  const auto excluded = [&](const std::string& id) {
    return std::find(exclusions.begin(), exclusions.end(), id) != exclusions.end();
  };
  std::vector<ArtifactPtr> pool;
  // The pool follows table order, so the same table, exclusions and generator state give the same
  // offer.
  for (const auto& [id, artifact] : artifactDataMap) {
    if (excluded(id)) continue;
    // "All" stands for every class but Filler and Unique; those two are drawn only when asked for
    // by name, or as a top-up in the case of Filler.
    if (className == CLASS_NAME_ALL ? artifact->Class != CLASS_NAME_FILLER && artifact->Class != CLASS_NAME_UNIQUE
                                    : artifact->Class == className)
      pool.push_back(artifact);
  }
  // A negative number counts as 0, which also keeps the cast from wrapping to a huge size.
  const size_t wanted = static_cast<size_t>(std::max(number, 0));
  // Erasing the drawn entry prevents repeats within a pool. From [A, B, C], index 1 gives B and
  // leaves [A, C]; index 1 again gives C. Each draw advances the caller's generator once, so extra
  // draws shift whatever it yields later.
  const auto drawOne = [&](std::vector<ArtifactPtr>& from) {
    const int32_t index = random.Next(static_cast<int32_t>(from.size()));
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(from.size()) - 1));
    output.push_back(from[at]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // With an empty output, a number of 3 and two matching artifacts, both are drawn here and one
  // filler follows below. If the table has too few fillers, the offer stays short.
  for (size_t i = 0; i < wanted && !pool.empty(); ++i) drawOne(pool);
  // A short offer is topped up with fillers, which obtained ones do not exclude.
  if (output.size() < wanted) {
    pool.clear();
    for (const auto& [id, artifact] : artifactDataMap)
      if (artifact->Class == CLASS_NAME_FILLER) pool.push_back(artifact);
    while (output.size() < wanted && !pool.empty()) drawOne(pool);
  }
  return output;
}

void CB_DungeonArtifactManager::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  (void)mode;
  // The mode makes no difference: the ids were gathered once under FULL, and they are added to
  // what the caller's set already holds.
  SetUp();
  ids.insert(_AssetIds.begin(), _AssetIds.end());
}

std::vector<CDatabaseRow> CB_DungeonArtifactManager::GetSubDatabaseRowIds() {
  SetUp();
  return _SubDatabaseRowIds;
}
