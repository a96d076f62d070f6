// The design-table assets: how each reads its parts and answers lookups by id.
#include "assets/CAssetLoader.h"
#include "core/cson/CSON.h"
#include "core/cson/KeptParamSharing.h"
#include "data/CB_Database_Action.h"
#include "data/CB_Database_ActionAnimation.h"
#include "data/CB_Database_Branch.h"
#include "data/CB_Database_Buff.h"
#include "data/CB_Database_Chapter.h"
#include "data/CB_Database_Item.h"
#include "data/CB_Database_Level.h"
#include "data/CB_Database_Recipe.h"
#include "data/CB_Database_Unit.h"
#include "data/ReadProto.h"
#include "data/RowPool.h"
#include "engine/base/Debug.h"
#include "data/CB_Database_Story.h"

namespace {

// Reads a part as list message K and appends its rows (member `list` of K) to rows. The rows and
// their records are packed into the row pool, as they live as long as the table (records that the
// table lets go right after reading, the units' shared curves, are made on the heap by the codec).
template <class K, class Rows, class ListMember>
bool AppendList(Rows& rows, const std::string& bytes, const std::string& name, ListMember member, std::string_view table) {
  // Both guards are locals of this function, so they stay open through the whole ReadProto call,
  // in which the message is decoded. Opened inside the callback they would come too late, because
  // the rows exist by then.
  rowpool::Scope pooled;
  KeptParamSharing sharing;  // rows of a part often carry equal parameters
  // A part that cannot be read still reaches the callback, as an empty message, so nothing is
  // appended and rows keeps what earlier parts put there. The result passed back is ReadProto's
  // own.
  return ReadProto<K>(
      bytes, name,
      [&](K& msg) {
        // Null entries are dropped, so lookups get no null rows from here. The rest keep their
        // stored order, on which the tables with a binary search depend.
        for (auto& r : msg.*member)
          if (r) rows.push_back(std::move(r));
      },
      table);
}

}  // namespace

// The asset id is the class's own kAssetId. The macro defines a member function, so it has to be
// used outside the unnamed namespace above.
#define TABLE_GET(cls) \
  std::shared_ptr<cls> cls::Get() { return CAssetLoader::GetAsset<cls>(kAssetId); }

TABLE_GET(CB_Database_Item)
TABLE_GET(CB_Database_Level)
TABLE_GET(CB_Database_Recipe)
TABLE_GET(CB_Database_Buff)
TABLE_GET(CB_Database_ActionAnimation)
TABLE_GET(CB_Database_Action)
TABLE_GET(CB_Database_Unit)
TABLE_GET(CB_Database_Chapter)
TABLE_GET(CB_Database_Branch)
TABLE_GET(CB_Database_Story)

// ---- items, levels, recipes ----

bool CB_Database_Item::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_ItemList>(rows, bytes, name, &CB_ItemList::ItemList, kClassName);
}
// A scan, so the stored order of the items does not matter.
CB_Database_Item::RowPtr CB_Database_Item::Item(std::string_view id) { return ScanById(id); }

bool CB_Database_Level::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_LevelList>(rows, bytes, name, &CB_LevelList::levelList, kClassName);
}
// The rows must be stored in ordinal order of their ids (UTF-16 code units). A row out of place
// can be missed and come back as null although it is in AllRows.
CB_Database_Level::RowPtr CB_Database_Level::Item(std::string_view id) { return BinarySearchById(id); }

bool CB_Database_Recipe::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CRecipeList>(rows, bytes, name, &CRecipeList::recipeList, kClassName);
}
CB_Database_Recipe::RowPtr CB_Database_Recipe::Item(std::string_view id) { return ScanById(id); }

// ---- buffs, action animations, actions ----

bool CB_Database_Buff::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_Database_BuffList>(rows, bytes, name, &CB_Database_BuffList::m_buffs, kClassName);
}
// A lookup also writes to the row: its id goes into the parameter object, where readers find it
// under "Id". A row without parameters is returned as it is, and an unknown id gives null.
CB_Database_Buff::RowPtr CB_Database_Buff::Item(std::string_view id) {
  auto row = BinarySearchById(id);
  if (row && row->m_buffData) SetParamId(*row->m_buffData, std::string(id));
  return row;
}

bool CB_Database_ActionAnimation::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_Database_ActionAnimationList>(rows, bytes, name, &CB_Database_ActionAnimationList::m_actionAnimation, kClassName);
}
CB_Database_ActionAnimation::RowPtr CB_Database_ActionAnimation::Item(std::string_view id) { return ScanById(id); }

