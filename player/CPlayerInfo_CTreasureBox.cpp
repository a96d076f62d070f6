/*
 * Turns parsed treasure-box sections into phase objects and answers which phase is current and
 * what is left in it. Apply first walks the definitions, creating or reusing each box, fitting its
 * phase list and calling UpdateBox, and then walks the player's states and calls UpdateUserBox.
 * That order matters because a bingo phase checks the player's state against the card size and
 * items its definition has set. The updates run through Guarded, so a malformed object costs one
 * phase that one update while its neighbours go on.
 */
#include "player/CPlayerInfo_CTreasureBox.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "net/SectionCson.h"

namespace {

using TB = CPlayerInfo::CTreasureBox;
using PhaseItem = TB::PhaseItem;
constexpr const char* kCategory = "CTreasureBox";
// The largest card side: the server's cards are a few cells wide; beyond this a size is bad data.
constexpr int32_t kMaxCardSide = 64;

// The phase objects are read where the section's one parse left them, in the data object; a
// member of the wrong type refuses the whole object.
using BadObject = section_cson::BadSection;
using section_cson::Int;
using section_cson::Ints;
using section_cson::TextOnly;

CGameServer::CGeneralServerItem ServerItem(const CSON& o) {
  CGameServer::CGeneralServerItem item;
  item.invId = TextOnly(o, "invId");
  item.itemId = TextOnly(o, "itemId");
  item.quantity = Int(o, "quantity", 0);
  item.quality = Int(o, "quality", 0);
  item.type = TextOnly(o, "type");
  item.toBreakLevel = Int(o, "toBreakLevel", 0);
  item.fromBreakLevel = Int(o, "fromBreakLevel", 0);
  item.isNew = section_cson::Bool(o, "isNew");
  return item;
}

// A definition list of {item, count}: phase items with nothing left yet.
std::vector<PhaseItem> DefinitionItems(const CSON& o, const char* key) {
  // Left stays 0 in the new entries, so replacing a phase's items also drops the counts of an
  // earlier player state until the next one arrives.
  std::vector<PhaseItem> out;
  const CSON* list = section_cson::Array(o, key);
  if (!list) return out;
  out.reserve(list->Elements().size());
  const std::string what = std::string(key) + " holds an entry that is no object";
  for (const auto& e : list->Elements()) {
    const CSON& entry = section_cson::EntryObject(e, what);
    PhaseItem item;
    item.Count = Int(entry, "count", 0);
    const CSON* i = section_cson::Object(entry, "item");
    // An entry without an "item" object still gets a client item, built from a default server
    // item. Only entries added by a longer player state have no Item at all.
    item.Item = (i ? ServerItem(*i) : CGameServer::CGeneralServerItem{}).ToClientItem();
    out.push_back(std::move(item));
  }
  return out;
}

// A missing size reads as 5. The accepted range is 1 to 64, so 0 and 65 are both refused and a
// card holds at most 64 * 64 = 4096 cells.
int32_t CardSide(const CSON& o, const char* key) {
  const int32_t n = Int(o, key, 5);
  if (n < 1 || n > kMaxCardSide) throw BadObject{std::string(key) + " is out of range"};
  return n;
}

// Catches BadObject alone; other exceptions pass through to the caller. Nothing is rolled back
// here, so a function passed in has to finish everything that can throw before it stores its first
// result.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const BadObject& bad) {
    CLog::Error(std::string("A treasure-box phase's ") + what + " is malformed and was skipped: " + bad.what, kCategory);
  }
}

// An empty list has nothing left, so a bingo card without a player state counts as ended.
bool AnyLeft(const std::vector<int32_t>& counts) {
  for (int32_t c : counts)
    if (c > 0) return true;
  return false;
}

}  // namespace

