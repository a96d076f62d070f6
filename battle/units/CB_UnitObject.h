#pragma once
// One unit's live battle state: the unit record it was made from, its side and ownership, hit,
// faint and skill points, delay, move and action counts, a status object of free-form keys, its
// skills and its buffs. Every question battle code asks about a unit goes through one keyed query,
// GetStatus, which starts from the key's base value and lets each buff on the unit modify it; the
// answer is cached until something it reads changes (a buff attached or detached, a buff hook
// dispatched, a damage step, the record replaced), and every such path clears the cache itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/core/CB_Object.h"
#include "battle/units/CB_Skill.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_UnitDelay.h"
#include "player/EB_Team.h"
#include "battle/units/CB_Damage.h"
#include "core/base/CObjectPool.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/loop/IEnumerator.h"
#include "player/CPlayerInfo.h"

class CCollision2D_Circle;
class CB_ActionNode;
class CB_ActionContainer;
class CB_UnitAsset;
class IB_UnitView;

class CB_UnitObject : public CB_Object, public IObjectPoolObject, public std::enable_shared_from_this<CB_UnitObject> {
 public:
  using ECloneMode = EUnitCloneMode;
  using BuffDataPtr = std::shared_ptr<CB_BuffData>;
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  // One application of a damage to this unit: taken from a shared pool, returned after use.
  class DamageOperation : public IObjectPoolObject {
   public:
    UnitPtr Unit;
    // Null when the damager's id names no unit of the current world.
    UnitPtr Damager;
    std::shared_ptr<CB_DamageInfo> DamageSource;

    // The three steps, always called in this order.
    void BeforeDamage();
    std::shared_ptr<CB_DamageInfo> Damage();
    void AfterDamage();

    void OnGet() override {}
    void OnRelease() override {
      Unit.reset();
      Damager.reset();
      DamageSource.reset();
    }
    static CStaticObjectPool<DamageOperation>& Pool() { return CStaticObjectPool<DamageOperation>::GetPool(); }
  };

  // The saved form of a unit. The record is kept by its id only and rebuilt on resume; the view,
  // asset record, collision circle and status cache are not kept.
  struct State {
    int32_t m_id = 0;
    std::optional<std::string> m_name;
    std::string _unitId;
    bool m_block = false;
    bool m_spawnBlock = false;
    bool m_hole = false;
    CGridUnit m_radius;
    int32_t _hp = 0;
    int32_t _faintPoint = 0;
    CB_UnitDelay::State m_delay;
    CRotation m_rotation;
    EB_Team m_team = EB_Team::World;
    int32_t m_teamIndex = 0;
    CGridVector m_position;
    CPlayerInfo::EOwnership Ownership = CPlayerInfo::EOwnership::SELF;
    bool IsOwnerGuildMember = false;
    int32_t MoveCount = 0;
    int32_t ActionCount = 0;
    int32_t _sp = 0;
    std::shared_ptr<CSON> m_status;
    std::vector<CB_Skill::State> m_skill;
    std::vector<CB_BuffData::State> m_buff;

    static constexpr auto Fields() {
      return record::FieldList{
          CLIENT_FIELD(State, m_id).Number(1),          CLIENT_FIELD(State, m_name).Number(2),
          CLIENT_FIELD(State, _unitId).Number(3),       CLIENT_FIELD(State, m_block).Number(4),
          CLIENT_FIELD(State, m_spawnBlock).Number(5),  CLIENT_FIELD(State, m_hole).Number(6),
          CLIENT_FIELD(State, m_radius).Number(7),      CLIENT_FIELD(State, _hp).Number(8),
          CLIENT_FIELD(State, _faintPoint).Number(9),   CLIENT_FIELD(State, m_delay).Number(10),
          CLIENT_FIELD(State, m_rotation).Number(11),   CLIENT_FIELD(State, m_team).Number(12),
          CLIENT_FIELD(State, m_teamIndex).Number(13),  CLIENT_FIELD(State, m_position).Number(14),
          CLIENT_FIELD(State, Ownership).Number(15),    CLIENT_FIELD(State, IsOwnerGuildMember).Number(16),
          CLIENT_FIELD(State, MoveCount).Number(17),    CLIENT_FIELD(State, ActionCount).Number(18),
          CLIENT_FIELD(State, _sp).Number(19),          CLIENT_FIELD(State, m_status).Number(20),
          CLIENT_FIELD(State, m_skill).Number(21),      CLIENT_FIELD(State, m_buff).Number(22)};
    }
  };

