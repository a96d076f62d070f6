#pragma once
// Rows of the chapter table (message "ChapterData"), their stages (message "ChapterLevelData") and
// the list message, whose stored name is "LevelList" like the level table's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RecordFields.h"
#include "data/CDatabaseRow.h"
#include "data/ParamObject.h"

class CB_ChapterData;

enum class EStageLevelName : int32_t { NONE = 0, NORMAL = 1, HARD = 2, LUNATIC = 3, SIDE_QUEST = 100, ALL = 200 };

template <>
struct EnumNameTable<EStageLevelName> {
  static constexpr EnumEntry<EStageLevelName> entries[] = {
      {EStageLevelName::NONE, "NONE"},          {EStageLevelName::NORMAL, "NORMAL"}, {EStageLevelName::HARD, "HARD"},
      {EStageLevelName::LUNATIC, "LUNATIC"},    {EStageLevelName::SIDE_QUEST, "SIDE_QUEST"},
      {EStageLevelName::ALL, "ALL"}};
};

class CB_ChapterStageData {
 public:
  static constexpr const char* TYPE_REGULAR = "Regular";
  static constexpr const char* TYPE_STORY = "Story";
  static constexpr const char* TYPE_CINEMATIC = "Cinematic";
  static constexpr const char* TYPE_CHAPTER = "Chapter";

  std::string m_id;
  std::shared_ptr<CSON> m_param;
  std::string m_type = TYPE_REGULAR;
  int32_t m_teamLevel = 0;
  EStageLevelName m_stageLevelName = EStageLevelName::NONE;
  std::vector<std::shared_ptr<CSON>> m_lock;
  std::vector<std::shared_ptr<CSON>> m_unlock;
  std::vector<std::shared_ptr<CSON>> m_reward;
  std::vector<std::shared_ptr<CSON>> m_firstTimeReward;
  std::vector<std::shared_ptr<CSON>> m_win;
  std::vector<std::shared_ptr<CSON>> m_lose;
  std::vector<std::shared_ptr<CSON>> m_extraTarget;
  int32_t m_stamina = 0;
  std::string m_stageNumber;
  int32_t m_unitStamina = -1;
  int32_t m_userLevel = 0;
  std::string m_levelId;
  std::vector<std::string> m_tag;
  std::vector<std::shared_ptr<CSON>> m_clearTarget;
  std::string m_clearFlag;
  std::string extensionObject;

  CB_ChapterStageData();

  // The chapter that holds the stage (set when its part is read and by every search that finds it).
  std::shared_ptr<CB_ChapterData> ChapterData() const { return chapter_.lock(); }
  void ChapterData(const std::shared_ptr<CB_ChapterData>& chapter) { chapter_ = chapter; }

  static constexpr auto Fields() {
    using S = CB_ChapterStageData;
    return std::tuple{record::Member("m_id", &S::m_id).Key("ID").Number(1),
                      record::Member("m_param", &S::m_param).Key("Param").Number(2),
                      record::Member("m_type", &S::m_type).Key("Type").Number(3),
                      record::Member("m_teamLevel", &S::m_teamLevel).Key("TeamLevel").Number(4),
                      record::Member("m_stageLevelName", &S::m_stageLevelName).Key("StageLevelName").Number(5),
                      record::Member("m_lock", &S::m_lock).Key("Lock").Number(6),
                      record::Member("m_unlock", &S::m_unlock).Key("Unlock").Number(7),
                      record::Member("m_reward", &S::m_reward).Key("Reward").Number(8),
                      record::Member("m_firstTimeReward", &S::m_firstTimeReward).Key("FirstTimeReward").Number(9),
                      record::Member("m_win", &S::m_win).Key("Win").Number(10),
                      record::Member("m_lose", &S::m_lose).Key("Lose").Number(11),
                      record::Member("m_extraTarget", &S::m_extraTarget).Key("ExtraTarget").Number(12),
                      record::Member("m_stamina", &S::m_stamina).Key("Stamina").Number(13),
                      record::Member("m_stageNumber", &S::m_stageNumber).Key("StageNumber").Number(14),
                      record::Member("m_unitStamina", &S::m_unitStamina).Key("UnitStamina").Number(15),
                      record::Member("m_userLevel", &S::m_userLevel).Key("UserLevel").Number(16),
                      record::Member("m_levelId", &S::m_levelId).Key("LevelId").Number(17),
                      record::Member("m_tag", &S::m_tag).Key("Tag").Number(18),
                      record::Member("m_clearTarget", &S::m_clearTarget).Key("ClearTarget").Number(19),
                      record::Member("m_clearFlag", &S::m_clearFlag).Key("ClearFlag").Number(20)};
  }

 private:
  std::weak_ptr<CB_ChapterData> chapter_;
};

class CB_ChapterData {
 public:
  static constexpr const char* TYPE_REGULAR = "Regular";
  static constexpr const char* TYPE_EVENT = "Event";
  static constexpr const char* TYPE_SIDE_QUEST = "SideQuest";

  std::string m_id;
  std::shared_ptr<CSON> _param;
  std::string m_type;
  std::vector<std::shared_ptr<CB_ChapterStageData>> m_stage;
  int32_t m_order = 0;
  std::vector<std::shared_ptr<CSON>> m_lock;
  std::vector<std::shared_ptr<CSON>> m_unlock;
  std::string extensionObject;

  const std::string& RowId() const { return m_id; }
  const std::shared_ptr<CSON>& m_param() { return EnsureParam(_param); }
  // The first stage of this chapter with that id, or null.
  std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view stageId) const {
    for (const auto& s : m_stage)
      if (s && s->m_id == stageId) return s;
    return nullptr;
  }

  static constexpr auto Fields() {
    using C = CB_ChapterData;
    return std::tuple{record::Member("m_id", &C::m_id).Key("ID").Number(1),
                      record::Member("_param", &C::_param).Key("Param").Number(2),
                      record::Member("m_type", &C::m_type).Key("Type").Number(3),
                      record::Member("m_stage", &C::m_stage).Key("Stages").Number(4),
                      record::Member("m_order", &C::m_order).Key("Order").Number(5),
                      record::Member("m_lock", &C::m_lock).Key("Lock").Number(6),
                      record::Member("m_unlock", &C::m_unlock).Key("Unlock").Number(7)};
  }
};

// Stored under the message name "LevelList", kept apart from the level table's CB_LevelList.
struct CB_ChapterList {
  std::vector<std::shared_ptr<CB_ChapterData>> list;
  std::string extensionObject;
  static constexpr auto Fields() { return std::tuple{record::Member("list", &CB_ChapterList::list).Key("ChapterList").Number(1)}; }
};
