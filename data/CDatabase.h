#pragma once
// The registry of the design tables: one sub-database per table with a cache of rows by id, and
// the step task that loads every table on entering the game, at most maxAsyncNum at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <optional>
#include <unordered_map>
#include <vector>

#include "assets/CAssetLoader.h"
#include "data/CUnitLevel.h"
#include "core/cache/CLRUCache.h"
#include "core/base/CLog.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_ActionAnimation.h"
#include "data/CB_Database_Branch.h"
#include "data/CB_Database_Buff.h"
#include "data/CB_Database_Chapter.h"
#include "data/CB_Database_Item.h"
#include "data/CB_Database_Level.h"
#include "data/CB_Database_Recipe.h"
#include "data/CB_Database_Unit.h"
#include "data/RowCache.h"
#include "data/RowIndexIds.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "data/CB_Database_Localization.h"
#include "data/CB_Database_Story.h"

// Something the global manager loads when the game is entered.
class CB_UnitData;

class ILoadAssetOnEnteringGame {
 public:
  virtual ~ILoadAssetOnEnteringGame() = default;
  virtual engine::IEnumerator LoadAssetOnEnteringGame(bool reload) = 0;
};

class CDatabase : public engine::MonoBehaviour, public ILoadAssetOnEnteringGame {
 public:
  // The registry's handle on one table: T the table asset, R its row type.
  template <class T, class R>
  class ISubDatabase : public ILoadAssetOnEnteringGame {
   public:
    ISubDatabase(std::string databaseId, std::string rowClassName)
        : _databaseId(std::move(databaseId)), rowClassName_(std::move(rowClassName)) {
    }

    RowCache<R> Cache;
    std::shared_ptr<T> Database;
    const std::string _databaseId;

    // The step-task load of the table asset; the table is held only once it is completely read.
    // A lookup meanwhile takes the running load over (Load), so there is one copy of the table.
    engine::IEnumerator LoadAssetOnEnteringGame(bool reload) override {
      if (reload) Database = nullptr;
      if (Database) co_return;
      stepLoadFailed_ = false;
      auto loader = std::make_shared<CAssetLoader::ObjectLoader<T>>();
      co_yield loader->GetAsset(_databaseId, true);
      if (Database) co_return;  // a lookup loaded the table while the asset came
      if (!loader->obj) {
        const std::string cls(T::kClassName);
        CLog::Error("Database $" + cls + " == null");
        CLog::Exception(std::runtime_error("Failed to load database asset: $" + cls));
        stepLoadFailed_ = true;
        co_return;
      }
      auto asset = loader->obj;
      // Forgotten however the task ends, also when it is stopped from outside.
      struct Loading {
        ISubDatabase* sub;
        std::shared_ptr<T> asset;
        ~Loading() {
          if (sub->loading_ == asset) sub->loading_ = nullptr;
        }
      } loading{this, asset};
      loading_ = asset;
      co_yield asset->LoadAync();
      if (!Database) Database = asset;
    }

    // Loads the table now, on this thread, when none is held; every row enters the cache.
    virtual void Load() {
      if (Database) return;
      auto asset = TakeAsset();
      if (!asset) return;
      Database = asset;
      Cache.reserve(Cache.size() + asset->AllRows.size());
      for (const auto& row : asset->AllRows)
        if (row) Cache.Put(row->RowId(), row);
    }

    virtual void Unload() {
      CleanCache();
      Database = nullptr;
      loading_ = nullptr;
    }

    // The row of that id (null for an empty or unknown id; an unknown id is reported once and then
    // answered from the cache).
    virtual std::shared_ptr<R> GetData(std::string_view id) {
      Load();
      if (id.empty()) return nullptr;
      if (const auto* cached = Cache.Find(id)) return *cached;
      if (!Database) return nullptr;  // the asset is missing: try again on the next call
      std::shared_ptr<R> row = Database->Item(id);
      if (!row)
        CLog::Warn("Failed to read id " + std::string(id) + " from " + std::string(T::kClassName) + " as " + rowClassName_);
      Cache.Put(id, row);
      return row;
    }

    virtual void CleanCache() { Cache.clear(); }

