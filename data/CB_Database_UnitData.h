#pragma once
// Rows of the unit table (message "UnitData") and its list message "UnitList".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CDiscreteLevelCurve.h"
#include "core/math/CGridUnit.h"
#include "data/CLinearIntLevelCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/base/SharedHandle.h"
#include "engine/base/SlimList.h"
#include "data/CDatabaseRow.h"
#include "data/CGeneralItem.h"
#include "data/ParamObject.h"

namespace engine {
class ObjectTemplate;
}

class CB_UnitAsset;
class CB_UnitData;

// Data worked out by the table compiler (message "UnitData_BakedData").
struct CB_Database_UnitData_BakedData {
  engine::SlimList<CDatabaseRow> m_SubDatabaseIds;
  engine::SlimList<CompactString> m_preloadWeapon;
  engine::SlimList<CompactString> m_preloadBuff;
  int32_t iid = 0;
  RecordExtension extensionObject;

  static constexpr auto Fields() {
    using B = CB_Database_UnitData_BakedData;
    return record::FieldList{CLIENT_FIELD(B, m_SubDatabaseIds).Key("subDatabaseRow").Number(1),
                      CLIENT_FIELD(B, m_preloadWeapon).Key("preloadWeapon").Number(2),
                      CLIENT_FIELD(B, m_preloadBuff).Key("preloadBuff").Number(3),
                      CLIENT_FIELD(B, iid).Number(4)};
  }
};

class CB_Database_UnitData : public IAssetDependencyList {
 public:
  static constexpr int32_t DataOffset_Data = 0;
  static constexpr int32_t DataOffset_Stat = 10;
  static constexpr int32_t DataOffset_Param = 40;
  static constexpr int32_t DataOffset_Asset = 50;

  // The level set of a unit.
  class IUnitLevel {
   public:
    virtual ~IUnitLevel() = default;
    virtual int32_t UnitLevel() const = 0;
    virtual int32_t SkillLevel() const = 0;
    virtual int32_t Passive1Level() const = 0;
    virtual int32_t Passive2Level() const = 0;
    virtual int32_t BreakLevel() const = 0;
    virtual int32_t ExtraStarLevel() const = 0;
    virtual int32_t FavorabilityLevel() const = 0;
    virtual int32_t DefenseLevel() const = 0;
  };

  std::string m_id;
  CB_Database_UnitData_BakedData m_bakedData;
  engine::SlimList<CompactString> m_class;
  int32_t m_rarity = 0;
  float _size = 0.0f;
  bool m_block = true;
  bool m_hole = false;
  bool m_targetable = true;
  bool m_tickable = true;
  bool m_queueable = true;
  bool m_spawnBlock = true;
  bool m_isUnit = true;
  // The stat curves. Rows of a table repeat the same few curves, so a loaded table holds each
  // distinct curve once and its rows share it: treat a row's curves as read-only, and give a row
  // a new curve rather than editing the one it has. A curve the row does not list is null and
  // reads 0 at every level (StatAt). One-pointer handles: thousands of rows pay for each.
  engine::SharedHandle<CDiscreteLevelCurve> m_baseDelay;
  engine::SharedHandle<CDiscreteLevelCurve> m_moveDistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_hpMax;
  engine::SharedHandle<CLinearIntLevelCurve> m_physcialAttackPower;
  engine::SharedHandle<CLinearIntLevelCurve> m_magicalAttackPower;
  engine::SharedHandle<CLinearIntLevelCurve> m_physicalDefence;
  engine::SharedHandle<CLinearIntLevelCurve> m_magicalDefence;
  engine::SharedHandle<CLinearIntLevelCurve> m_fireResistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_waterResistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_toxicResistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_electricResistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_erosionResistance;
  engine::SharedHandle<CLinearIntLevelCurve> m_faintResistance;
  KeptParam _param;
  CompactString m_prefabNId;
  CompactString m_unitAssetNId;
  CompactString m_prefabHxId;
  CompactString m_unitAssetHxId;
  RecordExtension extensionObject;

