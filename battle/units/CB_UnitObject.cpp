/*
 * Answers status queries about one battle unit and keeps each answer until it is cleaned. On a
 * miss, ComputeStatus starts from the caller's default, BaseValue lays the unit's own value over
 * it, the attached buffs alter it in list order, and the result goes into the status cache. Base
 * values come from the unit record, the live fields and the m_status object built in the
 * constructor. Code that changes one of these has to clean the keys concerned, or the old answers
 * are served on. Buffs named in the data are attached in OnCreate, after construction.
 */
#include "battle/units/CB_UnitObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "battle/core/CB_FilterEpoch.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/core/IB_UnitView.h"
#include "data/CB_UnitAssetDatabase.h"
#include "core/base/CLog.h"
#include "core/math/CCollision2D_Circle.h"
#include "data/CGameSetting.h"

namespace {

// Copies the bytes because a key may start at any address, where reading through a cast pointer
// would be undefined. At least 8 bytes must lie ahead of p. The number depends on the machine's
// byte order, so it suits comparing and hashing in memory, not storing.
uint64_t StatusKeyWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The same for 4 bytes, used for keys of 4 to 7 characters.
uint32_t StatusKeyHalf(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether two keys are the same text, reading short keys a word at a time rather than through a
// library call.
__attribute__((always_inline)) inline bool SameStatusKey(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* pa = a.data();
  const char* pb = b.data();
  // The first and last words may overlap: in a key of 10 bytes they cover 0 to 7 and 2 to 9. Up to
  // 16 bytes nothing is left over; at 20 bytes the memcmp checks the 4 between them, from offset
  // 8.
  if (n >= 8) {
    if (StatusKeyWord(pa) != StatusKeyWord(pb) || StatusKeyWord(pa + n - 8) != StatusKeyWord(pb + n - 8)) return false;
    return n <= 16 || std::memcmp(pa + 8, pb + 8, n - 16) == 0;
  }
  // The same overlap with halves: for 6 bytes, 0 to 3 and 2 to 5.
  if (n >= 4) return StatusKeyHalf(pa) == StatusKeyHalf(pb) && StatusKeyHalf(pa + n - 4) == StatusKeyHalf(pb + n - 4);
  // At most 3 bytes remain here; two empty keys are equal.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A cheap mix of a key's length and its outer (and, for long keys, middle) bytes.
__attribute__((always_inline)) inline size_t StatusKeyHash(std::string_view key) noexcept {
  const size_t n = key.size();
  const char* p = key.data();
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = StatusKeyWord(p);
    b = StatusKeyWord(p + n - 8);
    // For a key of 20 bytes the middle word starts at offset 6. Beyond 24 bytes some characters
    // are not looked at, so equal hashes do not prove equal keys and the text must still be
    // compared.
    if (n > 16) a ^= StatusKeyWord(p + n / 2 - 4) * 0xC2B2AE3D27D4EB4Full;
  } else if (n >= 4) {
    a = StatusKeyHalf(p);
    b = StatusKeyHalf(p + n - 4);
  } else {
    // Packs up to 3 bytes into one number: "Def" becomes 0x446566. b stays 0.
    for (size_t i = 0; i < n; ++i) a = (a << 8) | static_cast<unsigned char>(p[i]);
  }
  // The length is mixed in as well as the bytes. The shifts that follow carry high bits down,
  // which matters because SlotOf uses only the low bits of the hash.
  uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + n) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 29;
  return static_cast<size_t>(h);
}

struct StatusKeyHasher {
  size_t operator()(std::string_view key) const noexcept { return StatusKeyHash(key); }
};

// The battle's seeded generator, so a random skill charge replays in a resumed battle; the shared
// generator serves outside a battle.
CMath::Random* BattleRandom() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? &manager->Random() : nullptr;
}

// The keys whose base value the unit computes; every other key starts from the status object.
enum class EBaseKey {
  // A key listed here also needs its text in BaseKeys and a case in BaseValue; without the text
  // its value is looked for in m_status.
  Hp, RawHpMax, HpMax, HpPercent, RawHpPercent, SP, MaxSP, Str, Int, Def, Res, FirRes, WatRes, ToxRes, EleRes,
  EroRes, FaiRes, FaintPoint, RawFaintThreshold, FaintMultiple, Fainted, Health, Active, BaseDelay, Delay,
  DelayRecoverRate, CurrentDelayDeduct, DelayDeductResistance, MoveCount, MaxMoveCount, ActionCount,
  MaxActionCount, MoveDistance, MoveActionId, Radius, Block, Hole, SpawnBlock, Queueable, Targetable, UnitObjectId,
  TeamDiversity, DiscardSP,
};