// The result is never null, which Apply relies on when it calls UpdateBox unchecked. Keeping the
// given text as Type, even an unknown one, lets Apply recognise the same kind in the next section
// and keep the object.
std::shared_ptr<TB::TreasureBoxPhase> TB::TreasureBoxPhase::GetBox(const std::string& type) {
  std::shared_ptr<TreasureBoxPhase> phase;
  if (type == TYPE_BINGO) phase = std::make_shared<TreasureBoxPhase_Bingo>();
  else if (type == TYPE_BINGO_LOOP) phase = std::make_shared<TreasureBoxPhase_BingoLoop>();
  else if (type == TYPE_COUNT) phase = std::make_shared<TreasureBoxPhase_Count>();
  else phase = std::make_shared<TreasureBoxPhase_Chance>();
  phase->Type = type;
  return phase;
}

// ---- count ----

void TB::TreasureBoxPhase_Count::UpdateBox(const CSON& definition) {
  // The assignment happens only after the whole list has been read, so a bad entry leaves the old
  // items standing.
  Guarded("definition", [&] { items = DefinitionItems(definition, "items"); });
}

void TB::TreasureBoxPhase_Count::UpdateUserBox(const CSON& userBox) {
  Guarded("player state", [&] {
    const std::vector<int32_t> left = Ints(userBox, "items");
    // Entries beyond the definition stand for prizes it has not named (yet).
    while (items.size() < left.size()) items.push_back(PhaseItem{});
    // A state shorter than the list leaves the Left of the remaining items unchanged. With two
    // defined items, the state [0,0,1] adds a third entry that has no Item and a Left of 1.
    for (size_t k = 0; k < left.size(); ++k) items[k].Left = left[k];
  });
}

// A phase without items counts as ended, since no entry has anything left.
bool TB::TreasureBoxPhase_Count::IsEnded() const {
  for (const auto& i : items)
    if (i.Left > 0) return false;
  return true;
}

// ---- chance ----

void TB::TreasureBoxPhase_Chance::UpdateBox(const CSON& definition) {
  Guarded("definition", [&] { items = DefinitionItems(definition, "items"); });
}

// ---- resettable bingo ----

void TB::TreasureBoxPhase_BingoLoop::UpdateBox(const CSON& definition) {
  Guarded("definition", [&] {
    const CSON& o = definition;
    // Sizes and items are read into locals first and stored together, so a refusal halfway cannot
    // pair a new card size with old items.
    const int32_t h = CardSide(o, "horizontalCount"), v = CardSide(o, "verticalCount");
    std::vector<PhaseItem> read = DefinitionItems(o, "items");
    HorizontalCount = h;
    VerticalCount = v;
    items = std::move(read);
  });
}

void TB::TreasureBoxPhase_BingoLoop::UpdateUserBox(const CSON& userBox) {
  Guarded("player state", [&] {
    const CSON& o = userBox;
    std::vector<int32_t> index = Ints(o, "itemIdx"), count = Ints(o, "count");
    // The two lists run in parallel: entry k of each describes cell k, one giving its item and the
    // other what is left there.
    if (index.size() != count.size()) throw BadObject{"itemIdx and count differ in length"};
    // Fewer cells than the card has are accepted; GetItemFromXY then returns none for the rest.
    if (index.size() > static_cast<size_t>(HorizontalCount) * static_cast<size_t>(VerticalCount))
      throw BadObject{"more cells than the card holds"};
    // The indices are checked before anything is stored, because the loop that sets Left uses them
    // on items without a check. With two items, 0 and 1 pass and 2 refuses the state.
    for (int32_t i : index)
      if (i < 0 || static_cast<size_t>(i) >= items.size()) throw BadObject{"itemIdx names no item of the card"};
    userBoxIndex = std::move(index);
    userBoxCount = std::move(count);
    // An item that lies in several cells keeps the count of the last of them.
    for (size_t k = 0; k < userBoxIndex.size(); ++k) items[static_cast<size_t>(userBoxIndex[k])].Left = userBoxCount[k];
  });
}

