#pragma once
// The arena's rank preview: the medal table the PvP records place medals in (the tiers of the game
// constant "PvPRank", lowest first), the texts of a tier's requirement and reward, the tiers shown
// below and above the player's medal (those from the first safe line down dimmed), and the caption
// of a reward tier.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

class CSON;

class CL_ArenaPvP_RankPreview {
 public:
  struct MedalData {
    std::string m_MedalName;
    int32_t m_MedalLevel = 0;
    int32_t m_MedalScore = 0;
    int32_t m_MedalScoreMax = 0;
    int32_t m_MedalRank = 0;
    int32_t m_SafeLine = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(MedalData, m_MedalName), CLIENT_FIELD(MedalData, m_MedalLevel),
                        CLIENT_FIELD(MedalData, m_MedalScore), CLIENT_FIELD(MedalData, m_MedalScoreMax),
                        CLIENT_FIELD(MedalData, m_MedalRank), CLIENT_FIELD(MedalData, m_SafeLine)};
    }
  };
  struct MedalInfo {
    std::vector<MedalData> m_MedalInfo;
    std::shared_ptr<CSON> m_WinStreakInfo;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(MedalInfo, m_MedalInfo), CLIENT_FIELD(MedalInfo, m_WinStreakInfo)};
    }
    // The table of the loaded game settings, read afresh; empty when there is none.
    static MedalInfo FromGameSetting();
    // The index of the first tier of that medal's name and level; -1 when none matches.
    int32_t IndexOf(const std::string& medal, int32_t level) const;
  };

  // One shown tier of the preview: its index in the table, or -1 when the place stays hidden.
  struct PreviewSlot {
    int32_t tier = -1;
    bool dimmed = false;
    bool operator==(const PreviewSlot&) const = default;
  };
  struct Preview {
    std::vector<PreviewSlot> previous;  // the tiers below the medal, nearest first
    std::vector<PreviewSlot> next;      // the tiers above it, nearest first
  };
  // The tiers around the medal at index medalIndex (-1: found nowhere) for that many places.
  static Preview Layout(const MedalInfo& info, int32_t medalIndex, size_t previousPlaces, size_t nextPlaces);

  // "what it takes": a score range, a lowest score, or a rank.
  static std::string RequireText(const MedalData& tier);
  // "what it grants for": the same three forms in the reward rows' words.
  static std::string RewardText(const MedalData& tier);
  // A reward tier's caption: a percentage as it stands; a medal ("name_level") named in the table
  // by its reward text; anything else followed by the guild result text, a number as an English
  // ordinal when the language is "en".
  static std::string RewardCaption(const std::string& tierName, const MedalInfo& info, const std::string& language);
  // The medal a tier name "name_level" names (a level that is no number reads 0); none otherwise.
  static std::optional<std::pair<std::string, int32_t>> TierMedal(const std::string& tierName);
};
