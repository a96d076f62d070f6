/*
 * Decides whether chapters and stages are open, builds the texts shown for them, and gathers the
 * items, assets and rows a stage refers to. A stage is judged by its chapter first, then by its
 * own lock lists, and a stage of type Chapter also by the chapter its level id names.
 * Bonus-character buffs are built through one shared maker, which has to be installed before a
 * stage is asked for its assets or rows, or those buffs are left out.
 */
#include "data/CB_ChapterData.h"

#include <unordered_set>

#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "data/CLockCondition.h"
#include "data/CUnitReader.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "data/CLocalizationManager.h"

namespace {
std::string Text(std::vector<std::string> path) { return CLocalizationManager::GetString(path); }
}  // namespace

// ---- chapters ----

bool CB_ChapterData::Available() const { return CLockCondition::Available(m_lock, m_unlock); }
bool CB_ChapterData::Available(const Test& suitable, const Test& passed) const {
  return CLockCondition::Available(m_lock, m_unlock, suitable, passed);
}
std::string CB_ChapterData::GetLockedText() const { return CLockCondition::GetText(&m_lock, &m_unlock); }

std::string CB_ChapterData::ChapterName() const {
  if (m_param()->GetBoolean("HideNameWhenLocked", false) && !Available()) return "???";
  return Text({"Stage", m_id, "Name"});
}
std::string CB_ChapterData::ChapterNumber() const {
  std::string number = Text({"Stage", m_id, "Number"});
  return number.empty() ? ChapterName() : number;
}

// ---- stages ----

std::shared_ptr<CB_ChapterData> CB_ChapterStageData::ChapterData() const {
  // The link is weak because the chapter owns its stages through m_stage; a shared pointer back
  // would form a cycle that is never freed.
  if (auto chapter = chapter_.lock()) return chapter;
  // The search sets the link of the stage it finds, which is this one when the table holds it.
  if (auto found = CDatabase::Chapter().GetChapterStageData(m_id)) {
    // A stage object from outside the table differs from the one found under its id, so the link
    // is copied here to spare later calls the search.
    auto chapter = found->chapter_.lock();
    chapter_ = chapter;
    return chapter;
  }
  return nullptr;
}

std::string CB_ChapterStageData::Name() const {
  // Available() includes the chapter's lock, so the name is also hidden when only the chapter is
  // closed.
  if (m_param && m_param->GetBoolean("HideNameWhenLocked", false) && !Available()) return "???";
  std::string own = Text({"Stage", m_id, "Name"});
  if (!own.empty()) return own;
  auto level = CDatabase::Level().GetData(m_levelId);
  return level ? level->m_name() : std::string();
}

std::string CB_ChapterStageData::TeamLevelText() const {
  std::string text = m_param ? m_param->GetString("TeamLevelText", "") : std::string();
  // The key's presence decides, not its text: an empty "TeamLevelText" shows nothing, while
  // without the key a team level of 30 gives "30".
  if (m_param && m_param->ContainsKey("TeamLevelText")) return text;
  return std::to_string(m_teamLevel);
}

bool CB_ChapterStageData::Available() const {
  // A stage whose chapter cannot be found is not closed by that; its own lists still decide.
  if (auto chapter = ChapterData(); chapter && !chapter->Available()) return false;
  if (!CLockCondition::Available(m_lock, m_unlock)) return false;
  if (m_type != TYPE_CHAPTER) return true;
  auto target = CDatabase::Chapter().GetData(m_levelId);
  // A level id that matches no chapter leaves the stage open.
  return !target || target->Available();
}

// Takes the same three steps as the overload without tests, handing the caller's tests to each; a
// change to one belongs in both.
bool CB_ChapterStageData::Available(const Test& suitable, const Test& passed) const {
  if (auto chapter = ChapterData(); chapter && !chapter->Available(suitable, passed)) return false;
  if (!CLockCondition::Available(m_lock, m_unlock, suitable, passed)) return false;
  if (m_type != TYPE_CHAPTER) return true;
  auto target = CDatabase::Chapter().GetData(m_levelId);
  return !target || target->Available(suitable, passed);
}

// Asks in the order Available() checks, and the first text that is not empty wins, so a closed
// chapter's reason hides the stage's own.
std::string CB_ChapterStageData::GetLockedText() const {
  if (auto chapter = ChapterData()) {
    std::string text = chapter->GetLockedText();
    if (!text.empty()) return text;
  }
  std::string text = CLockCondition::GetText(&m_lock, &m_unlock);
  if (!text.empty() || m_type != TYPE_CHAPTER) return text;
  auto target = CDatabase::Chapter().GetData(m_levelId);
  return target ? target->GetLockedText() : std::string();
}

