/*
 * Decides whether something is open and picks the text that explains why it is closed. Each
 * condition object goes to the first kind whose key it holds, and that kind judges it from the
 * object itself, the design tables or the installed readers. A lock condition closes when it
 * holds, an unlock condition when it fails, and objects of no known kind are skipped. The text
 * functions walk the lists in the same order with the same tests, so they explain the first
 * condition that closes. The readers are shared state: until SetReaders has run, conditions on the
 * player, the events or the clock answer as if none existed.
 */
#include "data/CLockCondition.h"

#include <chrono>
#include <cstdio>

#include "core/text/CompositeFormat.h"
#include "core/crypto/CTime.h"
#include "core/math/CMath.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CUnitLevel.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "engine/base/ResetRegistry.h"

namespace {

using EType = CSON::Element::EElementType;
using Instant = CLockCondition::Instant;

// Built on first use, so the set exists whichever caller or static initialiser reaches it first.
CLockCondition::Readers& Installed() {
  static CLockCondition::Readers readers;
  return readers;
}
const engine::ResetRegistry::Registration kReset_CLockCondition{"CLockCondition.Readers", [] { Installed() = {}; }};

// Without a reader the level is 0, so {UserLevel: 0} still holds while {UserLevel: 1} does not.
int32_t PlayerLevel() { return Installed().PlayerLevel ? Installed().PlayerLevel() : 0; }
bool HasFlag(std::string_view flagId) { return Installed().HasFlag && Installed().HasFlag(flagId); }
std::optional<Instant> ServerNow() {
  if (!Installed().ServerNow) return std::nullopt;
  return Installed().ServerNow();
}

std::string Text(std::vector<std::string> path) { return CLocalizationManager::GetString(path); }

// Fills the indexed placeholders "{0}", "{1}" ... of a localised text with plain values; "{{" and
// "}}" are literal braces. The text comes from data: an item it cannot fill stays as written.
std::string Fill(const std::string& format, const std::vector<std::string>& args) {
  std::vector<CompositeFormat::Value> values(args.begin(), args.end());
  return CompositeFormat::FormatLenient(format, values);
}

// Checks the index at both ends and compares the key again, so the caller gets the element of
// exactly that key or null. The pointer is borrowed from c and must not outlive its element.
const CSON::Element* Find(const CSON& c, std::string_view key) {
  int32_t i = c.IndexOfKey(key);
  if (i < 0 || i >= c.Count()) return nullptr;
  const auto& e = c.Elements()[static_cast<size_t>(i)];
  return e && e->Key() == key ? e.get() : nullptr;
}

// The result is never null. A missing key or a value that is no object gives an empty object, so
// the callers' defaults apply.
std::shared_ptr<CSON> ObjectOf(const CSON& c, std::string_view key) {
  const CSON::Element* e = Find(c, key);
  if (!e || e->ElementType() != EType::OBJECT || !e->RawObject()) return std::make_shared<CSON>();
  return e->RawObject();
}

// The presence of the key decides, not the text found: an LzId whose text is empty still replaces
// the kind's own text.
std::optional<std::string> LzText(const CSON& c) {
  if (!c.ContainsKey("LzId")) return std::nullopt;
  return CLocalizationManager::GetString(std::string_view(c.GetString("LzId", "")));
}

// The instant as the device's wall clock shows it, in the invariant culture's general form.
std::string DeviceDateTimeText(Instant instant) {
  using namespace std::chrono;
  // The offset is taken at the instant itself and not at the present moment, so a date beyond a
  // clock change shows the hour the device will show then. The sum is wall time kept in a
  // sys_time, only to split it into date and time.
  auto local = instant.time_since_epoch() + CTime::LocalOffsetAt(instant.time_since_epoch().count());
  sys_time<milliseconds> wall(local);
  // floor goes to the earlier day even before 1970, which keeps the time of day between 00:00 and
  // 24:00.
  auto day = floor<days>(wall);
  year_month_day ymd(day);
  hh_mm_ss<milliseconds> hms(wall - day);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

// The start of the running cached event of that id, scanned in the cache's order.
std::optional<Instant> RunningEventStart(const std::string& id) {
  if (!Installed().RunningEventStart) return std::nullopt;
  return Installed().RunningEventStart(id);
}

// Fractions of a day count: 1.5 days is 129,600,000 ms. The product is formed in double because a
// float cannot hold every millisecond count of that size; the cast drops what is left below a
// millisecond.
Instant AfterDays(Instant start, float days) {
  return start + std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(days) * 86400000.0));
}

