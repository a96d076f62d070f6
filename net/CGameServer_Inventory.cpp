/*
 * Turns the text of an inventory section into a ModifiedSave and passes it to the installed merge.
 * OnSaveModified drives this: ReadSection parses once, reads the plain lists and then appends the
 * table forms to them, and after some pauses the merge gets the result by move. The merge is held
 * in one process-wide slot shared by all instances, filled by SetMerge and emptied by the reset
 * registry. Construction and destruction tie the module to its server's list of section writers.
 */
#include "net/CGameServer_Inventory.h"

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionCsonLenient.h"

namespace {

using Module = CGameServer::CInventory;
constexpr const char* kCategory = "CGameServer";

// The section is parsed once, into a data object, and read over it leniently: a member of the
// wrong kind reads as its default, an entry of a list that is no object reads as an empty entry.
using section_lenient::Bool;
using section_lenient::EType;
using section_lenient::Find;
using section_lenient::IsKind;
using section_lenient::IsNull;
using section_lenient::NestedOf;
using section_lenient::Number;
using section_lenient::NumberOf;
using section_lenient::TextOf;

// An entry's members are taken in one walk over it; a later repeat of a key wins.
Module::Item ReadItem(const CSON::Element* entry) {
  Module::Item item;
  // No object here gives back the default item, with empty ids, quantity 0 and no timeEnd.
  const CSON* o = NestedOf(entry, EType::OBJECT);
  if (!o) return item;
  for (const auto& e : o->Elements()) {
    if (!e) continue;
    const std::string& key = e->Key();
    if (key == "invId") {
      item.invId = TextOf(e.get());
    } else if (key == "itemId") {
      item.itemId = TextOf(e.get());
    } else if (key == "quantity") {
      item.quantity = static_cast<int32_t>(NumberOf(e.get()).value_or(0));
    } else if (key == "timeEnd") {
      // Assigned only when a number can be read, so an item without an end stays none and is not
      // mistaken for one that ends at 0.
      if (auto v = NumberOf(e.get())) item.timeEnd = *v;
    }
  }
  return item;
}

std::vector<Module::Item> ReadItems(const CSON& o, const char* key) {
  std::vector<Module::Item> items;
  const CSON* list = NestedOf(Find(o, key), EType::ARRAY);
  if (!list) return items;
  items.reserve(list->Elements().size());
  // An entry that is no object still adds an item, so the result has as many items as the list, in
  // the same order.
  for (const auto& e : list->Elements()) items.push_back(ReadItem(e.get()));
  return items;
}

std::optional<Module::Inventory> ReadInventory(const CSON& o, const char* key) {
  const CSON::Element* e = Find(o, key);
  // Three outcomes matter to the merge: a missing or null member gives none, a member of another
  // kind gives an inventory with four empty lists, and an object gives its lists.
  if (IsNull(e)) return std::nullopt;
  Module::Inventory inv;
  const CSON* box = NestedOf(e, EType::OBJECT);
  if (!box) return inv;
  inv.unit = ReadItems(*box, "unit");
  inv.weapon = ReadItems(*box, "weapon");
  inv.item = ReadItems(*box, "item");
  inv.flag = ReadItems(*box, "flag");
  return inv;
}

std::optional<std::vector<Module::ItemLifeTime>> ReadLifeTimes(const CSON& o, const char* key) {
  const CSON::Element* member = Find(o, key);
  if (IsNull(member)) return std::nullopt;
  std::vector<Module::ItemLifeTime> out;
  const CSON* list = NestedOf(member, EType::ARRAY);
  if (!list) return out;
  out.reserve(list->Elements().size());
  for (const auto& e : list->Elements()) {
    const CSON* entry = NestedOf(e.get(), EType::OBJECT);
    // Unlike ReadItems, this drops an entry that is no object, so the result may be shorter than
    // the list.
    if (!entry) continue;
    out.push_back({TextOf(Find(*entry, "invId")), Number<int64_t>(*entry, "timeEnd", 0)});
  }
  return out;
}

std::optional<std::map<std::string, int32_t>> ReadChannels(const CSON& o, const char* key) {
  const CSON::Element* member = Find(o, key);
  // Stricter than ReadInventory: a member of the wrong kind gives none here, not an empty map.
  // Inside the map, a channel whose value cannot be read as a number is left out, and a repeated
  // channel keeps its last readable value.
  if (!IsKind(member, EType::OBJECT)) return std::nullopt;
  std::map<std::string, int32_t> out;
  if (const CSON* channels = NestedOf(member, EType::OBJECT))
    for (const auto& e : channels->Elements())
      if (auto v = NumberOf(e.get())) out[e->Key()] = static_cast<int32_t>(*v);
  return out;
}

// The rows of one table of a "...Tbl" member: a header row of names, then rows of values.
std::vector<Module::Item> TableItems(CSON& rows, const char* key) {
  std::vector<Module::Item> items;
  CSON::CSONPtr array = rows.GetArray(key);
  items.reserve(array->Elements().size());
  for (const auto& element : array->Elements()) {
    if (!element || element->ElementType() != EType::OBJECT) continue;
    CSON::CSONPtr row = element->Object();
    Module::Item item;
    item.invId = row->GetString("invId", "");
    item.itemId = row->GetString("itemId", "");
    item.quantity = row->GetInt("quantity", 0);
    // Only an integer or a text is converted; with another kind, or no such column, timeEnd stays
    // none.
    if (row->ContainsKey("timeEnd")) {
      auto e = row->Item("timeEnd");
      if (e->ElementType() == EType::INTEGER || e->ElementType() == EType::STRING) item.timeEnd = e->Long();
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Adds table rows behind the plain entries already in target, so it has to run after ReadInventory
// has filled that target; the other way round, the assignment would discard the rows.
void AppendTables(const CSON& o, const char* key, std::optional<Module::Inventory>& target) {
  const CSON::Element* member = Find(o, key);
  if (!IsKind(member, EType::OBJECT)) return;
  // Must come before the loop, whose pairs take addresses inside the inventory. It also means that
  // an object without any rows still turns none into an empty inventory.
  if (!target) target.emplace();
  const CSON* tables = NestedOf(member, EType::OBJECT);
  if (!tables) return;
  for (auto& [list, name] : {std::pair{&target->flag, "flag"}, std::pair{&target->unit, "unit"},
                             std::pair{&target->weapon, "weapon"}, std::pair{&target->item, "item"}}) {
    const int32_t i = tables->IndexOfKey(name);
    if (i < 0) continue;
    CSON* table = NestedOf(tables->Elements()[static_cast<size_t>(i)].get(), EType::ARRAY);
    // The first row holds the names, so a count of 1 means no data. For
    // [["invId","itemId"],["7","a"]] the count is 2 and one item is added, with invId "7", itemId
    // "a" and quantity 0.
    if (!table || table->Count() <= 1) continue;
    auto rows = CSON::New();
    // The converted rows are stored under the list's name because TableItems looks them up by key.
    rows->SetArray(name, CSON::CSONTableToCSON(*table));
    auto extra = TableItems(*rows, name);
    list->insert(list->end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
  }
}

// A function-local static is built on first use, so the slot exists whichever static initializer
// asks for it first.
Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CInventory.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

CGameServer::CInventory::CInventory(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

CGameServer::CInventory::~CInventory() {
  // The server is looked up again because it may be gone by now. If it is still there, it must
  // drop its pointer to this module before the module dies.
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

void CGameServer::CInventory::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

std::shared_ptr<CGameServer::CInventory::CAPI_Fetch> CGameServer::CInventory::API_Fetch() {
  return MakeServerRequest<CAPI_Fetch>(GameServer);
}

engine::IEnumerator CGameServer::CInventory::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The shared pointer in the coroutine's frame keeps this request object alive while the post is
  // running.
  auto self = std::static_pointer_cast<CAPI_Fetch>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserInventory/API_fetch", {}, false));
}

bool CGameServer::CInventory::ReadSection(const std::string& json, ModifiedSave& out) {
  // Not one JSON object, or nested too deep for the data object.
  CSON::CSONPtr parsed = section_lenient::Parse(json);
  // This is the only failure, and it leaves out untouched; wrong members further down just read as
  // defaults.
  if (!parsed) {
    CLog::Error("The _inventory section is not a JSON object", kCategory);
    return false;
  }
  const CSON& o = *parsed;
  out.inventory = ReadInventory(o, "inventory");
  out.inventoryRemove = ReadInventory(o, "inventoryRemove");
  out.inventoryDaily = ReadInventory(o, "inventoryDaily");
  out.inventoryWeekly = ReadInventory(o, "inventoryWeekly");
  out.itemLifeTime = ReadLifeTimes(o, "itemLifeTime");
  out.itemLifeTimeRemove = ReadLifeTimes(o, "itemLifeTimeRemove");
  // -1 marks an absent count, since 0 is a value the section can really give.
  out.magicBarFree = Number<int32_t>(o, "magicBarFree", -1);
  out.magicBarPaid = Number<int32_t>(o, "magicBarPaid", -1);
  out.channelMagicBarFree = ReadChannels(o, "channelMagicBarFree");
  out.channelMagicBarPaid = ReadChannels(o, "channelMagicBarPaid");
  out.clear = Bool(o, "clear");
  out.clearDaily = Bool(o, "clearDaily");
  out.clearWeekly = Bool(o, "clearWeekly");
  // The tables follow the plain lists they extend. The two remove lists have no table form here.
  AppendTables(o, "inventoryTbl", out.inventory);
  AppendTables(o, "inventoryDailyTbl", out.inventoryDaily);
  AppendTables(o, "inventoryWeeklyTbl", out.inventoryWeekly);
  return true;
}

engine::IEnumerator CGameServer::CInventory::OnSaveModified(std::string section) {
  ModifiedSave ms;
  // The whole read happens before the first pause; ms belongs to the coroutine's frame and so
  // survives the pauses until it is moved into the merge.
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;
  // A pause for each table member, so that a large section's table conversion spreads over frames.
  for (int i = 0; i < 3; ++i) co_yield SectionMergeBudget().Pause();

  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
