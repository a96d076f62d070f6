/*
 * Turns the conditions in branch rows into localised text and their drop tables into sets of item
 * ids. Each requirement object counts as one requirement: RequirementKey picks the key that
 * decides its kind, and GetUnitRequirementText builds the text from that key alone. Missing or
 * unrecognised input yields no text and no error.
 */
#include "data/CBranchData.h"

#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "data/CLockCondition.h"
#include "data/CLocalizationManager.h"

namespace {

// The requirement kinds, in the order an object's keys are tried.
constexpr const char* kRequirementKeys[] = {"Class",           "Race",          "MinLevel",        "MinSkillLevel", "MinPassive1Level",
                                            "MinPassive2Level", "MinBreakLevel", "MinDefenseLevel", "MinStar"};

}  // namespace

// The order of the table decides, not the order in the object: {MinLevel: 10, Class: Sword} is
// read as "Class" and its level is ignored.
const char* CBranchData::CBranchWorkScheme::RequirementKey(const CSON& requirement) {
  for (const char* key : kRequirementKeys)
    if (requirement.ContainsKey(key)) return key;
  return nullptr;
}

std::unordered_set<std::string> CBranchData::CBranchWorkScheme::GetPossibleItems() {
  std::unordered_set<std::string> items;
  // Drops() is not const because it goes through EnsureParam, and so this method cannot be const
  // either.
  CActionReader::GetAllDropsInDropTable(*Drops(), items);
  return items;
}

// With a list given, the result is a copy of all of it, entries from before the call included.
// Null and unrecognised requirements add no line, so positions need not match UnitRequirement.
std::vector<std::string> CBranchData::CBranchWorkScheme::GetUnitRequirementText(std::vector<std::string>* texts) const {
  std::vector<std::string> own;
  std::vector<std::string>& out = texts ? *texts : own;
  for (const auto& requirement : UnitRequirement) {
    if (!requirement) continue;
    const char* key = RequirementKey(*requirement);
    if (!key) continue;
    const std::string k = key;
    // For these two the value is the last part of the text key, so each class or race has a text
    // of its own. The other kinds share one text with the number filled in.
    if (k == "Class" || k == "Race") {
      out.push_back(CLocalizationManager::GetString(
          {"Lobby", "StageSelect", "Explore", "UnitRequirement", k, requirement->GetString(k, "")}));
    } else {
      std::string format = CLocalizationManager::GetString({"Lobby", "StageSelect", "Explore", "UnitRequirement", k});
      const std::string value = std::to_string(requirement->GetInt(k, 0));
      // Replaces each "{0}" and resumes after the inserted digits: with 10, "{0}-{0}" becomes
      // "10-{0}", then "10-10".
      for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
      out.push_back(std::move(format));
    }
  }
  return texts ? *texts : own;
}

std::optional<std::string> CBranchData::LevelLockedText(int32_t level) const {
  auto data = GetLevelData(level);
  // Only the unlock list decides whether there is a text; the lock list merely contributes to it.
  if (!data || data->Unlocked.empty()) return std::nullopt;
  std::string text = CLockCondition::GetText(&data->Locked, &data->Unlocked);
  if (text.empty()) return std::nullopt;
  return text;
}