// A type that matches no name here falls through to the unit level, so a misspelt LevelType
// compares the unit level and does not fail.
int32_t UnitLevelOfType(const CUnitLevel& l, const std::string& type) {
  if (type == "SkillLevel") return l.SkillLevel();
  if (type == "Passive1Level") return l.Passive1Level();
  if (type == "Passive2Level") return l.Passive2Level();
  if (type == "BreakLevel") return l.BreakLevel();
  if (type == "ExtraStarLevel") return l.ExtraStarLevel();
  if (type == "FavorabilityLevel") return l.FavorabilityLevel();
  return l.UnitLevel();
}

}  // namespace

// Only the key counts, not its value: {Locked: false} is still handled by the Locked kind and
// stays closed as an unlock condition.
bool ILockCondition::Suitable(const CSON& condition) const { return condition.ContainsKey(key_); }

// The value under "Clear" serves twice: as the flag the player must hold, and as the stage id
// under which the text looks up the chapter table. The check itself needs no stage, so it also
// works for flags that name none.
class CLockCondition::Clear : public ILockCondition {
 public:
  Clear() : ILockCondition("Clear") {}
  bool ConditionPassed(const CSON& c) const override {
    return HasFlag(c.GetString("Clear", ""));
  }
  std::string GetText(const CSON& c, ELocked) const override {
    if (auto lz = LzText(c)) return *lz;
    std::string flag = c.GetString("Clear", "");
    auto stage = CDatabase::Chapter().GetChapterStageData(flag);
    if (!stage) return Text({"LockCondition", "Locked"});
    auto chapter = stage->ChapterData();
    std::string chapterNumber = chapter ? chapter->ChapterNumber() : std::string();
    if (stage->m_type == CB_ChapterStageData::TYPE_REGULAR) {
      std::string difficulty;
      switch (stage->m_stageLevelName) {
        case EStageLevelName::LUNATIC: difficulty = Text({"Lobby", "StageSelect", "Lunatic"}); break;
        case EStageLevelName::HARD: difficulty = Text({"Lobby", "StageSelect", "Hard"}); break;
        case EStageLevelName::NORMAL: difficulty = Text({"Lobby", "StageSelect", "Normal"}); break;
        default: break;
      }
      // The chapter's type selects the format. Its arguments are {0} chapter number, {1} stage
      // number, {2} stage name and {3} difficulty, which is empty for a level name outside the
      // three above.
      std::string format = Text({"LockCondition", "UnlockByClear", chapter ? chapter->m_type.str() : std::string()});
      return Fill(format, {chapterNumber, stage->m_stageNumber.str(), stage->Name(), difficulty});
    }
    if (stage->m_type == CB_ChapterStageData::TYPE_STORY)
      return Fill(Text({"LockCondition", "UnlockByClear", "Story"}),
                  {chapterNumber, stage->m_stageNumber.str(), Text({"Stage", flag, "Name"})});
    // A stage of another type yields a single space, which a caller can tell from the empty string
    // that stands for nothing closed.
    return " ";
  }
};

class CLockCondition::Weekday : public ILockCondition {
 public:
  Weekday() : ILockCondition("Weekday") {}
  bool ConditionPassed(const CSON& c) const override {
    const CSON::Element* e = Find(c, "Weekday");
    if (!e) return false;
    int32_t today = GameDayOfWeek();
    // Must come before the comparisons: without the clock today is -1, and {Weekday: -1} would
    // otherwise hold.
    if (today < 0) return false;
    if (e->ElementType() == EType::INTEGER) return e->RawInt() == today;
    if (e->ElementType() != EType::ARRAY || !e->RawObject()) return false;
    // Entries that are not integers are passed over, so one bad entry does not spoil the rest of
    // the array.
    for (const auto& d : e->RawObject()->Elements())
      if (d && d->ElementType() == EType::INTEGER && d->RawInt() == today) return true;
    return false;
  }
  std::string GetText(const CSON&, ELocked) const override { return "Unlocked weekday"; }
};

class CLockCondition::Locked : public ILockCondition {
 public:
  Locked() : ILockCondition("Locked") {}
  // In an unlock list this closes for good; in a lock list it has no effect, since a lock closes
  // only when its condition holds.
  bool ConditionPassed(const CSON&) const override { return false; }
  std::string GetText(const CSON& c, ELocked) const override {
    if (auto lz = LzText(c)) return *lz;
    return Text({"LockCondition", "Locked"});
  }
};

