#pragma once
// Rows of the branch table (message "BranchData") with their levels, materials and work schemes,
// and the list message "BranchList".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/RecordFields.h"
#include "data/ParamList.h"
#include "data/ParamObject.h"

class CBranchData {
 public:
  class CBranchLevelData {
   public:
    // Message "RecipeMaterialData" of the branch table, kept apart from the recipe table's.
    struct CBranchLevelMaterialData {
      CompactString Item;
      int32_t Quantity = 0;
      RecordExtension extensionObject;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(CBranchLevelMaterialData, Item).Number(1),
                          CLIENT_FIELD(CBranchLevelMaterialData, Quantity).Number(2)};
      }
    };

    ParamList Unlocked;
    ParamList Locked;
    engine::SlimList<CBranchLevelMaterialData> Material;
    CompactString Time;
    KeptParam _param;
    RecordExtension extensionObject;

    const std::shared_ptr<CSON>& Param() { return EnsureParam(_param); }

    static constexpr auto Fields() {
      using L = CBranchLevelData;
      return record::FieldList{CLIENT_FIELD(L, Unlocked).Key("Unlock").Number(1),
                        CLIENT_FIELD(L, Locked).Key("Lock").Number(2),
                        CLIENT_FIELD(L, Material).Number(3),
                        CLIENT_FIELD(L, Time).Number(4),
                        CLIENT_FIELD(L, _param).Key("Param").Number(5)};
    }
  };

  class CBranchWorkScheme {
   public:
    CompactString Id;
    int32_t Level = 0;
    CompactString Time;
    int32_t Stamina = 0;
    int32_t Exp = 0;
    ParamList UnitRequirement;
    KeptParam _drops;
    KeptParam _param;
    CompactString Type;
    RecordExtension extensionObject;

    const std::shared_ptr<CSON>& Drops() { return EnsureParam(_drops); }
    const std::shared_ptr<CSON>& Param() { return EnsureParam(_param); }
    // The item ids the drop table can give.
    std::unordered_set<std::string> GetPossibleItems();
    // Whether the player's unit of that inventory id meets every requirement (a scheme without
    // requirements takes any unit, owned or not). It reads the player's units, so it is defined
    // beside the player's state, in player/CBranchData_UnitRequirement.cpp.
    bool FitUnitRequirement(std::string_view invId) const;
    // Appends one localised text per recognised requirement, in order; returns the list.
    std::vector<std::string> GetUnitRequirementText(std::vector<std::string>* texts = nullptr) const;

    std::string Name() const { return GetName(Id.str()); }
    std::string Desc() const { return GetDesc(Id.str()); }
    static std::string GetName(const std::string& id);
    static std::string GetDesc(const std::string& id);

    static constexpr auto Fields() {
      using W = CBranchWorkScheme;
      return record::FieldList{CLIENT_FIELD(W, Id).Key("ID").Number(1),
                        CLIENT_FIELD(W, Level).Number(2),
                        CLIENT_FIELD(W, Time).Number(3),
                        CLIENT_FIELD(W, Stamina).Number(4),
                        CLIENT_FIELD(W, Exp).Number(5),
                        CLIENT_FIELD(W, UnitRequirement).Number(6),
                        CLIENT_FIELD(W, _drops).Key("Drops").Number(7),
                        CLIENT_FIELD(W, _param).Key("Param").Number(8),
                        CLIENT_FIELD(W, Type).Number(9)};
    }

   private:
    // The first requirement key that a requirement object holds ("Class", "Race", "MinLevel",
    // "MinSkillLevel", "MinPassive1Level", "MinPassive2Level", "MinBreakLevel",
    // "MinDefenseLevel", "MinStar", tried in that order), or null.
    static const char* RequirementKey(const CSON& requirement);
  };

  CompactString Id;
  KeptParam _param;
  CompactString Region;
  engine::SlimList<std::shared_ptr<CBranchLevelData>> Level;
  engine::SlimList<std::shared_ptr<CBranchWorkScheme>> WorkScheme;
  RecordExtension extensionObject;

  std::string_view RowId() const { return Id.view(); }
  const std::shared_ptr<CSON>& Param() { return EnsureParam(_param); }
  // The level record of a level number counted from 1, or null outside 1..number of levels.
  std::shared_ptr<CBranchLevelData> GetLevelData(int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) > Level.size()) return nullptr;
    return Level[static_cast<size_t>(level) - 1];
  }

  // The text of the level's conditions; none for a missing level, a level without unlock
  // conditions or an empty text.
  std::optional<std::string> LevelLockedText(int32_t level) const;
  std::string Name() const;
  std::string Desc() const;

  static constexpr auto Fields() {
    using B = CBranchData;
    return record::FieldList{CLIENT_FIELD(B, Id).Key("ID").Number(1),
                      CLIENT_FIELD(B, _param).Key("Param").Number(2),
                      CLIENT_FIELD(B, Region).Number(3),
                      CLIENT_FIELD(B, Level).Number(4),
                      CLIENT_FIELD(B, WorkScheme).Number(5)};
  }
};

struct CBranchList {
  std::vector<std::shared_ptr<CBranchData>> BranchList;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBranchList, BranchList).Number(1)}; }
};
