/*
 * Flattens the event pages of the game settings into one list of photos. The first call of
 * Photos() builds the list under a mutex and keeps it as a shared read-only snapshot. Later calls
 * return that snapshot until the reset registry drops it. The two lookups scan the list in page
 * order and return a copy of the first match.
 */
#include "server/game/PhotoEventDesign.h"

#include <mutex>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace server {
namespace {

struct PhotoDesignState {
  std::mutex mutex;
  // Null means not read yet. A read that finds no photos leaves an empty list, which is not read
  // again before a reset.
  std::shared_ptr<const std::vector<PhotoEventDesign::Photo>> photos;
};
PhotoDesignState& PhotoState() {
  static PhotoDesignState s;
  return s;
}
const engine::ResetRegistry::Registration kReset_PhotoDesign{"server.PhotoEventDesign", [] {
  // Callers that still hold the old list keep it alive through their own pointer; only the next
  // Photos() reads the settings again.
  std::lock_guard lock(PhotoState().mutex);
  PhotoState().photos.reset();
}};

bool IsObject(const CSON::ElementPtr& e) { return e && e->ElementType() == CSON::Element::EElementType::OBJECT; }

std::shared_ptr<const std::vector<PhotoEventDesign::Photo>> LoadPhotos() {
  auto photos = std::make_shared<std::vector<PhotoEventDesign::Photo>>();
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant || !settings->GameConstant->ContainsKey("Event")) return photos;
  auto event = settings->GameConstant->GetObject("Event");
  auto events = event ? event->GetArray("Events") : nullptr;
  for (int32_t i = 0; events && i < events->Count(); ++i) {
    auto page = events->Item(i);
    if (!IsObject(page) || !page->Object()->ContainsKey("Param")) continue;
    auto param = page->Object()->GetObject("Param");
    auto list = param ? param->GetArray("Photos") : nullptr;
    for (int32_t k = 0; list && k < list->Count(); ++k) {
      auto e = list->Item(k);
      if (!IsObject(e)) continue;
      CSON& row = *e->Object();
      PhotoEventDesign::Photo photo{page->Object()->GetString("Id", ""), row.GetString("Name", ""),
                                    row.GetString("TreasureBoxId", ""), row.GetString("CompletedMissionId", ""), {}};
      // Only entries with a "Clear" key count, so unlockClear can be shorter than "Unlock".
      if (auto unlock = row.GetArray("Unlock"))
        for (const auto& u : unlock->Elements())
          if (IsObject(u) && u->Object()->ContainsKey("Clear")) photo.unlockClear.push_back(u->Object()->GetString("Clear", ""));
      photos->push_back(std::move(photo));
    }
  }
  return photos;
}

}  // namespace

std::shared_ptr<const std::vector<PhotoEventDesign::Photo>> PhotoEventDesign::Photos() {
  std::lock_guard lock(PhotoState().mutex);
  // The load runs with the lock held, so callers arriving together wait for one read. LoadPhotos
  // must not call Photos(), as the mutex is not recursive.
  if (!PhotoState().photos) PhotoState().photos = LoadPhotos();
  return PhotoState().photos;
}

std::optional<PhotoEventDesign::Photo> PhotoEventDesign::PhotoOfBox(const std::string& boxId) {
  auto photos = Photos();
  // A photo without a box is stored with an empty id, so an empty boxId would match it; the check
  // prevents that.
  for (const auto& p : *photos)
    if (!boxId.empty() && p.treasureBoxId == boxId) return p;
  return std::nullopt;
}

std::optional<PhotoEventDesign::Photo> PhotoEventDesign::PhotoOfMission(const std::string& missionId) {
  auto photos = Photos();
  for (const auto& p : *photos)
    if (!missionId.empty() && p.completedMissionId == missionId) return p;
  return std::nullopt;
}

}  // namespace server