  const std::string& RowId() const { return m_id; }
  template <class Curve>
  static int32_t StatAt(const engine::SharedHandle<Curve>& curve, int32_t level) {
    return curve ? curve->GetValue(level) : 0;
  }
  // Makes equal curves of the rows one shared object (the rows of one table part, after reading).
  static void ShareEqualCurves(const std::vector<std::shared_ptr<CB_Database_UnitData>>& rows, size_t from);
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  void m_param(std::shared_ptr<CSON> p) { _param = std::move(p); }
  float m_radius() const { return _size; }
  // The grid values "SpawnRadius" and "SpawnBlockRadius" of the parameters, the size by default.
  CGridUnit m_spawnRadius();
  CGridUnit m_spawnBlockRadius();

  // The skin override, else the regular id when not empty, else the alternative one.
  std::string m_prefabId() const;
  void m_prefabId(std::string id) { Runtime().prefabSkinId = std::move(id); }
  std::string m_unitAssetId() const;
  void m_unitAssetId(std::string id) { Runtime().unitAssetSkinId = std::move(id); }
  // The unit's template (m_prefabId) from the asset loader's immediate form, or null.
  std::shared_ptr<engine::ObjectTemplate> Prefab() const;

  // The unit asset record of m_unitAssetId (looked up once and kept), or null.
  std::shared_ptr<CB_UnitAsset> UnitAsset();
  void ClearUnitAssetCache() {
    if (_runtime) _runtime->unitAsset.reset();
  }

  int32_t DefualtStar() const { return m_rarity - 2; }
  bool ContainClass(std::string_view className) const;
  // True when the row holds any of the classes.
  bool ContainClass(const std::vector<std::string>& classNames) const;
  bool ContainClass(const engine::SlimList<CompactString>& classNames) const;

  static float GetRarityBonus(int32_t unitLevel, int32_t rarity);
  static float GetBreakLevelBonus(int32_t breakLevel);
  static float GetExtraStarBonus(int32_t extraStarLevel);

  // Localised texts by "Unit", the parameter "UnitDescId" (default the id), and the field.
  std::string m_name();
  std::string m_title();
  std::string m_desc();
  std::string GetNameInLanguage(const std::string& language);
  static std::string GetUnitName(const std::string& unitId);

  // A favorability level-up's line and the voice entry that speaks it.
  class CFavorabilityLevelUpVoice {
   public:
    std::string Line;
    std::string SoundBoardId;
  };
  // The rewards of every level from levelFrom + 1 to levelTo, in level order.
  std::vector<CGeneralItem> GetItemsWhenFavorabilityLevelUp(int32_t levelFrom, int32_t levelTo);
  // The reward of one level by the setting "FavorabilityItem" (none without a matching entry).
  static std::optional<CGeneralItem> _FavorabilityLevelUp(const std::optional<std::string>& blueprint, int32_t level);
  // The voice of the highest favorability step the rise passes, or null.
  std::shared_ptr<CFavorabilityLevelUpVoice> GetFavorabilityLevelUpVoice(int32_t levelFrom, int32_t levelTo);
  bool IsUnlockedProfileStory(int32_t levelFrom, int32_t levelTo);