  std::shared_ptr<CB_UnitData> unitData;
  EB_Team m_team = EB_Team::World;
  CPlayerInfo::EOwnership Ownership = CPlayerInfo::EOwnership::NPC;
  bool IsOwnerGuildMember = false;
  CB_UnitDelay m_delay;
  std::optional<std::string> m_name;
  int32_t m_teamIndex = 0;
  int32_t m_hp = 0;
  int32_t m_faintPoint = 0;
  std::shared_ptr<CSON> m_status = std::make_shared<CSON>();
  // Sorted by (buff priority, instance id) on every attach.
  std::vector<BuffDataPtr> m_buff;
  std::vector<std::shared_ptr<CB_Skill>> m_skill;
  int32_t Sp = 0;
  int32_t MoveCount = 0;
  int32_t ActionCount = 0;

  // An empty unit, for a resume or a clone to fill.
  CB_UnitObject();
  // A unit built from its record, with optional spawn parameters laid over the record's.
  explicit CB_UnitObject(std::shared_ptr<CB_UnitData> ud, const std::shared_ptr<CSON>& param = nullptr);
  ~CB_UnitObject() override;
  CB_UnitObject(const CB_UnitObject&) = delete;
  CB_UnitObject& operator=(const CB_UnitObject&) = delete;

  // Once the unit's view exists: starting hit points, then the unit's own buffs.
  void OnCreate();
  // Makes the collision circle when there is none.
  void SetUp();
  std::shared_ptr<CCollision2D> m_Collision() override;
  // Switches the unit to another record (a level change); hit points and buffs stay, and the new
  // record's "Skill" entries replace skills of the same name or add new ones.
  void ReplaceUnitData(std::shared_ptr<CB_UnitData> ud);
  // The accessories a unit was spawned with, as its status names them: the ids of "Accessories",
  // then the skins.
  static std::vector<std::string> AccessoryIds(CSON& status);

  // Adds the skill a parameter entry describes (nothing when none reads); random charges draw
  // from the battle's seeded generator.
  void AddSkill(CSON& param);
  // Adds a skill of these values and returns its index in the skill list.
  int32_t AddSkill(const std::string& actionId, EWeaponQuality quality, int32_t coolDown, int32_t maxCharge,
                   int32_t currentCharge, const CSON* param);

  // ---- Status queries ----
  // Fills objectToAssign (a pooled element when null, which the caller returns to the pool) with
  // the key's value after every live buff has seen it, starting from defaultValue when given.
  CSON::ElementPtr GetStatus(std::string_view key, CSON::ElementPtr objectToAssign = nullptr,
                             const CSON::Element* defaultValue = nullptr);
  int32_t GetStatusInt(std::string_view key, int32_t defaultValue = 0);
  float GetStatusFloat(std::string_view key, float defaultValue = 0.0f);
  CGridUnit GetStatusGridUnit(std::string_view key, CGridUnit defaultValue = CGridUnit());
  bool GetStatusBool(std::string_view key, bool defaultValue = false);
  std::string GetStatusString(std::string_view key, std::string_view defaultValue = {});
  void CleanAllCachedStatus();
  void CleanCachedStatus(std::string_view key);
  size_t CachedStatusCount() const { return statusCache_.size(); }

  // The unit's asset record: the one the status "UnitAssetId" names (buffs may change it) in the
  // unit asset database, else the record's own; kept once found.
  std::shared_ptr<CB_UnitAsset> UnitAsset();