const std::unordered_map<std::string_view, EBaseKey, StatusKeyHasher>& BaseKeys() {
  // Built on the first call and only read afterwards. The views point at string literals, which
  // live as long as the program.
  static const std::unordered_map<std::string_view, EBaseKey, StatusKeyHasher> keys = {
      {"Hp", EBaseKey::Hp},
      {"RawHpMax", EBaseKey::RawHpMax},
      {"HpMax", EBaseKey::HpMax},
      {"HpPercent", EBaseKey::HpPercent},
      {"RawHpPercent", EBaseKey::RawHpPercent},
      {"SP", EBaseKey::SP},
      {"MaxSP", EBaseKey::MaxSP},
      {"Str", EBaseKey::Str},
      {"Int", EBaseKey::Int},
      {"Def", EBaseKey::Def},
      {"Res", EBaseKey::Res},
      {"FirRes", EBaseKey::FirRes},
      {"WatRes", EBaseKey::WatRes},
      {"ToxRes", EBaseKey::ToxRes},
      {"EleRes", EBaseKey::EleRes},
      {"EroRes", EBaseKey::EroRes},
      {"FaiRes", EBaseKey::FaiRes},
      {"FaintPoint", EBaseKey::FaintPoint},
      {"RawFaintThreshold", EBaseKey::RawFaintThreshold},
      {"FaintMultiple", EBaseKey::FaintMultiple},
      {"Fainted", EBaseKey::Fainted},
      {"Health", EBaseKey::Health},
      {"Active", EBaseKey::Active},
      {"BaseDelay", EBaseKey::BaseDelay},
      {"Delay", EBaseKey::Delay},
      {"DelayRecoverRate", EBaseKey::DelayRecoverRate},
      {"CurrentDelayDeduct", EBaseKey::CurrentDelayDeduct},
      {"DelayDeductResistance", EBaseKey::DelayDeductResistance},
      {"MoveCount", EBaseKey::MoveCount},
      {"MaxMoveCount", EBaseKey::MaxMoveCount},
      {"ActionCount", EBaseKey::ActionCount},
      {"MaxActionCount", EBaseKey::MaxActionCount},
      {"MoveDistance", EBaseKey::MoveDistance},
      {"MoveActionId", EBaseKey::MoveActionId},
      {"Radius", EBaseKey::Radius},
      {"Block", EBaseKey::Block},
      {"Hole", EBaseKey::Hole},
      {"SpawnBlock", EBaseKey::SpawnBlock},
      {"Queueable", EBaseKey::Queueable},
      {"Targetable", EBaseKey::Targetable},
      {"UnitObjectId", EBaseKey::UnitObjectId},
      {"TeamDiversity", EBaseKey::TeamDiversity},
      {"DiscardSP", EBaseKey::DiscardSP},
  };
  return keys;
}

// The record a unit without one reads: every stat at its default.
const CB_UnitData& EmptyRecord() {
  // Static, so that Record can return a reference to it at any time.
  static const CB_UnitData record;
  return record;
}

// A percentage of two status values; an empty maximum gives 0 rather than a non-number.
float Ratio(int32_t value, int32_t maximum) {
  // The result is a fraction, not scaled to 100: 30 of 120 gives 0.25.
  return maximum == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(maximum);
}

std::shared_ptr<CSON> GameConstants() {
  // Null when there are no settings; callers test for it before asking for a constant.
  auto settings = CGameSetting::Get();
  return settings ? settings->GameConstant : nullptr;
}

}  // namespace

CB_UnitObject::CB_UnitObject() = default;

