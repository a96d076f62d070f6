/*
 * Carries box requests out to the server and box sections back in. The requests post a form, and a
 * draw also reads its prizes into Respond. For the way back the module registers itself in its
 * constructor; OnSaveModified then parses a section into a ModifiedSave and passes it to one merge
 * shared by all instances. The parsing helpers throw BadSection from any depth, and ReadSection
 * catches it, logs it and reports false.
 */
#include "net/CGameServer_CTreasureBox.h"

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionCson.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CTreasureBox;
constexpr const char* kCategory = "CGameServer";

// Keys matched exactly: a member of the wrong type fails the whole section. Texts must be texts
// and numbers must fit 32 bits here. The section is parsed once, into a data object: the phase
// and parameter objects the cache keeps are its parts, not copies.
using section_cson::BadSection;
using section_cson::Bool;
using section_cson::Int;
using section_cson::TextOnly;

// Null means that no such member was found. An object element with nothing behind it gives a fresh
// empty object instead, so the merge can tell the two apart.
CSON::CSONPtr ObjectMember(const CSON& o, const char* key) {
  const CSON::Element* v = section_cson::Member(o, key);
  if (!v) return nullptr;
  if (v->ElementType() != section_cson::EType::OBJECT) throw BadSection{std::string(key) + " is no object"};
  return v->RawObject() ? v->RawObject() : CSON::New();
}
// The phase objects of a "box" list; a definition's entry must name its kind.
std::vector<CSON::CSONPtr> Phases(const CSON& list, bool definitions) {
  std::vector<CSON::CSONPtr> out;
  out.reserve(list.Elements().size());
  for (const auto& e : list.Elements()) {
    const CSON& phase = section_cson::EntryObject(e, "box holds a phase that is no object");
    // Called for its check alone: the text is dropped, and a throw fails the section. Entries of a
    // player's own box skip this.
    if (definitions) TextOnly(phase, "type");
    out.push_back(e->RawObject());
  }
  return out;
}
// Stricter than CGeneralServerItem::ReadList, which falls back to defaults: a wrongly typed member
// throws here and takes the whole section with it, so no half-read price reaches the merge.
CGameServer::CGeneralServerItem ServerItem(const CSON::ElementPtr& e) {
  const CSON& o = section_cson::EntryObject(e, "price holds an entry that is no object");
  CGameServer::CGeneralServerItem item;
  item.invId = TextOnly(o, "invId");
  item.itemId = TextOnly(o, "itemId");
  item.quantity = Int(o, "quantity");
  item.quality = Int(o, "quality");
  item.type = TextOnly(o, "type");
  item.toBreakLevel = Int(o, "toBreakLevel");
  item.fromBreakLevel = Int(o, "fromBreakLevel");
  item.isNew = Bool(o, "isNew");
  return item;
}

// A function-local static is built on the first call, so code that runs during static
// initialization can use it whatever the order of the source files.
Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
// Once this reset has run, sections are still read but go nowhere until SetMerge is called again.
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CTreasureBox.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

// The first call also runs the constructor, and with it the registration for save data; later
// calls return the same object, which the server owns.
CGameServer::CTreasureBox* CGameServer::TreasureBox() {
  if (!treasureBox_) treasureBox_ = std::make_shared<CTreasureBox>(this);
  return treasureBox_.get();
}

Module::CTreasureBox(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

// The server was given a plain pointer to this module, so it must be withdrawn before the object
// goes. Get() gives null when there is no server left to tell.
Module::~CTreasureBox() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_Submit> Module::API_Submit() { return MakeServerRequest<CAPI_Submit>(GameServer); }
std::shared_ptr<Module::CAPI_ResetBox> Module::API_ResetBox() { return MakeServerRequest<CAPI_ResetBox>(GameServer); }

engine::IEnumerator Module::CAPI_Fetch::Request(std::string boxId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"boxId", boxId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserTreasureBox/API_fetch", std::move(form), false));
}

engine::IEnumerator Module::CAPI_Submit::Request(std::string boxId, int32_t count, CSON::CSONPtr param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"boxId", boxId}, {"count", std::to_string(count)}};
  // Without a param the field is left out altogether, not sent empty. A cell goes as one JSON
  // text, such as {"x":1,"y":2}.
  if (param) form.emplace("param", CSON::ToJsonString(*param));
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserTreasureBox/API_submit", std::move(form), false));
  if (isError() || !mess) co_return;
  // The list is read leniently, so a set Respond can hold no items even though the request
  // succeeded.
  Respond = APIRespond{CGeneralServerItem::ReadList(*mess, "itemGets")};
}

engine::IEnumerator Module::CAPI_ResetBox::Request(std::string boxId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"boxId", boxId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserTreasureBox/API_resetBox", std::move(form), false));
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  CSON::CSONPtr o;
  // Filled just when parsing throws; the null test below decides whether the section is usable.
  std::string unreadable;
  try {
    o = CSON::FromJSON(std::string_view(json));
  } catch (const std::exception& e) {
    // Not one JSON object, or nested too deep for the data object.
    unreadable = e.what();
  }
  if (!o) {
    CLog::Error("The _treasureBox section is not a readable JSON object: " + unreadable, kCategory);
    return false;
  }
  try {
    // Everything is read into a local first. If the third box is malformed after two good ones,
    // out keeps what it held before the call.
    ModifiedSave read;
    if (const CSON* list = section_cson::Array(*o, "treasures")) {
      read.treasures.reserve(list->Elements().size());
      for (const auto& e : list->Elements()) {
        const CSON& t = section_cson::EntryObject(e, "treasures holds an entry that is no object");
        // The phases and prices start empty and are filled below, since either list may be absent;
        // param is null when the entry has none.
        Treasure treasure{TextOnly(t, "boxId"), TextOnly(t, "boxType"), {}, {}, ObjectMember(t, "param")};
        if (const CSON* phases = section_cson::Array(t, "box")) treasure.box = Phases(*phases, true);
        if (const CSON* price = section_cson::Array(t, "price"))
          for (const auto& p : price->Elements()) treasure.price.push_back(ServerItem(p));
        read.treasures.push_back(std::move(treasure));
      }
    }
    if (const CSON* list = section_cson::Array(*o, "boxes")) {
      read.boxes.reserve(list->Elements().size());
      for (const auto& e : list->Elements()) {
        const CSON& b = section_cson::EntryObject(e, "boxes holds an entry that is no object");
        // The fallback of -1 tells the merge to keep the current phase. The phase list starts as
        // nullopt so that a section without "box" stays distinct from one with an empty list,
        // which sets an empty vector.
        Box box{TextOnly(b, "boxId"), Int(b, "boxPhase", -1), std::nullopt, ObjectMember(b, "param")};
        if (const CSON* phases = section_cson::Array(b, "box")) box.box = Phases(*phases, false);
        read.boxes.push_back(std::move(box));
      }
    }
    read.clear = Bool(*o, "clear");
    // Replaces the whole of out, so nothing from an earlier read is left in it.
    out = std::move(read);
    return true;
  } catch (const BadSection& bad) {
    CLog::Error("The _treasureBox section is malformed: " + bad.what, kCategory);
    return false;
  }
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  if (!read) co_return;
  co_yield SectionMergeBudget().Pause();
  // The merge is looked up after the pause, because it may be set or cleared while this coroutine
  // waits. It runs to its end in this one call and sees ms by reference; ms dies with the
  // coroutine, so the merge must copy whatever it wants to keep.
  if (const Merge& merge = TheMerge()) merge(ms);
}