// Judged by the cells, not by the items' Left. If one item lies in two cells with counts 1 and 0,
// its Left ends as 0 although a prize remains.
bool TB::TreasureBoxPhase_BingoLoop::IsEnded() const { return !AnyLeft(userBoxCount); }

std::optional<PhaseItem> TB::TreasureBoxPhase_BingoLoop::GetItemFromXY(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= HorizontalCount || y >= VerticalCount) return std::nullopt;
  // Cells are numbered row by row: on a card three wide, (1, 1) is 1 + 1 * 3 = 4.
  const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(HorizontalCount);
  if (cell >= userBoxIndex.size()) return std::nullopt;
  const auto i = static_cast<size_t>(userBoxIndex[cell]);
  // A later definition may shorten items while userBoxIndex stays as it was, so an index that was
  // valid when stored is checked again.
  if (i >= items.size()) return std::nullopt;
  return items[i];
}

// ---- bingo ----

std::vector<PhaseItem> TB::TreasureBoxPhase_Bingo::GetRewards() const {
  // The order is card items, then row bonuses, then column bonuses.
  std::vector<PhaseItem> out = items;
  out.insert(out.end(), HorizontalBonus.begin(), HorizontalBonus.end());
  out.insert(out.end(), VerticalBonus.begin(), VerticalBonus.end());
  return out;
}

void TB::TreasureBoxPhase_Bingo::UpdateBox(const CSON& definition) {
  // All parts are read before any is stored. Calling the loop version first would store size and
  // items before a bad bonus list could refuse the definition.
  Guarded("definition", [&] {
    const CSON& o = definition;
    const int32_t h = CardSide(o, "horizontalCount"), v = CardSide(o, "verticalCount");
    std::vector<PhaseItem> read = DefinitionItems(o, "items");
    std::vector<PhaseItem> rows = DefinitionItems(o, "horizontalBonus");
    std::vector<PhaseItem> columns = DefinitionItems(o, "verticalBonus");
    HorizontalCount = h;
    VerticalCount = v;
    items = std::move(read);
    HorizontalBonus = std::move(rows);
    VerticalBonus = std::move(columns);
  });
}

void TB::TreasureBoxPhase_Bingo::UpdateUserBox(const CSON& userBox) {
  // A refused state is logged inside this call, which then returns normally, so the bonuses below
  // are worked out again from the counts already held.
  TreasureBoxPhase_BingoLoop::UpdateUserBox(userBox);
  // A line's bonus is still to earn while some cell of it holds a prize. Bonus lists shorter than
  // the card leave the missing lines without a bonus; cells the player's state lacks count as
  // drawn.
  auto cellLeft = [&](int32_t x, int32_t y) {
    const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(HorizontalCount);
    return cell < userBoxCount.size() && userBoxCount[cell] > 0;
  };
  // On a 3 x 2 card with counts [0,1,0,0,1,0], column 0 covers entries 0 and 3 and gets 0, while
  // column 1 covers entries 1 and 4 and gets 1.
  for (int32_t x = 0; x < HorizontalCount && static_cast<size_t>(x) < VerticalBonus.size(); ++x) {
    bool left = false;
    for (int32_t y = 0; y < VerticalCount && !left; ++y) left = cellLeft(x, y);
    VerticalBonus[static_cast<size_t>(x)].Left = left ? 1 : 0;
  }
  for (int32_t y = 0; y < VerticalCount && static_cast<size_t>(y) < HorizontalBonus.size(); ++y) {
    bool left = false;
    for (int32_t x = 0; x < HorizontalCount && !left; ++x) left = cellLeft(x, y);
    HorizontalBonus[static_cast<size_t>(y)].Left = left ? 1 : 0;
  }
}

// ---- the box and the cache ----