CB_UnitObject::CB_UnitObject(std::shared_ptr<CB_UnitData> ud, const std::shared_ptr<CSON>& param)
    : unitData(std::move(ud)) {
  if (!unitData) CLog::Error("CB_UnitObject: made without a unit record; its stats read as the defaults");
  // Record reads unitData, which the initializer list has already filled; a null one leads to the
  // default record.
  const CB_UnitData& record = Record();
  m_block = record.m_block;
  m_spawnBlock = record.m_spawnBlock;
  m_hole = record.m_hole;
  m_radius = CGridUnit(record.m_radius);
  m_hp = record.m_hpMax;
  m_faintPoint = 0;

  // A copy, so that changes to this unit's status do not reach the record. The parameters given
  // for this unit are applied after the record's own.
  m_status = record.m_param ? record.m_param->Clone() : std::make_shared<CSON>();
  if (param) m_status->RepaceElement(*param);
  m_status->SortElement();

  m_delay.AtlerDelayToTail(record.m_baseDelay);
  // Read from m_status and not from the record, so a "Skill" array that came with param counts
  // too.
  if (m_status->IndexOfKey("Skill") >= 0)
    if (auto skills = m_status->GetArray("Skill"))
      for (const auto& e : skills->Elements())
        if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) AddSkill(*e->RawObject());
  // The present rotation is its own default, so a unit without "StartRotation" keeps it.
  m_rotation = CRotation(m_status->GetFloat("StartRotation", m_rotation.degree));
  SetUp();
}

// Clearing moves the filter epoch if any answer was cached; the elements themselves go back to the
// pool when the cache member is destroyed.
CB_UnitObject::~CB_UnitObject() { CleanAllCachedStatus(); }

const CB_UnitData& CB_UnitObject::Record() const { return unitData ? *unitData : EmptyRecord(); }

// The lock also fails while the constructor runs, since no shared pointer owns the unit yet. The
// substitute pointer keeps nothing alive, so it must not outlive the unit.
CB_UnitObject::UnitPtr CB_UnitObject::Self() {
  UnitPtr self = weak_from_this().lock();
  // A unit not held by a shared pointer (on the stack of a test) is handed on without an owner.
  if (!self) self = UnitPtr(UnitPtr(), this);
  return self;
}

// Separate from the constructor because attaching buffs needs Self to give an owning pointer.
void CB_UnitObject::OnCreate() {
  // The hit points are set before the "Buff" entries are attached, so those buffs have no part in
  // this starting value.
  m_hp = GetStatusInt("RawHpMax");
  m_faintPoint = 0;
  if (m_status->IndexOfKey("Buff") < 0) return;
  auto buffs = m_status->GetArray("Buff");
  const UnitPtr self = Self();
  for (int32_t i = 0; i < buffs->Count(); ++i) {
    auto entry = buffs->Item(i);
    if (!entry) continue;
    auto object = entry->Object();
    if (!object) continue;
    CBuffDescData desc = CActionReader::ReadBuffDescData(*object);
    // An entry without a buff type is passed over and the rest are still attached.
    if (!desc.type || desc.type->empty()) continue;
    AttachBuff(self, *desc.type, desc.param);
  }
}

void CB_UnitObject::SetUp() {
  // Makes the circle once, from the radius of that moment. It must run after m_radius is set, and
  // a second call changes nothing.
  if (!collision_) collision_ = std::make_shared<CCollision2D_Circle>(m_radius);
}

std::shared_ptr<CCollision2D> CB_UnitObject::m_Collision() { return collision_; }

// Swaps the record under a living unit. Hit points, radius and the block flags were copied at
// construction and stay as they are; stats read through Record, such as Str, follow at once. Of
// the new parameters only the "Skill" array is taken over here. A null record is allowed and reads
// as the defaults.
void CB_UnitObject::ReplaceUnitData(std::shared_ptr<CB_UnitData> ud) {
  unitData = std::move(ud);
  CB_FilterEpoch::Move();
  if (unitData) {
    // The levels are copied into m_status, where queries such as "Level" find them, as they are
    // not among the keys of BaseKeys.
    auto levels = std::make_shared<CSON>();
    const CUnitLevel& level = unitData->m_level;
    levels->SetInt("Level", level.m_UnitLevel);
    levels->SetInt("SkillLevel", level.m_SkillLevel);
    levels->SetInt("Passive1Level", level.m_Passive1Level);
    levels->SetInt("Passive2Level", level.m_Passive2Level);
    levels->SetInt("BreakLevel", level.LevelBreak);
    levels->SetInt("ExtraStarLevel", level.m_ExtraStarLevel);
    levels->SetInt("FavorabilityLevel", level.m_FavorabilityLevel);
    levels->SetInt("DefenseLevel", level.m_DefenseLevel);
    m_status->RepaceElement(*levels);
    if (unitData->m_param) CB_Skill::MergeSkills(m_skill, *unitData->m_param, unitData->m_id, BattleRandom());
  }
  // Comes last, because any cached answer may rest on the old record or the old levels.
  CleanAllCachedStatus();
}

