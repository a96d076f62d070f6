#pragma once
// Rows of the chapter table (message "ChapterData"), their stages (message "ChapterLevelData") and
// the list message, whose stored name is "LevelList" like the level table's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/RecordFields.h"
#include "data/CDatabaseRow.h"
#include "data/ParamList.h"
#include "data/ParamObject.h"

class CB_ChapterData;
struct CBuffDescData;

enum class EStageLevelName : int32_t { NONE = 0, NORMAL = 1, HARD = 2, LUNATIC = 3, SIDE_QUEST = 100, ALL = 200 };

CLIENT_ENUM(EStageLevelName, NONE, NORMAL, HARD, LUNATIC, SIDE_QUEST, ALL);

class CB_ChapterStageData : public IAssetDependencyList {
 public:
  static constexpr const char* TYPE_REGULAR = "Regular";
  static constexpr const char* TYPE_STORY = "Story";
  static constexpr const char* TYPE_CINEMATIC = "Cinematic";
  static constexpr const char* TYPE_CHAPTER = "Chapter";

  std::string m_id;
  KeptParam m_param;
  CompactString m_type = TYPE_REGULAR;
  int32_t m_teamLevel = 0;
  EStageLevelName m_stageLevelName = EStageLevelName::NONE;
  ParamList m_lock;
  ParamList m_unlock;
  ParamList m_reward;
  ParamList m_firstTimeReward;
  ParamList m_win;
  ParamList m_lose;
  ParamList m_extraTarget;
  int32_t m_stamina = 0;
  CompactString m_stageNumber;
  int32_t m_unitStamina = -1;
  int32_t m_userLevel = 0;
  CompactString m_levelId;
  engine::SlimList<CompactString> m_tag;
  ParamList m_clearTarget;
  CompactString m_clearFlag;
  RecordExtension extensionObject;

  CB_ChapterStageData();

  // The assets and rows the stage's bonus characters need: the buffs of every "BonusChars" entry,
  // made as a battle makes them, asked for their assets of the full mode whatever the mode asked.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // Makes one bonus character's buff, set up with no owner as a battle sets it up, from its read
  // description; null for a type the battle does not make. The buffs are the battle's, above the
  // tables, so the composition root installs the maker; without it no buff is made (each is
  // logged and left out, as an unknown type is).
  using BuffMaker = std::function<std::shared_ptr<IAssetDependencyList>(const CBuffDescData& desc)>;
  static void SetBuffMaker(BuffMaker maker);

  using Test = std::function<bool(const CSON&)>;

  // One line of the daily event-key cost: an item with what the player holds and what the play uses.
  struct CostLine {
    std::string ItemId;
    int32_t Possession = 0;
    int32_t Usage = 0;
  };
  struct DailyCost {
    std::vector<CostLine> Costs;
    std::string Message;
  };
  static constexpr const char* DAILY_EVENT_COUNT_FLAG = "_Flag_DailyEvent_Count";
  static constexpr const char* DAILY_EVENT_KEY_NORMAL = "_Item_DailyEventKey_Normal";
  static constexpr const char* DAILY_EVENT_KEY_GOLD = "_Item_DailyEventKey_Gold";
  static constexpr const char* DAILY_EVENT_KEY_GOLD_PRODUCT = "item_DailyEventKey_Gold";

  // The chapter that holds the stage (set when its part is read and by every search that finds it;
  // when unset, the stage is looked up by its id and the chapter found is kept).
  std::shared_ptr<CB_ChapterData> ChapterData() const;
  void ChapterData(const std::shared_ptr<CB_ChapterData>& chapter) { chapter_ = chapter; }

  // "???" while the stage hides its name and is closed; else its own name, else its level's.
  std::string Name() const;
  std::string TeamLevelText() const;
  bool Available() const;
  bool Available(const Test& suitable, const Test& passed) const;
  std::string GetLockedText() const;
  // IsCleared, IsFullCleared, TodayClearCount and GetDailyCost read the signed-in player's
  // inventory: they are defined beside the player's state, in player/CB_ChapterStageData_Progress.cpp.
  bool IsCleared() const;
  bool IsFullCleared() const;
  // The plays a day allows, -1 for no limit.
  int32_t GetDailyLimit() const;
  int32_t TodayClearCount() const;
  // What playCount plays cost in daily event keys, and the message to ask with (no cost without a
  // daily limit).
  std::optional<DailyCost> GetDailyCost(int32_t playCount) const;
  void GetItemDropsFirstTime(std::unordered_set<std::string>& itemIds, bool showHidden) const;
  void GetItemDrops(std::unordered_set<std::string>& itemIds, bool showHidden) const;
  void GetItemAppears(std::unordered_set<std::string>& itemIds, bool showHidden) const;

