/*
 * Shows the medal tiers just below and just above a given medal, and words a tier's requirement
 * and reward. Setup reads the tier table from the game settings, turns the medal into an index in
 * it, has Layout choose a tier for each place and then applies the result to the bound objects.
 * Layout works on the table, the index and the place counts alone and touches no view. The text
 * functions are static and need no Setup.
 */
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"

#include "core/math/CMath.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/arena/CL_ArenaPvP_RankPreviewObject.h"
#include "lobby/pages/TemplateViews.h"
#include "core/text/CompositeFormat.h"
#include "core/text/NumberText.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_RankPreview);

void CL_ArenaPvP_RankPreview::Awake() { Bind(); }

void CL_ArenaPvP_RankPreview::Bind() {
  // The layout's tier objects: "Previous" and "Next" hold one each, nearest to the medal first.
  auto bind = [this](std::vector<engine::Ref<CL_ArenaPvP_RankPreviewObject>>& list, const char* path) {
    engine::Transform* parent = transform()->Find(path);
    // A list that already has entries is left alone, so binding again from Setup does not add the
    // same objects twice.
    if (!list.empty() || !parent) return;
    for (int32_t i = 0; i < parent->childCount(); ++i)
      list.emplace_back(TemplateViews::On<CL_ArenaPvP_RankPreviewObject>(parent->GetChild(i), "."));
  };
  bind(previousRankObjects, "Previous");
  bind(nextRankObjects, "Next");
}

void CL_ArenaPvP_RankPreview::Setup(const PVP::PvpMedal* medal) {
  Bind();
  _medalInfo = MedalInfo::FromGameSetting();
  // No medal counts as index -1. Layout then finds nothing below it and starts the next places at
  // tier 0, the bottom of the table.
  const int32_t index = medal ? _medalInfo.IndexOf(medal->Medal, medal->MedalLevel) : -1;
  const Preview layout = Layout(_medalInfo, index, previousRankObjects.size(), nextRankObjects.size());
  auto apply = [this](std::vector<engine::Ref<CL_ArenaPvP_RankPreviewObject>>& objects, const std::vector<PreviewSlot>& slots) {
    for (size_t j = 0; j < objects.size() && j < slots.size(); ++j) {
      CL_ArenaPvP_RankPreviewObject* object = objects[j].Get();
      if (!object) continue;
      // A negative tier marks a place with nothing to show, so its object is hidden; any other
      // value is an index Layout has already checked against the table.
      if (slots[j].tier < 0)
        object->Show(false);
      else
        object->Setup(_medalInfo.m_MedalInfo[static_cast<size_t>(slots[j].tier)], slots[j].dimmed);
    }
  };
  apply(previousRankObjects, layout.previous);
  apply(nextRankObjects, layout.next);
}

CL_ArenaPvP_RankPreview::Preview CL_ArenaPvP_RankPreview::Layout(const MedalInfo& info, int32_t medalIndex,
                                                                 size_t previousPlaces, size_t nextPlaces) {
  Preview out;
  // Signed 64-bit, so that stepping below tier 0 gives a negative number to test instead of
  // wrapping around as size_t would.
  const auto count = static_cast<int64_t>(info.m_MedalInfo.size());
  // Walking down from the medal, the first safe line and every tier below it are dimmed.
  bool dimmed = false;
  for (size_t j = 0; j < previousPlaces; ++j) {
    // Place 0 is the nearest tier: medal index 5 with three places gives tiers 4, 3 and 2. If tier
    // 3 is a safe line, 4 stays bright while 3 and 2 are dimmed. The medal's own tier is not
    // tested.
    const int64_t tier = static_cast<int64_t>(medalIndex) - 1 - static_cast<int64_t>(j);
    if (tier < 0 || tier >= count) {
      // An empty slot is still added, so that slot j keeps belonging to object j.
      out.previous.push_back({});
      continue;
    }
    // A safe line is any non-zero value of the table's flag.
    dimmed = dimmed || info.m_MedalInfo[static_cast<size_t>(tier)].m_SafeLine != 0;
    out.previous.push_back({static_cast<int32_t>(tier), dimmed});
  }
  for (size_t j = 0; j < nextPlaces; ++j) {
    // Counts upwards and is never dimmed. In a table of 10 tiers, medal index 8 gives tier 9 and
    // then empty slots.
    const int64_t tier = static_cast<int64_t>(medalIndex) + 1 + static_cast<int64_t>(j);
    out.next.push_back(tier < count && tier >= 0 ? PreviewSlot{static_cast<int32_t>(tier), false} : PreviewSlot{});
  }
  return out;
}

std::string CL_ArenaPvP_RankPreview::RequireText(const MedalData& tier) {
  // The order of the tests matters. A maximum of 0 or more means a score range, even if a rank is
  // set too; without a maximum, a rank below 1 means a minimum score alone, and only a rank of 1
  // or more is worded as a rank.
  if (tier.m_MedalScoreMax >= 0)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RequireScoreMinMax"), tier.m_MedalScore,
                                   tier.m_MedalScoreMax);
  if (tier.m_MedalRank < 1)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RequireScore"), tier.m_MedalScore);
  return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RequireRank"), tier.m_MedalRank);
}

// Chooses its case by the same tests as RequireText, but the rank case here gives the score as
// well as the rank.
std::string CL_ArenaPvP_RankPreview::RewardText(const MedalData& tier) {
  if (tier.m_MedalScoreMax >= 0)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RewardPointFormat"), tier.m_MedalScore,
                                   tier.m_MedalScoreMax);
  if (tier.m_MedalRank < 1)
    return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RewardAbovePointFormat"),
                                   tier.m_MedalScore);
  return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.RewardAbovePointRankFormat"),
                                 tier.m_MedalScore, tier.m_MedalRank);
}

// Splits a tier name at its first underscore and reads the level up to the second, if there is
// one: "Gold_2_x" gives "Gold" and 2. A level that is not a number becomes 0, and a name without
// an underscore gives nothing.
std::optional<std::pair<std::string, int32_t>> CL_ArenaPvP_RankPreview::TierMedal(const std::string& tierName) {
  const size_t cut = tierName.find('_');
  if (cut == std::string::npos) return std::nullopt;
  const size_t end = tierName.find('_', cut + 1);
  const std::string level = tierName.substr(cut + 1, end == std::string::npos ? std::string::npos : end - cut - 1);
  return std::make_pair(tierName.substr(0, cut), numbertext::ParseInt32(level).value_or(0));
}

std::string CL_ArenaPvP_RankPreview::RewardCaption(const std::string& tierName, const MedalInfo& info,
                                                   const std::string& language) {
  // A name holding a percent sign is returned untouched, before any attempt to read it as a medal.
  if (tierName.find('%') != std::string::npos) return tierName;
  if (auto medal = TierMedal(tierName))
    if (const int32_t index = info.IndexOf(medal->first, medal->second); index >= 0)
      return RewardText(info.m_MedalInfo[static_cast<size_t>(index)]);
  // Reached when the name has no underscore or its medal is not in the table. Only English passes
  // through the order conversion; other languages keep the name as given.
  const std::string name = language == "en" ? CMath::toEnglishOrder(std::string_view(tierName)) : tierName;
  return name + " " + CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
}