  // Fills the record with the row's unit at the levels (none: the first levels) and returns it;
  // the record keeps the row itself as its dbData. Null for a null row. The row comes with its
  // owner so that a row need not carry a back reference to find it.
  static std::shared_ptr<CB_UnitData> GetUnitDataByLevel(const std::shared_ptr<CB_Database_UnitData>& row,
                                                         const IUnitLevel* level, std::shared_ptr<CB_UnitData> record,
                                                         bool loadSkillsAndBuffs, bool loadDefenseSkill,
                                                         bool removeNonBattleInfo);


  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  static constexpr auto Fields() {
    using U = CB_Database_UnitData;
    return record::FieldList{
        CLIENT_FIELD(U, m_id).Key("ID").Number(1),
        CLIENT_FIELD(U, m_bakedData).Key("BakedData").Number(2),
        CLIENT_FIELD(U, m_class).Key("Class").Number(3),
        CLIENT_FIELD(U, m_rarity).Key("Rarity").Number(4),
        CLIENT_FIELD(U, _size).Key("Size").Number(11),
        CLIENT_FIELD(U, m_block).Key("Block").Number(12),
        CLIENT_FIELD(U, m_hole).Key("Hole").Number(13),
        CLIENT_FIELD(U, m_targetable).Key("Targetable").Number(14),
        CLIENT_FIELD(U, m_tickable).Key("Tickable").Number(15),
        CLIENT_FIELD(U, m_queueable).Key("Queueable").Number(16),
        CLIENT_FIELD(U, m_spawnBlock).Key("SpawnBlock").Number(17),
        CLIENT_FIELD(U, m_isUnit).Key("IsUnit").Number(18),
        CLIENT_FIELD(U, m_baseDelay).Key("BaseDelay").Number(19).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_moveDistance).Key("MoveDistance").Number(20).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_hpMax).Key("HpMax").Number(21).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_physcialAttackPower).Key("Str").Number(22).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_magicalAttackPower).Key("Int").Number(23).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_physicalDefence).Key("Def").Number(24).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_magicalDefence).Key("Res").Number(25).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_fireResistance).Key("FirRes").Number(26).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_waterResistance).Key("WatRes").Number(27).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_toxicResistance).Key("ToxRes").Number(28).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_electricResistance).Key("EleRes").Number(29).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_erosionResistance).Key("EroRes").Number(30).Mark(record::kNoReuse),
        CLIENT_FIELD(U, m_faintResistance).Key("FaiRes").Number(31).Mark(record::kNoReuse),
        CLIENT_FIELD(U, _param).Key("Param").Number(40),
        CLIENT_FIELD(U, m_prefabNId).Key("PrefabID").Number(51),
        CLIENT_FIELD(U, m_unitAssetNId).Key("UnitAsset").Number(52),
        CLIENT_FIELD(U, m_prefabHxId).Key("PrefabIDHx").Number(53),
        CLIENT_FIELD(U, m_unitAssetHxId).Key("UnitAssetHx").Number(54),
    };
  }

 private:
  // What a row gains at run time: the skin overrides other code sets (not stored) and the unit
  // asset it looks up once. A table holds thousands of rows of which a session touches few, so
  // this is made on first need and costs an untouched row one pointer.
  struct RuntimeState {
    std::optional<std::string> prefabSkinId;
    std::optional<std::string> unitAssetSkinId;
    std::shared_ptr<CB_UnitAsset> unitAsset;
  };
  // Owns the state; a copied row gets its own copy, as it did when these were plain members.
  class RuntimeSlot {
   public:
    RuntimeSlot() = default;
    RuntimeSlot(const RuntimeSlot& o) : p_(o.p_ ? std::make_unique<RuntimeState>(*o.p_) : nullptr) {}
    RuntimeSlot(RuntimeSlot&&) noexcept = default;
    RuntimeSlot& operator=(const RuntimeSlot& o) {
      if (this != &o) p_ = o.p_ ? std::make_unique<RuntimeState>(*o.p_) : nullptr;
      return *this;
    }
    RuntimeSlot& operator=(RuntimeSlot&&) noexcept = default;
    explicit operator bool() const { return p_ != nullptr; }
    RuntimeState* operator->() const { return p_.get(); }
    RuntimeState& Make() {
      if (!p_) p_ = std::make_unique<RuntimeState>();
      return *p_;
    }

   private:
    std::unique_ptr<RuntimeState> p_;
  };
  RuntimeState& Runtime() { return _runtime.Make(); }
  std::shared_ptr<CB_UnitData> FillUnitData(const std::shared_ptr<CB_Database_UnitData>& self, const IUnitLevel* level,
                                            std::shared_ptr<CB_UnitData> r, bool loadSkillsAndBuffs, bool loadDefenseSkill,
                                            bool removeNonBattleInfo);

  RuntimeSlot _runtime;
};

struct CB_UnitList {
  std::vector<std::shared_ptr<CB_Database_UnitData>> unitList;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_UnitList, unitList).Key("UnitList").Number(1)}; }
};