  static constexpr auto Fields() {
    using S = CB_ChapterStageData;
    return record::FieldList{CLIENT_FIELD(S, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(S, m_param).Key("Param").Number(2),
                      CLIENT_FIELD(S, m_type).Key("Type").Number(3),
                      CLIENT_FIELD(S, m_teamLevel).Key("TeamLevel").Number(4),
                      CLIENT_FIELD(S, m_stageLevelName).Key("StageLevelName").Number(5),
                      CLIENT_FIELD(S, m_lock).Key("Lock").Number(6),
                      CLIENT_FIELD(S, m_unlock).Key("Unlock").Number(7),
                      CLIENT_FIELD(S, m_reward).Key("Reward").Number(8),
                      CLIENT_FIELD(S, m_firstTimeReward).Key("FirstTimeReward").Number(9),
                      CLIENT_FIELD(S, m_win).Key("Win").Number(10),
                      CLIENT_FIELD(S, m_lose).Key("Lose").Number(11),
                      CLIENT_FIELD(S, m_extraTarget).Key("ExtraTarget").Number(12),
                      CLIENT_FIELD(S, m_stamina).Key("Stamina").Number(13),
                      CLIENT_FIELD(S, m_stageNumber).Key("StageNumber").Number(14),
                      CLIENT_FIELD(S, m_unitStamina).Key("UnitStamina").Number(15),
                      CLIENT_FIELD(S, m_userLevel).Key("UserLevel").Number(16),
                      CLIENT_FIELD(S, m_levelId).Key("LevelId").Number(17),
                      CLIENT_FIELD(S, m_tag).Key("Tag").Number(18),
                      CLIENT_FIELD(S, m_clearTarget).Key("ClearTarget").Number(19),
                      CLIENT_FIELD(S, m_clearFlag).Key("ClearFlag").Number(20)};
  }

 private:
  mutable std::weak_ptr<CB_ChapterData> chapter_;
};

class CB_ChapterData {
 public:
  static constexpr const char* TYPE_REGULAR = "Regular";
  static constexpr const char* TYPE_EVENT = "Event";
  static constexpr const char* TYPE_SIDE_QUEST = "SideQuest";

  std::string m_id;
  KeptParam _param;
  CompactString m_type;
  engine::SlimList<std::shared_ptr<CB_ChapterStageData>> m_stage;
  int32_t m_order = 0;
  ParamList m_lock;
  ParamList m_unlock;
  RecordExtension extensionObject;

  using Test = CB_ChapterStageData::Test;

  const std::string& RowId() const { return m_id; }
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  const std::shared_ptr<CSON>& m_param() const { return EnsureParam(const_cast<CB_ChapterData*>(this)->_param); }
  bool Available() const;
  bool Available(const Test& suitable, const Test& passed) const;
  // Empty when nothing keeps the chapter closed.
  std::string GetLockedText() const;
  std::string ChapterName() const;
  std::string ChapterNumber() const;
  // The first stage of this chapter with that id, or null.
  std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view stageId) const {
    for (const auto& s : m_stage)
      if (s && s->m_id == stageId) return s;
    return nullptr;
  }

  static constexpr auto Fields() {
    using C = CB_ChapterData;
    return record::FieldList{CLIENT_FIELD(C, m_id).Key("ID").Number(1),
                      CLIENT_FIELD(C, _param).Key("Param").Number(2),
                      CLIENT_FIELD(C, m_type).Key("Type").Number(3),
                      CLIENT_FIELD(C, m_stage).Key("Stages").Number(4),
                      CLIENT_FIELD(C, m_order).Key("Order").Number(5),
                      CLIENT_FIELD(C, m_lock).Key("Lock").Number(6),
                      CLIENT_FIELD(C, m_unlock).Key("Unlock").Number(7)};
  }
};

// Stored under the message name "LevelList", kept apart from the level table's CB_LevelList.
struct CB_ChapterList {
  std::vector<std::shared_ptr<CB_ChapterData>> list;
  RecordExtension extensionObject;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_ChapterList, list).Key("ChapterList").Number(1)}; }
};