void CB_UnitObject::AddSkill(CSON& param) {
  // An entry that does not read leaves the list unchanged; the reason is logged by CB_Skill::Read.
  if (auto skill = CB_Skill::FromParam(param, unitData ? unitData->m_id : std::string(), BattleRandom()))
    m_skill.push_back(std::move(skill));
}

int32_t CB_UnitObject::AddSkill(const std::string& actionId, EWeaponQuality quality, int32_t coolDown, int32_t maxCharge,
                                int32_t currentCharge, const CSON* param) {
  m_skill.push_back(CB_Skill::FromValues(actionId, quality, coolDown, maxCharge, currentCharge, param));
  // The index of the skill just added.
  return static_cast<int32_t>(m_skill.size()) - 1;
}

// ---- Status queries ----

inline size_t CB_UnitObject::StatusCache::Hash(std::string_view key) noexcept { return StatusKeyHash(key); }

inline CSON::Element* CB_UnitObject::StatusCache::Find(std::string_view key, size_t hash) const {
  // Also guards SlotOf against a table that has no slots yet, where the mask would be worthless.
  if (used_ == 0) return nullptr;
  const uint32_t slot = slots_[SlotOf(key, hash)];
  return slot ? entries_[slot - 1].value.get() : nullptr;
}

// Gives the slot that holds the key, or else the empty slot where it would go. The table must not
// be empty and must have a free slot, or the search would not end; Put sees to that by keeping it
// less than half full.
inline size_t CB_UnitObject::StatusCache::SlotOf(std::string_view key, size_t hash) const {
  // The slot count is a power of two, so the mask replaces a division: with 16 slots, hash 37
  // starts at slot 5 and goes on to 6, 7 and so on, from 15 back to 0.
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = slots_[i];
    if (slot == 0) return i;
    const Entry& entry = entries_[slot - 1];
    // Comparing the stored hash first spares most text comparisons.
    if (entry.hash == hash && SameStatusKey(entry.key, key)) return i;
  }
}

// Slots hold the entry's index plus one, with 0 for empty. The first used_ entries are live and
// those behind them are spares, whose key text and element can be used again.
void CB_UnitObject::StatusCache::Put(std::string_view key, size_t hash, CSON::ElementPtr value) {
  if (!slots_.empty()) {
    const size_t at = SlotOf(key, hash);
    // The key can be present already when a buff hook asked for it while it was being computed.
    // The later answer replaces the earlier one, and the epoch moves because a kept answer
    // changed; adding a new key does not move it.
    if (const uint32_t slot = slots_[at]) {
      Entry& entry = entries_[slot - 1];
      if (entry.value) entry.value->ReturnPool();
      entry.value = std::move(value);
      CB_FilterEpoch::Move();
      return;
    }
  }
  if (used_ == entries_.size()) entries_.emplace_back();
  Entry& entry = entries_[used_];
  entry.hash = hash;
  // After a clearing the same keys often return in the same order, and then the text need not be
  // written again.
  if (!SameStatusKey(entry.key, key)) entry.key.assign(key);
  if (entry.value) entry.value->ReturnPool();  // a spare the answer was not computed in
  entry.value = std::move(value);
  ++used_;
  // Seven entries fit in 16 slots; the eighth asks for 17 and doubles the table to 32. Reindex
  // enters the new entry too, hence the return.
  if (slots_.size() < 2 * used_ + 1) {
    Reindex(std::max<size_t>(16, slots_.size() * 2));
    return;
  }
  slots_[SlotOf(key, hash)] = static_cast<uint32_t>(used_);
}