  // The unit named by status "Spawner" in the current world, or null.
  UnitPtr Spawner();
  // The unit's view in the running battle: looked up once it is registered, then kept (weakly:
  // the manager owns it). None in a battle without views.
  std::shared_ptr<IB_UnitView> UnitView();
  // Whether the player steers the unit's turns; false without a view.
  bool IsPlayerControlable();
  EB_Team SpawnerTeam();
  EB_Team GetTargetingSelfTeam(ETargetType targetType);

  // Two unit objects are the same unit when they carry the same id (a copy equals its original);
  // two nulls are equal. Pointers to units keep comparing by identity.
  bool Equals(const CB_UnitObject* other) const { return other && other->m_id == m_id; }
  static bool Equals(const UnitPtr& a, const UnitPtr& b) { return (!a && !b) || (a && a->Equals(b.get())); }
  bool operator==(const CB_UnitObject& other) const { return m_id == other.m_id; }
  std::string ToString() const;

  void OnGet() override {}
  // Forgets the view and empties the buff list (no detach hooks).
  void OnRelease() override;

  // ---- Buffs on the unit ----
  BuffDataPtr AttachBuff(const UnitPtr& casterUnitObject, const std::string& buffClassName,
                         const std::shared_ptr<CSON>& pl);
  void DetachBuff(const BuffDataPtr& buffdata);
  void OnSelfBuffAttached(const BuffDataPtr& buffdata);
  void OnSelfBuffDetached(const BuffDataPtr& buffdata);
  // Step tasks: run to their end by the caller; each buff's task is relayed in turn.
  engine::IEnumerator OnTick();
  engine::IEnumerator OnTickEnd();
  engine::IEnumerator OnTurnStart();
  engine::IEnumerator OnTurnEnd();
  engine::IEnumerator OnSelfTurnStart();
  engine::IEnumerator OnSelfTurnEnd();
  engine::IEnumerator OnBeforeSelfAction(NodePtr actionode);
  engine::IEnumerator OnAfterSelfAction(NodePtr actionode);
  engine::IEnumerator OnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionode);
  engine::IEnumerator OnAfterAnyUnitAction(UnitPtr unit, NodePtr actionode);
  engine::IEnumerator OnCustomEvent(std::string eventname, std::shared_ptr<CSON> param);
  // Immediate dispatches.
  bool OnBeforeGetTarget(const NodePtr& actionode);
  void OnCardDiscard(const std::shared_ptr<CB_ActionContainer>& actionContainer);
  void OnBeforeAnyUnitDead(const UnitPtr& unit);
  void OnAfterAnyUnitDead(const UnitPtr& unit);
  void GetActionDataParameter(EActionDataParameter kind, const std::shared_ptr<CB_ActionData>& actionData,
                              const NodePtr& actionNode, CSON::Element& element);
  int32_t GetActionDataParameterInt(EActionDataParameter kind, const std::shared_ptr<CB_ActionData>& actionData,
                                    const NodePtr& actionNode, int32_t value);
  CGridUnit GetActionDataParameterGridUnit(EActionDataParameter kind, const std::shared_ptr<CB_ActionData>& actionData,
                                           const NodePtr& actionNode, CGridUnit value);
  float GetEnemyTargetScore(const UnitPtr& unitObject, float score);
  float GetBeingTargetScore(const UnitPtr& targeter, float score);
  bool OnGetCustomDeck(std::vector<int32_t>& cardsListToFill);

  // ---- Damage, faint and death ----
  // The damage this unit deals with an action effect.
  CB_Damage GetDamage(const CActionEffectInfo& effectInfo);
  // Fills the operation for this unit as target; null when the unit is dead.
  DamageOperation* GetDamageOperation(DamageOperation& operation, const std::shared_ptr<CB_DamageInfo>& info);
  // The three steps on a pooled operation; null when the unit was already dead.
  std::shared_ptr<CB_DamageInfo> Damage(const std::shared_ptr<CB_DamageInfo>& info);
  void Faint();
  void Kill();
  void Dead();
  void OnDead() {}

  // Whether the unit's "Health" status is not "Dead".
  bool IsAlive();
  // This unit as a shared pointer (a non-owning one for a unit that no shared pointer holds).
  UnitPtr Self();

  // ---- Saved state and copies ----
  // The unit's saved form: its fields, a deep copy of the status, each skill's and each buff
  // record's state in list order (each buff writes its own state into its parameters first).
  State GetCurrentState();
  // Fills this empty unit, already entered in the world under the saved id, from a saved form:
  // the fields, the status object itself, the record rebuilt from the design data at the saved
  // levels and accessories, the skills and the buff records (each buff made afresh and restoring
  // itself from its parameters), then the collision circle. No attach hook or notification runs.
  void ResumeState(const State& state);
  // A copy of the unit into objectToAssign (a new object when null). The copy's status is a deep
  // copy; its buff records are those whose buff agrees to go along in the mode, with their
  // parameters copied: in MOCK mode each copy makes its own buff afresh, in the others it shares
  // the source's buff object. ANIMATION copies keep only the skills of SKILL actions (and those
  // whose action is unknown). The copy is registered nowhere.
  UnitPtr Clone(const UnitPtr& objectToAssign, ECloneMode cloneMode);
  UnitPtr Clone(ECloneMode mode) { return Clone(nullptr, mode); }

 private:
  std::weak_ptr<IB_UnitView> unitView_;
  // The kept answers of GetStatus by key. The cache is cleared far more often than it grows (every
  // buff hook, every damage step), so its entries, their key texts and their elements stay
  // allocated across clearings (a cleared entry's element is the spare that the next answer in
  // its place is computed in), and a query hashes its key once.
  class StatusCache {
   public:
    StatusCache() = default;
    StatusCache(const StatusCache&) = delete;
    StatusCache& operator=(const StatusCache&) = delete;
    // Every element, kept or spare, back to the element pool.
    ~StatusCache();
    // A cheap mix of the key's length and its outer (and, for long keys, middle) bytes: keys are
    // short names, and a lookup compares the whole key after the hash anyway.
    static size_t Hash(std::string_view key) noexcept;
    CSON::Element* Find(std::string_view key, size_t hash) const;
    // Keeps value under the key; a value kept there before goes back to the element pool.
    void Put(std::string_view key, size_t hash, CSON::ElementPtr value);
    // Forgets the key, its value back to the element pool.
    void Erase(std::string_view key, size_t hash);
    // Forgets every kept value; the elements stay as spares.
    void Clear();
    // The spare element where the next value will be kept, taken out of the cache; null when
    // there is none.
    CSON::ElementPtr TakeSpare();
    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }

   private:
    struct Entry {
      size_t hash = 0;
      std::string key;
      CSON::ElementPtr value;
    };
    // The slot of the key, or of the empty slot where its search ends.
    size_t SlotOf(std::string_view key, size_t hash) const;
    void Reindex(size_t slotCount);
    std::vector<Entry> entries_;   // the first used_ are live; the rest hold their storage as spares
    std::vector<uint32_t> slots_;  // entry index + 1 by hash (0: none); a power of two, under half full
    size_t used_ = 0;
  };

  // The key's value after every buff has seen it, starting from what start writes into a fresh
  // element; the answer is kept in the cache and returned (valid until the cache next changes).
  template <class Start>
  CSON::Element& ComputeStatus(std::string_view key, size_t hash, const Start& start);
  // The kept or newly computed value of a typed query whose default start writes.
  template <class Start>
  const CSON::Element& StatusValue(std::string_view key, const Start& start);

  const CB_UnitData& Record() const;
  void BaseValue(std::string_view key, CSON::Element& e);
  // Copies the status element of the key into e when the status holds it; false otherwise.
  bool CopyStatus(std::string_view key, CSON::Element& e) const;
  void SortBuffs();

  std::shared_ptr<CCollision2D_Circle> collision_;
  std::shared_ptr<CB_UnitAsset> UnitAsset_;
  std::optional<EB_Team> SpawnerTeam_;
  StatusCache statusCache_;
};
