/*
 * Answers whether the photo page has a draw to offer, using data that its coroutines gather first.
 * PreSetUp parses the event's photos and requests their treasure boxes one by one; HasNotification
 * then reads only that parsed list, the boxes and the player's inventory. Until PreSetUp has run
 * the list is empty and the answer is no.
 */
#include "lobby/events/pages/EventPhotosNotificationSource.h"

#include "core/app/CGlobalManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

bool EventPhotosNotificationSource::HasNotification() {
  _currentPhotoIndex = EventPhotos::StartPhotoIndex(_photoEventInfo);
  // With an empty list no index is in range, so this return must come before the element access
  // below.
  if (_currentPhotoIndex >= static_cast<int32_t>(_photoEventInfo.Photos.size())) return false;
  const PhotoInfo& photo = _photoEventInfo.Photos[static_cast<size_t>(_currentPhotoIndex)];
  if (photo.IsCompeted()) return false;
  auto box = photo.GetTreasureBox();
  if (!box) return false;
  const auto price = box->GetAPriceItem();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!price || !player || !player->Inventory()) return false;
  // Holding exactly the price is enough: at a price of 5, five items give true and four give
  // false.
  return player->Inventory()->ItemCount(price->ItemId, CPlayerInfo::CInventory::EItemType::item,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR) >= price->Quantity;
}

engine::IEnumerator EventPhotosNotificationSource::PreSetUp(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  _photoEventInfo = PhotoEventInfo::Read(_eventPageEvent ? _eventPageEvent->param : nullptr);
  // The loop runs over a copy kept in the coroutine frame, so replacing _photoEventInfo during a
  // suspension cannot invalidate the iteration.
  const std::vector<PhotoInfo> photos = _photoEventInfo.Photos;
  for (const auto& photo : photos) {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) co_return;
    auto fetch = server->TreasureBox()->API_Fetch();
    fetch->Priority = 10;
    engine::IEnumerator run = fetch->Request(photo.TreasureBoxId);
    co_yield std::move(run);
  }
}

engine::IEnumerator EventPhotosNotificationSource::Setup(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  auto gmc = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(gmc);
  co_yield std::move(load);
  // Stored only once the load has resumed this coroutine, so the member never points to a
  // half-filled result.
  _gmc = std::move(gmc);
}