void CB_UnitObject::StatusCache::Erase(std::string_view key, size_t hash) {
  if (used_ == 0) return;
  const uint32_t slot = slots_[SlotOf(key, hash)];
  if (slot == 0) return;
  CB_FilterEpoch::Move();
  Entry& entry = entries_[slot - 1];
  if (entry.value) entry.value->ReturnPool();
  entry.value = nullptr;
  // The last live entry takes the freed place, so the live ones stay together, and the erased one
  // becomes the first spare.
  std::swap(entry, entries_[used_ - 1]);
  --used_;
  // Rebuilt even at the same size: the moved entry has a new index, and emptying a single slot
  // would cut the search path of keys that lie behind it.
  Reindex(slots_.size());
}

// Only the count and the slots are reset. The elements stay in their entries as spares for the
// next queries, so a reference taken from the cache must not be used after this.
void CB_UnitObject::StatusCache::Clear() {
  if (used_ == 0) return;
  CB_FilterEpoch::Move();
  used_ = 0;
  std::fill(slots_.begin(), slots_.end(), 0u);
}

CSON::ElementPtr CB_UnitObject::StatusCache::TakeSpare() {
  // Offers only the entry that the next new key will occupy; null means the caller has to get an
  // element from the pool.
  if (used_ >= entries_.size()) return nullptr;
  return std::move(entries_[used_].value);
}

CB_UnitObject::StatusCache::~StatusCache() {
  // Goes over all entries, spares included, since those can still hold elements after Clear.
  for (Entry& entry : entries_)
    if (entry.value) entry.value->ReturnPool();
}

void CB_UnitObject::StatusCache::Reindex(size_t slotCount) {
  slots_.assign(slotCount, 0u);
  // Uses the stored hashes, so no key is hashed again. slotCount must be a power of two greater
  // than used_.
  for (size_t i = 0; i < used_; ++i) slots_[SlotOf(entries_[i].key, entries_[i].hash)] = static_cast<uint32_t>(i + 1);
}

// Works out an answer that is not cached and stores it. The start function sets the value that
// stands if neither BaseValue nor a buff changes it.
template <class Start>
CSON::Element& CB_UnitObject::ComputeStatus(std::string_view key, size_t hash, const Start& start) {
  // A spare is emptied as the pool would empty it; it mostly carries this key already, from the
  // same query before the last clearing.
  CSON::ElementPtr e = statusCache_.TakeSpare();
  if (e) {
    e->Reset();
    start(*e);
    // The key has to be on the element before the buffs run, because a buff's GetStatus is handed
    // the element and nothing else.
    if (e->KeyIsNull() || !SameStatusKey(e->Key(), key)) e->SetKey(std::string(key));
  } else {
    e = CSON::Element::GetPooledObject(true);
    start(*e);
    e->SetKey(std::string(key));
  }
  // May query other keys, which are computed and cached within this call. The base value of a key
  // must therefore never lead back to the key itself, or the calls would not end.
  BaseValue(key, *e);

  // The buffs see the value in list order; the walk is over a copy, so a hook that attaches or
  // detaches buffs meanwhile changes nothing of this walk. A unit without buffs has nothing to copy.
  if (!m_buff.empty()) {
    auto buffs = CStaticListPool<BuffDataPtr>::Get(m_buff);
    for (const BuffDataPtr& record : *buffs) {
      if (const auto& buff = record->m_buff()) buff->GetStatus(*e);
    }
    CStaticListPool<BuffDataPtr>::Release(buffs);
  }

  // The cache holds the element from here on; the hooks above may have filled the cache with
  // other keys (or this one) meanwhile, which leaves the element where it is.
  CSON::Element& kept = *e;
  statusCache_.Put(key, hash, std::move(e));
  return kept;
}

// The reference points into the cache and holds until that key is cleaned or computed anew, so
// callers read it at once and do not keep it.
template <class Start>
const CSON::Element& CB_UnitObject::StatusValue(std::string_view key, const Start& start) {
  // A cached answer is read in place: the same value a copy of it would hold, without the copy.
  const size_t hash = StatusCache::Hash(key);
  if (CSON::Element* kept = statusCache_.Find(key, hash)) return *kept;
  return ComputeStatus(key, hash, start);
}