class CLockCondition::Event : public ILockCondition {
 public:
  Event() : ILockCondition("Event") {}
  bool ConditionPassed(const CSON& c) const override {
    const std::optional<Instant> start = RunningEventStart(c.GetString("Event", ""));
    if (!start) return false;
    // The event has to be running in both forms; _AfterDayStart only adds a delay to that.
    if (!c.ContainsKey("_AfterDayStart")) return true;
    const std::optional<Instant> now = ServerNow();
    // The comparison is strict: with a delay of 3, the exact instant three days after the start is
    // still closed. Without a server clock the condition fails.
    return now && *now > AfterDays(*start, c.GetFloat("_AfterDayStart", 0.0f));
  }
  std::string GetText(const CSON& c, ELocked) const override {
    if (auto lz = LzText(c)) return *lz;
    if (c.ContainsKey("_AfterDayStart")) {
      // Without a running event there is no start to count from: the plain event text serves.
      if (const std::optional<Instant> start = RunningEventStart(c.GetString("Event", "")))
        return Fill(Text({"LockCondition", "Event_AfterDayStart"}),
                    {DeviceDateTimeText(AfterDays(*start, c.GetFloat("_AfterDayStart", 0.0f)))});
    }
    return Text({"LockCondition", "Event"});
  }
};

class CLockCondition::Item : public ILockCondition {
 public:
  Item() : ILockCondition("Item") {}
  bool ConditionPassed(const CSON& c) const override {
    // With "Compare" and "Quantity" left out the condition means at least one. Asking for Equal
    // and 0 holds for an item the player lacks.
    auto o = ObjectOf(c, "Item");
    int32_t owned = Installed().ItemQuantity ? Installed().ItemQuantity(*o) : 0;
    return CMath::Compare(owned, o->GetEnum("Compare", CMath::ECompareType::GreaterEqual), o->GetInt("Quantity", 1));
  }
  std::string GetText(const CSON& c, ELocked) const override {
    if (auto lz = LzText(c)) return *lz;
    return Text({"LockCondition", "Locked"});
  }
};

class CLockCondition::UnitLevel : public ILockCondition {
 public:
  UnitLevel() : ILockCondition("UnitLevel") {}
  bool ConditionPassed(const CSON& c) const override {
    auto o = ObjectOf(c, "UnitLevel");
    std::optional<CUnitLevel> levels;
    if (Installed().UnitLevels) levels = Installed().UnitLevels(o->GetString("UnitId", ""));
    // A unit the player lacks fails before any comparison; otherwise level 0 would satisfy {Value:
    // 0}.
    if (!levels) return false;
    return CMath::Compare(UnitLevelOfType(*levels, o->GetString("LevelType", "UnitLevel")),
                          o->GetEnum("Compare", CMath::ECompareType::GreaterEqual), o->GetInt("Value", 0));
  }
  std::string GetText(const CSON& c, ELocked mode) const override {
    auto o = ObjectOf(c, "UnitLevel");
    // The condition's own text runs through Fill as well, unlike in the kinds above, so it may use
    // {0} unit name, {1} level type and {2} value. The default text is looked up even when LzId
    // replaces it, because value_or evaluates its argument first.
    std::string format = LzText(c).value_or(Text({"LockCondition", "UnitLevel", mode == ELocked::LOCK ? "Lock" : "Unlock"}));
    std::string unitId = o->GetString("UnitId", "");
    // A unit the table lacks still has the name text of its id, when one exists.
    auto row = CDatabase::Unit().GetData(unitId);
    std::string name = row ? row->m_name() : CB_Database_UnitData::GetUnitName(unitId);
    return Fill(format, {name, Text({"LockCondition", "UnitLevel", o->GetString("LevelType", "UnitLevel")}),
                         std::to_string(o->GetInt("Value", 0))});
  }
};

class CLockCondition::UserLevel : public ILockCondition {
 public:
  UserLevel() : ILockCondition("UserLevel") {}
  // Accepts two shapes: {UserLevel: 20} means level 20 or more, and {UserLevel: {Compare: Less,
  // Level: 21}} means below 21. The check and the text both read through here, so they name the
  // same level.
  static std::pair<CMath::ECompareType, int32_t> Read(const CSON& c) {
    const CSON::Element* e = Find(c, "UserLevel");
    if (e && e->ElementType() == EType::OBJECT && e->RawObject())
      return {e->RawObject()->GetEnum("Compare", CMath::ECompareType::GreaterEqual), e->RawObject()->GetInt("Level", 0)};
    return {CMath::ECompareType::GreaterEqual, c.GetInt("UserLevel", 0)};
  }
  bool ConditionPassed(const CSON& c) const override {
    auto [compare, level] = Read(c);
    return CMath::Compare(PlayerLevel(), compare, level);
  }
  std::string GetText(const CSON& c, ELocked mode) const override {
    std::string format = LzText(c).value_or(Text({"LockCondition", "UserLevel", mode == ELocked::LOCK ? "Lock" : "Unlock"}));
    return Fill(format, {std::to_string(Read(c).second)});
  }
};