bool CB_Database_Action::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_ActionList>(rows, bytes, name, &CB_ActionList::actionList, kClassName);
}
// Needs the same ordinal id order as the levels and buffs.
CB_Database_Action::RowPtr CB_Database_Action::Item(std::string_view id) { return BinarySearchById(id); }

// ---- units ----

bool CB_Database_Unit::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  // An exception from reading or from curve sharing ends here as a log entry and a false result,
  // so the caller sees one kind of failure.
  try {
    // Taken before the read, since AppendList adds at the end: with 40 rows present and a part of
    // 5, from is 40 and the new rows are 40 to 44.
    const size_t from = rows.size();
    if (!AppendList<CB_UnitList>(rows, bytes, name, &CB_UnitList::unitList, kClassName)) return false;
    CB_Database_UnitData::ShareEqualCurves(rows, from);
    return true;
  } catch (const std::exception& e) {
    engine::Debug::Log(e.what());
    return false;
  }
}
CB_Database_Unit::RowPtr CB_Database_Unit::Item(std::string_view id) { return ScanById(id); }

// ---- chapters ----

bool CB_Database_Chapter::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  // Does the work of AppendList by hand, because each stage must also be linked to its chapter
  // while the message is still open.
  rowpool::Scope pooled;
  KeptParamSharing sharing;  // stages share their conditions and rewards
  return ReadProto<CB_ChapterList>(
      bytes, name,
      [&](CB_ChapterList& msg) {
        for (auto& chapter : msg.list) {
          if (!chapter) continue;
          // The links must be made before the push_back below, which moves the chapter pointer
          // away and leaves it null.
          for (auto& stage : chapter->m_stage)
            if (stage) stage->ChapterData(chapter);
          rows.push_back(std::move(chapter));
        }
      },
      kClassName);
}
CB_Database_Chapter::RowPtr CB_Database_Chapter::Item(std::string_view id) { return ScanById(id); }

namespace {
// Walks chapters and their stages in table order and returns the first stage that match accepts,
// or null. Null chapters and stages are skipped, so match can take references.
template <class Match>
std::shared_ptr<CB_ChapterStageData> FindStage(const CB_Database_Chapter::RowList& rows, Match&& match) {
  for (const auto& chapter : rows) {
    if (!chapter) continue;
    for (const auto& stage : chapter->m_stage) {
      if (stage && match(*chapter, *stage)) {
        // Linked again on each hit, so the stage handed out names the chapter it was found in even
        // when the rows were not put in place by AppendDataTo.
        stage->ChapterData(chapter);
        return stage;
      }
    }
  }
  return nullptr;
}
}  // namespace

// If two chapters hold the same stage id, the earlier chapter wins; the overload with a chapter id
// tells them apart.
std::shared_ptr<CB_ChapterStageData> CB_Database_Chapter::GetChapterStageData(std::string_view stageId) {
  return FindStage(AllRows, [&](const CB_ChapterData&, const CB_ChapterStageData& s) { return s.m_id == stageId; });
}
// Both ids must match, so a stage that exists under another chapter gives null.
std::shared_ptr<CB_ChapterStageData> CB_Database_Chapter::GetChapterStageData(std::string_view chapterId, std::string_view stageId) {
  return FindStage(AllRows, [&](const CB_ChapterData& c, const CB_ChapterStageData& s) { return c.m_id == chapterId && s.m_id == stageId; });
}
// Where several stages use one level, the first in table order is returned.
std::shared_ptr<CB_ChapterStageData> CB_Database_Chapter::GetChapterStageDataByLevelId(std::string_view levelId) {
  return FindStage(AllRows, [&](const CB_ChapterData&, const CB_ChapterStageData& s) { return s.m_levelId == levelId; });
}

// ---- branches, stories ----

bool CB_Database_Branch::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CBranchList>(rows, bytes, name, &CBranchList::BranchList, kClassName);
}
CB_Database_Branch::RowPtr CB_Database_Branch::Item(std::string_view id) { return ScanById(id); }

bool CB_Database_Story::AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) {
  return AppendList<CB_StoryList>(rows, bytes, name, &CB_StoryList::list, kClassName);
}
CB_Database_Story::RowPtr CB_Database_Story::Item(std::string_view id) { return ScanById(id); }