    // The table's live rows (empty when the table cannot be had).
    const std::vector<std::shared_ptr<R>>& GetAllData() {
      Load();
      static const std::vector<std::shared_ptr<R>> none;
      return Database ? Database->AllRows : none;
    }
    bool IsLoaded() const { return Database != nullptr; }
    // Whether the step-task load of the table asset runs now.
    bool IsLoading() const { return loading_ != nullptr; }
    // Whether the last step-task load found no asset or failed every decoding attempt.
    bool LoadFailed() const { return stepLoadFailed_ || (Database && Database->LoadFailed()); }
    std::string_view TableName() const { return T::kClassName; }

   protected:
    // The table asset with its rows read: the one whose step-task load runs (taken over), else a
    // new one from the asset loader, read now. Null (logged) when there is none.
    std::shared_ptr<T> TakeAsset() {
      if (auto running = loading_) {
        loading_ = nullptr;
        if (running->IsLoading()) {
          running->TakeOverLoad();
          return running;
        }
      }
      auto asset = CAssetLoader::GetAsset<T>(_databaseId);
      if (!asset) {
        CLog::Error("Failed to load database: " + _databaseId);
        return nullptr;
      }
      asset->Load();
      return asset;
    }

   private:
    std::string rowClassName_;
    bool stepLoadFailed_ = false;
    std::shared_ptr<T> loading_;  // the asset whose step-task load runs
  };

  class CDatabase_Item : public ISubDatabase<CB_Database_Item, CItemData> {
   public:
    CDatabase_Item() : ISubDatabase("_db_item", "CItemData") {}
  };
  class CDatabase_Story : public ISubDatabase<CB_Database_Story, CB_StoryData> {
   public:
    CDatabase_Story() : ISubDatabase("_db_story", "CB_StoryData") {}
  };
  class CDatabase_Level : public ISubDatabase<CB_Database_Level, CB_LevelData> {
   public:
    CDatabase_Level() : ISubDatabase("_db_level", "CB_LevelData") {}
  };
  class CDatabase_ActionAnimation : public ISubDatabase<CB_Database_ActionAnimation, CB_Database_ActionAnimationData> {
   public:
    CDatabase_ActionAnimation() : ISubDatabase("_db_actionanimation", "CB_Database_ActionAnimationData") {}
  };

  class CDatabase_Chapter : public ISubDatabase<CB_Database_Chapter, CB_ChapterData> {
   public:
    CDatabase_Chapter() : ISubDatabase("_db_chapter", "CB_ChapterData") {}
    std::unordered_map<std::string, std::shared_ptr<CB_ChapterStageData>> _ChapterStageDataCache;
    std::unordered_map<std::string, std::shared_ptr<CB_ChapterStageData>> _ChapterStageDataCacheByChapterIdStageId;
    std::unordered_map<std::string, std::shared_ptr<CB_ChapterStageData>> _ChapterStageDataCacheByLevelId;