CSON::ElementPtr CB_UnitObject::GetStatus(std::string_view key, CSON::ElementPtr objectToAssign,
                                          const CSON::Element* defaultValue) {
  // The caller receives a copy, in its own object if it gave one, and may change it without
  // touching the cached answer.
  CSON::ElementPtr result = objectToAssign ? std::move(objectToAssign) : CSON::Element::GetPooledObject(true);
  // A cached answer overwrites the whole result, so the default need not be copied first.
  const size_t hash = StatusCache::Hash(key);
  if (CSON::Element* kept = statusCache_.Find(key, hash)) {
    kept->Clone(*result);
    return result;
  }
  if (defaultValue) defaultValue->Clone(*result);
  ComputeStatus(key, hash, [defaultValue](CSON::Element& e) {
    if (defaultValue) defaultValue->Clone(e);
  }).Clone(*result);
  return result;
}

// The typed queries start from their default as the value itself, so no element is made for it
// nor for a copy of the answer.
int32_t CB_UnitObject::GetStatusInt(std::string_view key, int32_t defaultValue) {
  // The default becomes part of the cached answer. For a key that nothing else supplies, a first
  // call with 3 stores 3, and a later call with 5 still gets 3 until the key is cleaned.
  return StatusValue(key, [defaultValue](CSON::Element& e) { e.Int(defaultValue); }).Int();
}

float CB_UnitObject::GetStatusFloat(std::string_view key, float defaultValue) {
  return StatusValue(key, [defaultValue](CSON::Element& e) { e.Float(defaultValue); }).Float();
}

CGridUnit CB_UnitObject::GetStatusGridUnit(std::string_view key, CGridUnit defaultValue) {
  return StatusValue(key, [defaultValue](CSON::Element& e) { e.GridUnit(defaultValue); }).GridUnit();
}

bool CB_UnitObject::GetStatusBool(std::string_view key, bool defaultValue) {
  return StatusValue(key, [defaultValue](CSON::Element& e) { e.Boolean(defaultValue); }).Boolean();
}

std::string CB_UnitObject::GetStatusString(std::string_view key, std::string_view defaultValue) {
  return StatusValue(key, [defaultValue](CSON::Element& e) {
           e.String(std::optional<std::string>(std::string(defaultValue)));
         })
      .String()
      .value_or(std::string());
}

void CB_UnitObject::CleanAllCachedStatus() { statusCache_.Clear(); }

// Removes this key alone. Answers derived from it stay: after a change of "Hp", "HpPercent" has to
// be cleaned as well.
void CB_UnitObject::CleanCachedStatus(std::string_view key) {
  // The kept asset follows the status that names it.
  if (key == "UnitAssetId") UnitAsset_.reset();
  statusCache_.Erase(key, StatusCache::Hash(key));
}

// False means that m_status has nothing under the key and e is unchanged, which lets the cases of
// BaseValue put in their own default.
bool CB_UnitObject::CopyStatus(std::string_view key, CSON::Element& e) const {
  const int32_t index = m_status->IndexOfKey(key);
  if (index < 0) return false;
  auto element = m_status->Item(index);
  if (!element) return false;
  element->Clone(e);
  return true;
}