int32_t CB_ChapterStageData::GetDailyLimit() const { return m_param ? m_param->GetInt("DailyLimit", -1) : -1; }

void CB_ChapterStageData::GetItemDropsFirstTime(std::unordered_set<std::string>& itemIds, bool showHidden) const {
  CUnitReader::GetDrops(m_firstTimeReward, itemIds, showHidden);
}

void CB_ChapterStageData::GetItemDrops(std::unordered_set<std::string>& itemIds, bool showHidden) const {
  CUnitReader::GetDrops(m_reward, itemIds, showHidden);
  // Only a regular stage adds its level's drops; other types stop at their own rewards.
  if (m_type != TYPE_REGULAR) return;
  if (auto level = CDatabase::Level().GetData(m_levelId)) level->GetItemDrops(itemIds, showHidden);
}

// Both calls add to the caller's set without clearing it, so an item in both reward lists appears
// once.
void CB_ChapterStageData::GetItemAppears(std::unordered_set<std::string>& itemIds, bool showHidden) const {
  GetItemDropsFirstTime(itemIds, showHidden);
  GetItemDrops(itemIds, showHidden);
}

// ---- the bonus characters' dependencies ----

namespace {
// A static inside the function is built on first use, so a maker can be installed during static
// initialisation of another source file.
CB_ChapterStageData::BuffMaker& InstalledBuffMaker() {
  static CB_ChapterStageData::BuffMaker maker;
  return maker;
}
// Once this action has run, the maker is empty and SetBuffMaker must be called again.
const engine::ResetRegistry::Registration kReset_CB_ChapterStageData{"CB_ChapterStageData.BuffMaker",
                                                                    [] { InstalledBuffMaker() = nullptr; }};

// The buffs of every "BonusChars" entry's "Buff" list, in order, each set up with no owner; a type
// the factory does not make is logged and left out.
std::vector<std::shared_ptr<IAssetDependencyList>> BonusCharBuffs(const CSON& param) {
  std::vector<std::shared_ptr<IAssetDependencyList>> buffs;
  auto bonus = param.GetArray("BonusChars");
  if (!bonus) return buffs;
  for (int32_t b = 0; b < bonus->Count(); ++b) {
    auto entry = bonus->Item(b);
    auto character = entry ? entry->Object() : nullptr;
    auto list = character ? character->GetArray("Buff") : nullptr;
    if (!list) continue;
    for (int32_t i = 0; i < list->Count(); ++i) {
      auto item = list->Item(i);
      auto desc = item ? item->Object() : nullptr;
      if (!desc) continue;
      // A description naming a buff row is that row's description with its own keys over it.
      if (auto rowId = desc->GetString("BuffId"); rowId && !rowId->empty())
        if (auto row = CDatabase::Buff().GetData(*rowId); row && row->m_buffData) {
          // The merge writes into its target, so it works on a clone; otherwise this entry's keys
          // would stay in the shared table row.
          auto merged = row->m_buffData->Clone();
          merged->RepaceElement(*desc->Clone());
          desc = merged;
        }
      // A "BuffId" whose row is missing or has no parameters is no error here: the description is
      // read as it stands.
      CBuffDescData read = CActionReader::ReadBuffDescData(*desc);
      const std::string type = read.type.value_or("");
      const CB_ChapterStageData::BuffMaker& maker = InstalledBuffMaker();
      std::shared_ptr<IAssetDependencyList> buff = maker ? maker(read) : nullptr;
      if (!buff) {
        engine::Debug::Log("Buff Cannot create:" + type);
        continue;
      }
      buffs.push_back(buff);
    }
  }
  return buffs;
}
}  // namespace

void CB_ChapterStageData::SetBuffMaker(BuffMaker maker) { InstalledBuffMaker() = std::move(maker); }

void CB_ChapterStageData::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  if (!m_param || !m_param->ContainsKey("BonusChars")) return;
  // The buffs are made anew for each call and dropped after the loop.
  for (const auto& buff : BonusCharBuffs(*m_param)) buff->GetAssetIds(EDependencyMode::FULL, ids);
}

std::optional<std::vector<CDatabaseRow>> CB_ChapterStageData::GetSubDatabaseRowIds() {
  // No "BonusChars" key gives nullopt, whereas a key whose buffs name no rows gives an empty list.
  if (!m_param || !m_param->ContainsKey("BonusChars")) return std::nullopt;
  std::vector<CDatabaseRow> rows;
  std::unordered_set<CDatabaseRow> seen;
  // Keeps the first occurrence of each row: buffs naming A, B and then B, C give A, B, C.
  for (const auto& buff : BonusCharBuffs(*m_param))
    if (auto sub = buff->GetSubDatabaseRowIds())
      for (const auto& row : *sub)
        if (seen.insert(row).second) rows.push_back(row);
  return rows;
}
