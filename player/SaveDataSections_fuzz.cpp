// Arbitrary text as a save file's JSON, as the "_user", "_inventory", "_friendList", "_mailbox" and
// "_treasureBox" sections (the last also applied to a cache of boxes, the mailbox's also cut into
// the pieces its writer reads over frames) and as the get-user, stage and item replies: a record,
// a refusal or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_Mailbox.h"
#include "net/CGameServer_Stage.h"
#include "net/CGameServer_CTreasureBox.h"
#include "net/CGameServer_User.h"
#include "net/SectionListSpans.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "player/CPlayerInfo_CUserList.h"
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
    for (auto& user : users.users) (void)CPlayerInfo::CUserList::ToFriendUserdata(user);
  (void)CGameServer::CUser::ParseDateTimeText(text);
  CGameServer::CMailbox::ModifiedSave mailbox;
  const bool mailRead = CGameServer::CMailbox::ReadSection(text, mailbox);
  if (mailRead)
    for (const auto& mail : mailbox.mailbox) (void)mail.ToMailData();
  // The cut a large section is read in: its pieces lie inside the text, and a section the whole
  // reader takes leaves a remainder that is an object too.
  if (auto cut = SectionListSpans::Cut(text, {"mailbox", "mailboxRemove", "mailboxHistory", "mailboxHistoryRemove"})) {
    for (const auto& list : cut->lists)
      for (std::string_view entry : list.entries)
        if (entry.empty() || entry.data() < text.data() || entry.data() + entry.size() > text.data() + text.size())
          __builtin_trap();
    if (mailRead) {
      CSON::CSONPtr rest;
      try {
        rest = CSON::FromJSON(std::string_view(cut->remainder));
      } catch (const std::exception&) {
      }
      if (!rest) __builtin_trap();
    }
  }
  CGameServer::CStage::CAPI_Result::APIRespond result;
  CGameServer::CStage::CAPI_Result::ReadReply(text, result);
  CGameServer::CStage::CAPI_SkipStage2::APIRespond skip;
  CGameServer::CStage::CAPI_SkipStage2::ReadReply(text, skip);
  (void)CGameServer::CGeneralServerItem::ReadList(text, "itemAdded");
  CGameServer::CTreasureBox::ModifiedSave boxes;
  if (CGameServer::CTreasureBox::ReadSection(text, boxes)) {
    CPlayerInfo::CTreasureBox cache;
    // Twice: the second pass meets phases that have already read a definition and a state.
    cache.Apply(boxes);
    cache.Apply(boxes);
    for (const auto& [id, box] : cache.TreasureBoxCache) {
      (void)box->BoxPhase();
      for (const auto& phase : box->Box) {
        (void)phase->GetRewards();
        if (auto* card = dynamic_cast<CPlayerInfo::CTreasureBox::ITreasureBoxPhase_BingoType*>(phase.get()))
          for (int32_t y = -1; y <= card->GetVerticalCount(); ++y)
            for (int32_t x = -1; x <= card->GetHorizontalCount(); ++x) (void)card->GetItemFromXY(x, y);
      }
    }
  }
  quiet.Clear();
  return 0;
}