// Writes the value before any buff has seen it. Cases that call GetStatusInt build on finished
// answers, so buffs on those keys are already counted; cases that read a field are not yet
// affected by buffs.
void CB_UnitObject::BaseValue(std::string_view key, CSON::Element& e) {
  const auto& keys = BaseKeys();
  auto found = keys.find(key);
  if (found == keys.end()) {
    // If m_status lacks the key too, the caller's default stands.
    CopyStatus(key, e);
    return;
  }
  const CB_UnitData& record = Record();
  switch (found->second) {
    case EBaseKey::Hp: e.Int(m_hp); break;
    case EBaseKey::RawHpMax: e.Int(record.m_hpMax); break;
    // Buffs on "RawHpMax" thus carry over into "HpMax", and buffs on "HpMax" come on top without
    // touching the raw value.
    case EBaseKey::HpMax: e.Int(GetStatusInt("RawHpMax")); break;
    case EBaseKey::HpPercent: e.Float(Ratio(GetStatusInt("Hp"), GetStatusInt("HpMax"))); break;
    case EBaseKey::RawHpPercent: e.Float(Ratio(GetStatusInt("Hp"), GetStatusInt("RawHpMax"))); break;
    case EBaseKey::SP: e.Int(Sp); break;
    case EBaseKey::MaxSP:
      if (!CopyStatus(key, e)) e.Int(12);
      break;
    case EBaseKey::Str: e.Int(record.m_physicalAttackPower); break;
    case EBaseKey::Int: e.Int(record.m_magicalAttackPower); break;
    case EBaseKey::Def: e.Int(record.m_physicalDefence); break;
    case EBaseKey::Res: e.Int(record.m_magicalDefence); break;
    case EBaseKey::FirRes: e.Int(record.m_fireResistance); break;
    case EBaseKey::WatRes: e.Int(record.m_waterResistance); break;
    case EBaseKey::ToxRes: e.Int(record.m_toxicResistance); break;
    case EBaseKey::EleRes: e.Int(record.m_electricResistance); break;
    case EBaseKey::EroRes: e.Int(record.m_erosionResistance); break;
    case EBaseKey::FaiRes: e.Int(record.m_faintResistance); break;
    case EBaseKey::FaintPoint: e.Int(m_faintPoint); break;
    case EBaseKey::RawFaintThreshold: {
      const float hpMax = static_cast<float>(GetStatusInt("RawHpMax"));
      const float resistance = static_cast<float>(GetStatusInt("FaiRes"));
      // The resistance counts in ten-thousandths of the raw maximum: 25000 hit points and a
      // resistance of 3 give 2.5 * 3 = 7.5, cut to 7.
      const float threshold = hpMax / 10000.0f * resistance;
      e.Int(std::isfinite(threshold) ? static_cast<int32_t>(std::trunc(threshold)) : 0);
      break;
    }
    case EBaseKey::FaintMultiple: e.Int(0); break;
    case EBaseKey::Fainted: e.Boolean(false); break;
    case EBaseKey::Health:
      // Zero or fewer hit points read as "Dead" whatever m_status says, though a buff may still
      // change the text afterwards.
      if (m_hp < 1)
        e.String("Dead");
      else
        e.String(std::optional<std::string>(m_status->GetString("Health", "Healthy")));
      break;
    case EBaseKey::Active: e.String(std::optional<std::string>(m_status->GetString("Active", "Active"))); break;
    case EBaseKey::BaseDelay: e.Int(record.m_baseDelay); break;
    case EBaseKey::Delay:
      // The offset counts in ten-thousandths: a delay of 30 with offset 2500 gives 30.25.
      e.Float(static_cast<float>(m_delay.m_delay()) + static_cast<float>(m_delay.m_offset) / 10000.0f);
      break;
    case EBaseKey::DelayRecoverRate: e.Float(1.0f); break;
    case EBaseKey::CurrentDelayDeduct:
      if (!CopyStatus(key, e)) e.Int(0);
      break;
    case EBaseKey::DelayDeductResistance:
      if (!CopyStatus(key, e)) {
        // The unit's own status comes first, then the game constant, then 6.
        int32_t resistance = 6;
        if (auto constants = GameConstants(); constants && constants->IndexOfKey("GameConst") >= 0)
          resistance = constants->GetObject("GameConst")->GetInt("DefDelayDeductResis", 6);
        e.Int(resistance);
      }
      break;
    case EBaseKey::MoveCount: e.Int(MoveCount); break;
    case EBaseKey::MaxMoveCount:
      if (!CopyStatus(key, e)) e.Int(1);
      break;
    case EBaseKey::ActionCount: e.Int(ActionCount); break;
    case EBaseKey::MaxActionCount:
      if (!CopyStatus(key, e)) e.Int(1);
      break;
    case EBaseKey::MoveDistance: e.GridUnit(CGridUnit(record.m_moveDistance)); break;
    case EBaseKey::MoveActionId:
      if (!CopyStatus(key, e)) {
        // Stays empty when neither m_status nor the settings name a move action.
        std::string move;
        if (auto constants = GameConstants()) move = constants->GetObject("ActionId")->GetString("Move", "");
        e.String(std::optional<std::string>(move));
      }
      break;
    case EBaseKey::Radius: e.GridUnit(m_radius); break;
    case EBaseKey::Block: e.Boolean(m_block); break;
    case EBaseKey::Hole: e.Boolean(m_hole); break;
    case EBaseKey::SpawnBlock: e.Boolean(m_spawnBlock); break;
    case EBaseKey::Queueable: e.Boolean(record.m_queueable); break;
    case EBaseKey::Targetable: e.Boolean(record.m_targetable); break;
    case EBaseKey::UnitObjectId: e.Int(m_id); break;
    case EBaseKey::TeamDiversity: {
      int32_t diversity = 0;
      if (CB_Manager* manager = CB_Manager::Instance())
        diversity = manager->TrueWorldData()->GetTeamStatus(m_team)->m_teamDiversity;
      e.Int(diversity);
      break;
    }
    case EBaseKey::DiscardSP: {
      int32_t diversity = 0;
      if (CB_Manager* manager = CB_Manager::Instance())
        if (CB_WorldData* world = manager->WorldData()) diversity = world->GetTeamStatus(m_team)->m_teamDiversity;
      // A diversity of 2 or 3 costs 3 and one of 4 costs 2. Everything else costs 4, including the
      // 0 used when there is no battle or no world.
      e.Int(diversity == 2 || diversity == 3 ? 3 : diversity == 4 ? 2 : 4);
      break;
    }
  }
}

