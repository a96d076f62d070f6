#include "net/CGameServer_Mailbox.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/SectionCson.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CMailbox;
using Json = nlohmann::json;
using section_cson::BadSection;
using section_cson::TextOf;
using EItemType = CPlayerInfo::CInventory::EItemType;
constexpr const char* kCategory = "CGameServer";

// A mail's members are taken in one walk over the object: a section holds a thousand of them.
Module::ModifiedSave::MailItem ReadItem(const CSON& o) {
  Module::ModifiedSave::MailItem item;
  for (const auto& e : o.Elements()) {
    if (section_cson::IsNull(e.get())) continue;
    const std::string& key = e->Key();
    if (key == "itemId")
      item.itemId = TextOf(*e, "itemId");
    else if (key == "type")
      item.type = TextOf(*e, "type");
    else if (key == "quantity")
      item.quantity = section_cson::IntOf(*e, "quantity is no integer");
  }
  return item;
}

Module::ModifiedSave::Mail ReadMail(const CSON& o) {
  Module::ModifiedSave::Mail mail;
  for (const auto& e : o.Elements()) {
    if (section_cson::IsNull(e.get())) continue;
    const std::string& key = e->Key();
    if (key == "id")
      mail.id = TextOf(*e, "id");
    else if (key == "title")
      mail.title = TextOf(*e, "title");
    else if (key == "content")
      mail.content = TextOf(*e, "content");
    else if (key == "timeStart")
      mail.timeStart = TextOf(*e, "timeStart");
    else if (key == "timeEnd")
      mail.timeEnd = TextOf(*e, "timeEnd");
    else if (key == "status")
      mail.status = TextOf(*e, "status");
    else if (key == "items") {
      if (e->ElementType() != section_cson::EType::ARRAY) throw BadSection{"items is no list"};
      if (!e->RawObject()) continue;
      mail.items.reserve(e->RawObject()->Elements().size());
      for (const auto& i : e->RawObject()->Elements())
        mail.items.push_back(ReadItem(section_cson::EntryObject(i, "a mail item is no object")));
    }
  }
  return mail;
}

std::vector<Module::ModifiedSave::Mail> Mails(const CSON& o, const char* key) {
  std::vector<Module::ModifiedSave::Mail> out;
  const CSON* list = section_cson::Array(o, key);
  if (!list) return out;
  out.reserve(list->Elements().size());
  const std::string noMail = std::string(key) + " holds a mail that is no object";
  for (const auto& e : list->Elements()) out.push_back(ReadMail(section_cson::EntryObject(e, noMail)));
  return out;
}

CTime::LocalDateTime ReadTime(const std::string& text, CTime::LocalDateTime whenEmpty) {
  if (text.empty()) return whenEmpty;
  try {
    return CTime::DateTimeParseFromJsTime(std::string_view(text));
  } catch (const std::exception&) {
    // Beyond the representable years: as far as the representable range goes.
    return whenEmpty;
  }
}

CPlayerInfo::CMailbox* TheMailbox() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->Mailbox().get() : nullptr;
}

}  // namespace

CPlayerInfo::CMailbox::CMail Module::ModifiedSave::Mail::ToMailData() const {
  CPlayerInfo::CMailbox::CMail mail;
  mail.Id = id;
  mail.Title = title;
  mail.Content = content;
  mail.Status = status;
  for (const auto& i : items)
    mail.Items.push_back({i.itemId, enumnames::Parse<EItemType>(i.type).value_or(EItemType::item), i.quantity});
  mail.TimeStart = ReadTime(timeStart, CTime::MinValue);
  mail.TimeEnd = ReadTime(timeEnd, CPlayerInfo::CMailbox::kTimeMax);
  return mail;
}

CGameServer::CMailbox* CGameServer::Mailbox() {
  if (!mailbox_) mailbox_ = std::make_unique<CMailbox>(this);
  return mailbox_.get();
}

Module::CMailbox(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

Module::~CMailbox() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() {
  auto r = std::make_shared<CAPI_Fetch>();
  r->GameServer = GameServer;
  return r;
}
std::shared_ptr<Module::CAPI_Collect> Module::API_Collect() {
  auto r = std::make_shared<CAPI_Collect>();
  r->GameServer = GameServer;
  return r;
}

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserMailbox/API_fetch", {}, false));
}

engine::IEnumerator Module::CAPI_Collect::Request(std::vector<std::string> mailIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"mailId", Json(mailIds).dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserMailbox/API_collect", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = APIRespond{CGeneralServerItem::ReadList(*mess, "itemAdded")};
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // The data object's reader: a section of a thousand mails must be read inside one frame.
  CSON::CSONPtr o;
  try {
    o = CSON::FromJSON(std::string_view(json));
  } catch (const std::exception&) {
    o = nullptr;
  }
  if (!o) {
    CLog::Error("The _mailbox section is not a JSON object", kCategory);
    return false;
  }
  try {
    ModifiedSave read;
    read.mailbox = Mails(*o, "mailbox");
    read.mailboxRemove = Mails(*o, "mailboxRemove");
    read.mailboxHistory = Mails(*o, "mailboxHistory");
    read.mailboxHistoryRemove = Mails(*o, "mailboxHistoryRemove");
    read.clear = section_cson::Bool(*o, "clear");
    read.notifyUpdate = section_cson::Bool(*o, "notifyUpdate");
    out = std::move(read);
    return true;
  } catch (const BadSection& bad) {
    CLog::Error("The _mailbox section is malformed: " + bad.what, kCategory);
    return false;
  }
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  if (!read) co_return;
  co_yield SectionMergeBudget().Pause();
  if (CPlayerInfo::CMailbox* box = TheMailbox()) {
    if (ms.clear) box->ClearAllCache();
  } else {
    co_return;
  }
  // Adds before removes, so a section that adds and removes one id leaves it removed.
  const std::vector<ModifiedSave::Mail>* lists[] = {&ms.mailbox, &ms.mailboxHistory, &ms.mailboxRemove,
                                                     &ms.mailboxHistoryRemove};
  auto reading = std::chrono::steady_clock::now();
  for (size_t l = 0; l < 4; ++l) {
    const std::vector<ModifiedSave::Mail>& list = *lists[l];
    for (size_t i = 0; i < list.size(); ++i) {
      if (i % 5 == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now - reading > std::chrono::milliseconds(kFrameBudgetMs)) {
          reading = now;
          co_yield nullptr;
        }
      }
      // The player model may have been replaced while the writer waited.
      CPlayerInfo::CMailbox* box = TheMailbox();
      if (!box) co_return;
      const ModifiedSave::Mail& m = list[i];
      if (l == 0)
        box->CacheMail(m.ToMailData());
      else if (l == 1)
        box->CacheMailHistory(m.ToMailData());
      else if (l == 2)
        box->RemoveCachedMail(m.id);
      else
        box->RemoveCachedMailHistory(m.id);
    }
  }
  CPlayerInfo::CMailbox* box = TheMailbox();
  if (!box) co_return;
  if (ms.notifyUpdate) CLog::Debug("New Mail!", kCategory);
  box->NotifyUpdate = ms.notifyUpdate;
}