// The order matters for an object with several kind keys: one with both "Clear" and "UserLevel" is
// judged as Clear alone. The list is built once and not changed afterwards, so the raw pointers
// KindFor returns stay valid.
const std::vector<std::unique_ptr<ILockCondition>>& CLockCondition::Conditions() {
  static const std::vector<std::unique_ptr<ILockCondition>> kinds = [] {
    std::vector<std::unique_ptr<ILockCondition>> v;
    v.push_back(std::make_unique<Clear>());
    v.push_back(std::make_unique<Weekday>());
    v.push_back(std::make_unique<Locked>());
    v.push_back(std::make_unique<Event>());
    v.push_back(std::make_unique<Item>());
    v.push_back(std::make_unique<UnitLevel>());
    v.push_back(std::make_unique<UserLevel>());
    return v;
  }();
  return kinds;
}

namespace {
const ILockCondition* KindFor(const CSON& c) {
  for (const auto& k : CLockCondition::Conditions())
    if (k->Suitable(c)) return k.get();
  return nullptr;
}

// The arrays under "lock", "unlock", "Lock" and "Unlock", lock arrays first in that key order.
void ListsOf(const CSON& cson, CLockCondition::List& lock, CLockCondition::List& unlock) {
  for (const char* key : {"lock", "unlock", "Lock", "Unlock"}) {
    const CSON::Element* e = Find(cson, key);
    if (!e || e->ElementType() != EType::ARRAY || !e->RawObject()) continue;
    // The first letter alone sorts the four keys, so a new key in the loop has to begin with l or
    // u to land in the right list.
    bool isLock = key[0] == 'l' || key[0] == 'L';
    for (const auto& item : e->RawObject()->Elements()) {
      // Items that are not objects are dropped. The lists share the remaining objects with the
      // source and do not copy them.
      if (!item || item->ElementType() != EType::OBJECT || !item->RawObject()) continue;
      (isLock ? lock : unlock).push_back(item->RawObject());
    }
  }
}
}  // namespace

// Replaces the whole set: a reader left empty in the new set does not keep its earlier function.
void CLockCondition::SetReaders(Readers readers) { Installed() = std::move(readers); }

int32_t CLockCondition::GameDayOfWeek() {
  using namespace std::chrono;
  if (!Installed().ServerLocalNow) return -1;
  // Moving the clock back four hours puts the change of day at 04:00. Monday 03:59 becomes Sunday
  // 23:59 and gives 0; Monday 04:00 becomes Monday 00:00 and gives 1.
  auto local = Installed().ServerLocalNow() - hours(4);
  return static_cast<int32_t>(weekday(floor<days>(local)).c_encoding());
}

// One lock condition that holds or one unlock condition that fails is enough to close. Null
// entries and unknown kinds do not count, so two empty lists mean open.
bool CLockCondition::Available(const List& lock, const List& unlock) {
  for (const auto& c : lock) {
    if (!c) continue;
    if (const auto* k = KindFor(*c); k && k->ConditionPassed(*c)) return false;
  }
  for (const auto& c : unlock) {
    if (!c) continue;
    if (const auto* k = KindFor(*c); k && !k->ConditionPassed(*c)) return false;
  }
  return true;
}

bool CLockCondition::Available(const CSON& cson) {
  List lock, unlock;
  ListsOf(cson, lock, unlock);
  return Available(lock, unlock);
}

bool CLockCondition::Available(const List& lock, const List& unlock, const Test& suitable, const Test& passed) {
  for (const auto& c : lock) {
    if (!c || !suitable(*c)) continue;
    if (passed(*c)) return false;
    // The first suitable lock condition did not hold, so later ones are ignored even if they
    // would, and the unlock list decides.
    break;
  }
  for (const auto& c : unlock) {
    if (c && suitable(*c)) return passed(*c);
  }
  return true;
}

// A null list counts as empty. An empty result is no proof that the thing is open, because the
// text of a closing condition can itself be empty; Available gives that answer.
std::string CLockCondition::GetText(const List* lock, const List* unlock) {
  if (lock)
    for (const auto& c : *lock) {
      if (!c) continue;
      if (const auto* k = KindFor(*c); k && k->ConditionPassed(*c)) return k->GetText(*c, ELocked::LOCK);
    }
  if (unlock)
    for (const auto& c : *unlock) {
      if (!c) continue;
      if (const auto* k = KindFor(*c); k && !k->ConditionPassed(*c)) return k->GetText(*c, ELocked::UNLOCK);
    }
  return std::string();
}

std::string CLockCondition::GetText(const CSON& cson) {
  List lock, unlock;
  ListsOf(cson, lock, unlock);
  return GetText(&lock, &unlock);
}