// Follows the "Health" status and not m_hp directly, so buffs have their say in whether a unit
// counts as dead.
bool CB_UnitObject::IsAlive() {
  // The text is compared where it is kept; a value of another type reads as its text (and logs
  // a mismatch) exactly as GetStatusString would.
  const CSON::Element& health = StatusValue("Health", [](CSON::Element& e) { e.String(std::optional<std::string>(std::string())); });
  const auto type = health.ElementType();
  // A null text is not "Dead", so such a unit is alive.
  if (type == CSON::Element::EElementType::STRING || type == CSON::Element::EElementType::ASSET)
    return health.StringIsNull() || health.RawString() != "Dead";
  return health.String().value_or(std::string()) != "Dead";
}

// ---- Spawner, asset, equality ----

std::shared_ptr<CB_UnitAsset> CB_UnitObject::UnitAsset() {
  // Once found, the asset is kept until "UnitAssetId" is cleaned or the unit is released. The id
  // from the status goes before the asset in the record.
  if (UnitAsset_) return UnitAsset_;
  const std::string id = GetStatusString("UnitAssetId");
  if (!id.empty()) {
    // Without a database nothing is kept, so the next call asks again.
    if (auto database = CB_UnitAssetDatabase::Get()) UnitAsset_ = database->GetUnitAsset(id);
  } else if (unitData) {
    UnitAsset_ = unitData->unitAsset;
  }
  return UnitAsset_;
}

std::shared_ptr<IB_UnitView> CB_UnitObject::UnitView() {
  // Only a weak reference is held, so the unit does not keep its view alive. A missing view is not
  // remembered and is looked up anew on each call.
  if (auto kept = unitView_.lock()) return kept;
  CB_Manager* manager = CB_Manager::Instance();
  auto view = manager ? manager->UnitView(m_id) : nullptr;
  if (view) unitView_ = view;
  return view;
}

bool CB_UnitObject::IsPlayerControlable() {
  auto view = UnitView();
  return view && view->IsPlayerControlable();
}

CB_UnitObject::UnitPtr CB_UnitObject::Spawner() {
  const int32_t id = m_status->GetInt("Spawner", -1);
  // -1 marks a unit that no other unit spawned.
  if (id == -1) return nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  return world ? world->GetUnitObject(id) : nullptr;
}

EB_Team CB_UnitObject::SpawnerTeam() {
  if (SpawnerTeam_) return *SpawnerTeam_;
  UnitPtr spawner = Spawner();
  // Settled by the first call and kept, NotSet included, so a spawner that leaves the world later
  // does not change the answer.
  SpawnerTeam_ = spawner ? spawner->m_team : EB_Team::NotSet;
  return *SpawnerTeam_;
}

EB_Team CB_UnitObject::GetTargetingSelfTeam(ETargetType targetType) {
  if (targetType == ETargetType::ENEMY_OF_SPAWNER || targetType == ETargetType::ALLY_OF_SPAWNER) {
    // A unit without a known spawner team falls through to its own team.
    const EB_Team team = SpawnerTeam();
    if (team != EB_Team::NotSet) return team;
  }
  return m_team;
}

std::string CB_UnitObject::ToString() const {
  return "[UnitObject:" + std::to_string(m_id) + "] " + Record().m_id;
}

// Cached answers can carry the effect of the buffs dropped here, so they are cleared after them.
// Skills and m_status stay.
void CB_UnitObject::OnRelease() {
  UnitAsset_.reset();
  m_buff.clear();
  CleanAllCachedStatus();
}
