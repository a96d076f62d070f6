// Arbitrary text as a save file's JSON, as the "_user", "_inventory", "_friendList" and "_mailbox"
// sections and as the get-user, stage and item replies: a record, a refusal or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_Mailbox.h"
#include "net/CGameServer_Stage.h"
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
  CGameServer::CMailbox::ModifiedSave mailbox;
  if (CGameServer::CMailbox::ReadSection(text, mailbox))
    for (const auto& mail : mailbox.mailbox) (void)mail.ToMailData();
  CGameServer::CStage::CAPI_Result::APIRespond result;
  CGameServer::CStage::CAPI_Result::ReadReply(text, result);
  CGameServer::CStage::CAPI_SkipStage2::APIRespond skip;
  CGameServer::CStage::CAPI_SkipStage2::ReadReply(text, skip);
  (void)CGameServer::CGeneralServerItem::ReadList(text, "itemAdded");
  quiet.Clear();
  return 0;
}
