// Arbitrary text as a save file's JSON and as the "_user", "_inventory" and "_friendList" sections
// and get-user replies: a record, a refusal or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_User.h"
#include "player/CSaveManager.h"

namespace {

template <class T>
void ReadRecord(const std::string& text) {
  try {
    CSON::CSONPtr cson = CSON::FromJSON(std::string_view(text));
    if (!cson) return;
    T record;
    CSON::ToObject(*cson, record);
    (void)CSaveManager::ToJson(record);
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::LogCapture quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadRecord<CSaveManager::TeamFormation_SaveFile>(text);
  ReadRecord<CSaveManager::Inventory_SaveFile>(text);
  ReadRecord<CSaveManager::UnitInventory_SaveFile>(text);
  ReadRecord<CSaveManager::WeaponInventory_SaveFile>(text);
  ReadRecord<CSaveManager::Forge_SaveFile>(text);
  CGameServer::CInventory::ModifiedSave inventory;
  CGameServer::CInventory::ReadSection(text, inventory);
  CGameServer::CUser::ModifiedSave user;
  CGameServer::CUser::ReadSection(text, user);
  CGameServer::CFriendList::ModifiedSave friends;
  CGameServer::CFriendList::ReadSection(text, friends);
  CGameServer::CUser::CAPI_GetUser::APIRespond users;
  if (CGameServer::CUser::CAPI_GetUser::ReadReply(text, users))
    for (auto& user : users.users) (void)user.ToFriendUserdata();
  (void)CGameServer::CUser::ParseDateTimeText(text);
  quiet.Clear();
  return 0;
}