int32_t TB::TreasureBox::BoxPhase() const {
  const int32_t i = _BoxPhase;
  // The size is made signed so that an empty box gives n - 1 = -1 and index 0 comes back
  // unchanged; an unsigned size would wrap round.
  const auto n = static_cast<int32_t>(Box.size());
  // Indices outside the list are returned as stored, and CurrentPhase turns them into null.
  if (i < 0 || i >= n - 1) return i;
  const auto& phase = Box[static_cast<size_t>(i)];
  return phase && phase->IsEnded() ? i + 1 : i;
}

std::shared_ptr<TB::TreasureBoxPhase> TB::TreasureBox::CurrentPhase() const {
  const int32_t i = BoxPhase();
  if (i < 0 || static_cast<size_t>(i) >= Box.size()) return nullptr;
  return Box[static_cast<size_t>(i)];
}

std::optional<CPlayerInfo::CGeneralItem> TB::TreasureBox::GetAPriceItem() const {
  for (const auto& p : Price)
    if (p.Type == static_cast<int32_t>(CInventory::EItemType::item)) return p;
  return std::nullopt;
}

void TB::CacheTreasure(std::shared_ptr<TreasureBox> box) {
  if (!box) return;
  // std::move is only a cast here; the pointer is emptied inside the assignment, after BoxId has
  // been read for the key.
  TreasureBoxCache[box->BoxId] = std::move(box);
}

std::shared_ptr<TB::TreasureBox> TB::GetTreasureBox(const std::string& boxId) const {
  auto it = TreasureBoxCache.find(boxId);
  return it == TreasureBoxCache.end() ? nullptr : it->second;
}

void TB::Apply(const CGameServer::CTreasureBox::ModifiedSave& section) {
  // The box of that id, cached anew (a new one when none is cached yet).
  auto cachedOrNew = [this](const std::string& boxId) {
    std::shared_ptr<TreasureBox> box = GetTreasureBox(boxId);
    if (!box) {
      box = std::make_shared<TreasureBox>();
      box->BoxId = boxId;
    }
    // The pointer is passed by copy, so the local one stays valid for the return.
    CacheTreasure(box);
    return box;
  };
  for (const auto& t : section.treasures) {
    auto box = cachedOrNew(t.boxId);
    box->BoxId = t.boxId;
    box->BoxType = t.boxType;
    box->TreasureParam = t.param;
    // Price is replaced as a whole, so a definition without a price leaves none.
    box->Price.clear();
    for (const auto& p : t.price) box->Price.push_back(p.ToClientItem());
    // Phases whose kind still matches keep their objects (and what pages hold of them).
    auto kindOf = [](const CSON::CSONPtr& entry) { return entry->GetString("type", ""); };
    while (box->Box.size() < t.box.size()) box->Box.push_back(TreasureBoxPhase::GetBox(kindOf(t.box[box->Box.size()])));
    // Surplus phases are dropped from the end; going from five to three keeps the first three
    // slots.
    box->Box.resize(t.box.size());
    for (size_t i = 0; i < t.box.size(); ++i) {
      const std::string kind = kindOf(t.box[i]);
      if (!box->Box[i] || box->Box[i]->Type != kind) box->Box[i] = TreasureBoxPhase::GetBox(kind);
    }
    // Runs once each slot holds a phase of the right kind, since the virtual call decides which
    // members are read.
    for (size_t i = 0; i < t.box.size(); ++i) box->Box[i]->UpdateBox(*t.box[i]);
  }
  for (const auto& b : section.boxes) {
    auto box = cachedOrNew(b.boxId);
    // A negative index means the section brings none, and the stored one stays.
    if (b.boxPhase >= 0) box->BoxPhase(b.boxPhase);
    if (b.param) box->BoxParam = b.param;
    if (!b.box) continue;
    // States beyond the defined phases are ignored, and phases beyond the states keep what they
    // had. A box without a definition has no phases, so n is 0.
    const size_t n = std::min(b.box->size(), box->Box.size());
    for (size_t i = 0; i < n; ++i) box->Box[i]->UpdateUserBox(*(*b.box)[i]);
  }
}