    std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view stageId);
    std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view chapterId, std::string_view stageId);
    std::shared_ptr<CB_ChapterStageData> GetChapterStageDataByLevelId(std::string_view levelId);
    void CleanCache() override;
  };

  class CDatabase_Recipe : public ISubDatabase<CB_Database_Recipe, CRecipeData> {
   public:
    CDatabase_Recipe() : ISubDatabase("_db_recipe", "CRecipeData") {}
    std::unordered_map<std::string, std::shared_ptr<CRecipeData>> itemToRecipeMap;
    std::unordered_map<std::string, std::shared_ptr<CRecipeData>> actionToRecipeMap;
    // Found recipes are kept; a miss scans again on the next call.
    std::shared_ptr<CRecipeData> GetByItemId(std::string_view itemId);
    std::shared_ptr<CRecipeData> GetByActionId(std::string_view actionId);
    void CleanCache() override;
  };

  class CDatabase_Branch : public ISubDatabase<CB_Database_Branch, CBranchData> {
   public:
    CDatabase_Branch() : ISubDatabase("_db_branch", "CBranchData") {}
    std::shared_ptr<CBranchData::CBranchWorkScheme> GetWorkSchemeData(std::string_view workSchemeId);
    std::shared_ptr<CBranchData> GetByRegion(std::string_view region);
  };

  class CDatabase_Buff : public ISubDatabase<CB_Database_Buff, CB_Database_BuffData> {
   public:
    CDatabase_Buff() : ISubDatabase("_db_buff", "CB_Database_BuffData") {}
    // Also writes every row's id into its parameters as "Id".
    void Load() override;
  };

  class CDatabase_Lz : public ISubDatabase<CB_Database_Localization, CB_LocalizationData> {
   public:
    CDatabase_Lz() : ISubDatabase("_db_localization", "CB_LocalizationData") {}
    // The base step load, then the table becomes the localisation manager's source of texts.
    engine::IEnumerator LoadAssetOnEnteringGame(bool reload) override;
    std::shared_ptr<CB_Database_Localization> Db() const { return Database; }
  };

  class CDatabase_Action : public ISubDatabase<CB_Database_Action, CB_ActionData> {
   public:
    CDatabase_Action() : ISubDatabase("_db_action", "CB_ActionData") {}
    RowIndexIds<CB_ActionData> indexIds;
    void Load() override;
    void CleanCache() override;
    // Read the index maps as they stand (built by Load only).
    std::optional<std::string> GetActionIdFromActionIndexId(int32_t iid) const;
    int32_t GetActionIndexIdFromActionId(std::string_view id) const;
    bool isLoaded() const { return IsLoaded(); }
  };

  class CDatabase_Unit : public ISubDatabase<CB_Database_Unit, CB_Database_UnitData> {
   public:
    CDatabase_Unit() : ISubDatabase("_db_unit", "CB_Database_UnitData") {}
    RowIndexIds<CB_Database_UnitData> indexIds;
    // The unit asset database's load first, then the table's.
    engine::IEnumerator LoadAssetOnEnteringGame(bool reload) override;
    void Load() override;
    void CleanCache() override;
    std::optional<std::string> GetUnitIdFromUnitIndexId(int32_t iid) const;
    int32_t GetUnitIndexIdFromUnitId(std::string_view id) const;

    static constexpr int32_t UnitDataCacheSize = 200;
    // (unit id, level set, load skills and buffs, accessory ids joined with ",", load defence
    // skill, remove non-battle information)
    using UnitDataKey = std::tuple<std::string, std::optional<CUnitLevel>, bool, std::string, bool, bool>;

    // The shared record with skills and buffs and no accessories; with ignoreCache a new record
    // that is not cached.
    std::shared_ptr<CB_UnitData> GetUnitDataWithLevel(std::string_view id, const CUnitLevel* level,
                                                      bool loadDefenseSkill = false, bool removeNonBattleInfo = false,
                                                      bool ignoreCache = false);
    // The shared record without the level-filtered skills and buffs (a full record serves too).
    std::shared_ptr<CB_UnitData> GetPartialUnitDataWithLevel(std::string_view id, const CUnitLevel* level,
                                                             bool loadDefenseSkill = false, bool removeNonBattleInfo = false);
    // The shared record with the accessories applied, once, when the record is built.
    std::shared_ptr<CB_UnitData> GetUnitDataWithLevelAndAccessories(std::string_view id,
                                                                    const std::vector<std::string>* accessoryIds,
                                                                    const CUnitLevel* level, bool partial,
                                                                    bool loadDefenseSkill = false,
                                                                    bool removeNonBattleInfo = false);
    // The same with the accessories a unit of the player's inventory wears (none for no unit).
    // Any unit record with the list of accessory ids it wears serves, so the tables need not know
    // the player's inventory: the callers hand CPlayerInfo::CUnitInventory::Unit.
    template <class InvUnit>
    std::shared_ptr<CB_UnitData> GetUnitDataWithLevelAndInvUnit(std::string_view id, const InvUnit* invUnit,
                                                                const CUnitLevel* level, bool partial,
                                                                bool loadDefenseSkill = false) {
      return GetUnitDataWithLevelAndAccessories(id, invUnit ? &invUnit->AccessoryIds : nullptr, level, partial,
                                                loadDefenseSkill, false);
    }
    std::shared_ptr<CB_UnitData> GetUnitDataWithLevelAndInvUnit(std::string_view id, std::nullptr_t,
                                                                const CUnitLevel* level, bool partial,
                                                                bool loadDefenseSkill = false) {
      return GetUnitDataWithLevelAndAccessories(id, nullptr, level, partial, loadDefenseSkill, false);
    }
    static void ResetUnitDataCache();
    // A new empty cache of the full capacity (application start-up).
    static void EditorStaticReset();

    // Writes a unit's accessories into its parameter object (its skins by id, its 3D accessories
    // into "Accessories"), as the accessory feature of the lobby wears them. The composition root
    // installs the writer; without it the parameters are left as the table has them.
    using AccessoryParamWriter = std::function<void(CSON& unitParam, const std::vector<std::string>& accessoryIds)>;
    static void SetAccessoryParamWriter(AccessoryParamWriter writer) { accessoryParamWriter_ = std::move(writer); }

   private:
    static CLRUCache<UnitDataKey, std::shared_ptr<CB_UnitData>>& _unitDataCache();
    // The cached record for the key, built and cached when missing; built tells which.
    std::shared_ptr<CB_UnitData> GetUnitDataWithLevelCached(std::string_view id, const CUnitLevel* level,
                                                            bool loadSkillsAndBuffs, const std::string& accessoryKey,
                                                            bool loadDefenseSkill, bool removeNonBattleInfo, bool& built);

    inline static AccessoryParamWriter accessoryParamWriter_;
  };

  // Every table, in load order: the one list that the registry's load, its cache clean-up,
  // FailedTables and UnloadAll walk.
  using Tables = std::tuple<CDatabase_Lz, CDatabase_Unit, CDatabase_Action, CDatabase_ActionAnimation, CDatabase_Item,
                            CDatabase_Chapter, CDatabase_Story, CDatabase_Recipe, CDatabase_Level, CDatabase_Buff,
                            CDatabase_Branch>;
  static constexpr int32_t kTableCount = static_cast<int32_t>(std::tuple_size_v<Tables>);

  // Table loads that may run at once.
  int32_t maxAsyncNum = 5;

  static CDatabase_Item& Item() { return std::get<CDatabase_Item>(AllTables()); }
  static CDatabase_Chapter& Chapter() { return std::get<CDatabase_Chapter>(AllTables()); }
  static CDatabase_Story& Story() { return std::get<CDatabase_Story>(AllTables()); }
  static CDatabase_Recipe& Recipe() { return std::get<CDatabase_Recipe>(AllTables()); }
  static CDatabase_Level& Level() { return std::get<CDatabase_Level>(AllTables()); }
  static CDatabase_Branch& Branch() { return std::get<CDatabase_Branch>(AllTables()); }
  static CDatabase_Buff& Buff() { return std::get<CDatabase_Buff>(AllTables()); }
  static CDatabase_Action& Action() { return std::get<CDatabase_Action>(AllTables()); }
  static CDatabase_ActionAnimation& ActionAnimation() { return std::get<CDatabase_ActionAnimation>(AllTables()); }
  static CDatabase_Unit& Unit() { return std::get<CDatabase_Unit>(AllTables()); }
  // The localisation table's sub-database, and the table it holds.
  static CDatabase_Lz& Lz() { return std::get<CDatabase_Lz>(AllTables()); }
  static std::shared_ptr<CB_Database_Localization> Lzdb() { return Lz().Db(); }

  // The registry load: the game settings first, then the eleven tables.
  engine::IEnumerator LoadAssetOnEnteringGame(bool reload) override;

  // Class names of the tables whose last step-task load failed (start-up shows them).
  static std::vector<std::string> FailedTables();
  // Every sub-database back to no table and an empty cache (tests).
  static void UnloadAll();

  // The load counters: table loads running, and entries not yet ended.
  int32_t loading() const { return loading_; }
  int32_t all() const { return all_; }

 protected:
  void OnEnable() override;

 private:
  static Tables& AllTables();
  // Calls f on every table, in load order.
  template <class F>
  static void ForEachTable(F&& f) {
    std::apply([&](auto&... table) { (f(table), ...); }, AllTables());
  }
  engine::IEnumerator SubLoad(ILoadAssetOnEnteringGame* table, bool reload);

  int32_t loading_ = 0;
  int32_t all_ = 0;
};
