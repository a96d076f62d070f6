/*
 * Reads mailbox sections, converts mails to the game's form and runs the fetch and collect
 * requests. OnSaveModified first tries to cut the section into its list entries and a small
 * remainder, then parses the mails one by one within a time budget per frame; if it cannot be cut,
 * ReadSection parses everything at once. Both ways use the same mail reader and fill a local
 * ModifiedSave, which goes to the installed merge only when every part was accepted. Refusals are
 * thrown as BadSection, then logged and turned into false.
 */
#include "net/CGameServer_Mailbox.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/SectionCson.h"
#include "net/SectionListSpans.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CMailbox;
using Json = nlohmann::json;
using section_cson::BadSection;
using section_cson::TextOf;
using EItemType = HeldItem::EItemType;
constexpr const char* kCategory = "CGameServer";

// A mail's members are taken in one walk over the object: a section holds a thousand of them.
Module::ModifiedSave::MailItem ReadItem(const CSON& o) {
  Module::ModifiedSave::MailItem item;
  for (const auto& e : o.Elements()) {
    // A null member counts as missing and leaves the field's default; it is skipped before the
    // typed readers could object to it.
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
      // The kind is checked first, so a wrong kind refuses the mail, while a list without a nested
      // object behind it is taken as empty.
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
  // A section need not carry all four lists; a missing one gives an empty vector.
  const CSON* list = section_cson::Array(o, key);
  if (!list) return out;
  out.reserve(list->Elements().size());
  // Built once outside the loop, since the text is the same for each entry and names the list at
  // fault.
  const std::string noMail = std::string(key) + " holds a mail that is no object";
  for (const auto& e : list->Elements()) out.push_back(ReadMail(section_cson::EntryObject(e, noMail)));
  return out;
}

CTime::LocalDateTime ReadTime(const std::string& text, CTime::LocalDateTime whenEmpty) {
  // The caller picks the fallback, which serves both an empty text and one that the parser
  // refuses. A time that cannot be parsed therefore never refuses the mail.
  if (text.empty()) return whenEmpty;
  try {
    return CTime::DateTimeParseFromJsTime(std::string_view(text));
  } catch (const std::exception&) {
    // Beyond the representable years: as far as the representable range goes.
    return whenEmpty;
  }
}

const std::vector<std::string_view> kListKeys = {"mailbox", "mailboxRemove", "mailboxHistory", "mailboxHistoryRemove"};

std::vector<Module::ModifiedSave::Mail>& ListOf(Module::ModifiedSave& ms, std::string_view key) {
  if (key == "mailbox") return ms.mailbox;
  if (key == "mailboxRemove") return ms.mailboxRemove;
  if (key == "mailboxHistory") return ms.mailboxHistory;
  // The last list is returned for any other key as well, so a new name in kListKeys needs its own
  // branch here or its mails would land among the removed history.
  return ms.mailboxHistoryRemove;
}

// The section's (or a piece's) JSON object, or none (logged) when the text is none.
CSON::CSONPtr ParseObject(std::string_view json) {
  // The reader can fail by throwing or by returning null; both end as null with one log line, so
  // callers test only the pointer.
  CSON::CSONPtr o;
  try {
    o = CSON::FromJSON(json);
  } catch (const std::exception&) {
    o = nullptr;
  }
  if (!o) CLog::Error("The _mailbox section is not a JSON object", kCategory);
  return o;
}

void LogMalformed(const BadSection& bad) { CLog::Error("The _mailbox section is malformed: " + bad.what, kCategory); }

bool ReadMembers(const CSON& o, Module::ModifiedSave& read) {
  try {
    // Fills the lists one after another, so after a refusal some may already be set. Callers pass
    // a local object and discard it on false.
    for (std::string_view key : kListKeys) ListOf(read, key) = Mails(o, std::string(key).c_str());
    read.clear = section_cson::Bool(o, "clear");
    read.notifyUpdate = section_cson::Bool(o, "notifyUpdate");
    return true;
  } catch (const BadSection& bad) {
    LogMalformed(bad);
    return false;
  }
}

// One entry of a list cut from the section: a mail object, or a refusal (logged).
bool ReadCutMail(std::string_view entry, std::string_view key, Module::ModifiedSave::Mail& out) {
  // Tested before parsing so that the log names the list. The entry has to start right at its
  // brace; leading space would be refused.
  if (entry.empty() || entry.front() != '{') {
    LogMalformed(BadSection{std::string(key) + " holds a mail that is no object"});
    return false;
  }
  CSON::CSONPtr o = ParseObject(entry);
  if (!o) return false;
  try {
    out = ReadMail(*o);
    return true;
  } catch (const BadSection& bad) {
    LogMalformed(bad);
    return false;
  }
}

Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CMailbox.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

Module::CMail Module::ModifiedSave::Mail::ToMailData() const {
  CMail mail;
  mail.Id = id;
  mail.Title = title;
  mail.Content = content;
  mail.Status = status;
  // A type text that names no EItemType value becomes EItemType::item, so the entry is kept.
  for (const auto& i : items)
    mail.Items.push_back({i.itemId, enumnames::Parse<EItemType>(i.type).value_or(EItemType::item), i.quantity});
  // A missing start becomes the earliest time and a missing end the latest, so a mail without
  // either is open on both sides.
  mail.TimeStart = ReadTime(timeStart, CTime::MinValue);
  mail.TimeEnd = ReadTime(timeEnd, kTimeMax);
  return mail;
}

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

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
  // Request gets its server from this member and ends at once without it, so it is set before the
  // object is handed out.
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
  // All ids travel in one form field as JSON text: ids a1 and b2 give ["a1","b2"], and no ids give
  // [].
  Form form{{"mailId", Json(mailIds).dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserMailbox/API_collect", std::move(form), false));
  // On failure Respond stays none, which differs from an engaged reply whose item list is empty.
  if (isError() || !mess) co_return;
  Respond = APIRespond{CGeneralServerItem::ReadList(*mess, "itemAdded")};
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // The whole text at once, with the data object's reader.
  CSON::CSONPtr o = ParseObject(json);
  if (!o) return false;
  // Reading goes into a local first, so out keeps its old content when the section is refused.
  ModifiedSave read;
  if (!ReadMembers(*o, read)) return false;
  out = std::move(read);
  return true;
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  using Clock = std::chrono::steady_clock;
  const auto budget = std::chrono::milliseconds(kFrameBudgetMs);
  ModifiedSave ms;
  // A large section is read a few mails at a time: parsing a thousand mails at once (and, the
  // first time, the data object's fresh memory) would take a frame's whole share. Nothing is
  // applied before every mail has been read, so a bad mail anywhere still changes nothing.
  std::optional<SectionListSpans> cut = SectionListSpans::Cut(section, kListKeys);
  if (!cut) {
    if (!ReadSection(section, ms)) co_return;
  } else {
    {
      CSON::CSONPtr rest = ParseObject(cut->remainder);
      // Has to run before the mails are filled in, because ReadMembers assigns all four lists. It
      // also brings in the two flags. The inner block lets go of the parsed remainder before the
      // first wait.
      if (!rest || !ReadMembers(*rest, ms)) co_return;
    }
    // A large section's mails start in a frame of their own: the first data objects of a
    // process may pay for their fresh memory here. A few mails are read at once.
    size_t entries = 0;
    // The threshold applies to the four lists together: many short lists can call for the extra
    // frame just as one long list does.
    for (const SectionListSpans::List& list : cut->lists) entries += list.entries.size();
    if (entries > kMailsReadAtOnce) co_yield nullptr;
    auto since = Clock::now();
    for (const SectionListSpans::List& list : cut->lists) {
      std::vector<ModifiedSave::Mail>& mails = ListOf(ms, list.key);
      // Sized up front so that each mail is read straight into its place and keeps the section's
      // order.
      mails.resize(list.entries.size());
      for (size_t i = 0; i < list.entries.size(); ++i) {
        // Checked between mails, so a single mail is never split and may run past the budget. The
        // clock restarts after the wait; otherwise the time spent waiting would count and force a
        // wait before each further mail.
        if (Clock::now() - since > budget) {
          co_yield nullptr;
          since = Clock::now();
        }
        // Ends the whole coroutine: ms goes with its frame, including the mails already read, and
        // the merge is not called.
        if (!ReadCutMail(list.entries[i], list.key, mails[i])) co_return;
      }
    }
  }
  co_yield SectionMergeBudget().Pause();
  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
