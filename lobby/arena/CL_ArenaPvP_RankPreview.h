#pragma once
// The arena's rank preview: the medal table the PvP records place medals in (the tiers of the game
// constant "PvPRank", lowest first), the texts of a tier's requirement and reward, the tiers shown
// below and above the player's medal (those from the first safe line down dimmed) on the preview's
// tier objects, and the caption of a reward tier.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CL_ArenaPvP_RankPreviewObject;

class CL_ArenaPvP_RankPreview : public engine::MonoBehaviour {
 public:
  // The tier objects below the medal (nearest first) and above it, as many as the layout holds.
  std::vector<engine::Ref<CL_ArenaPvP_RankPreviewObject>> previousRankObjects, nextRankObjects;
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_RankPreview;
    return record::FieldList{CLIENT_FIELD(F, previousRankObjects), CLIENT_FIELD(F, nextRankObjects)};
  }

  // Lays the preview out around the medal (none: found nowhere) from the table as it stands now.
  void Setup(const PVP::PvpMedal* medal);
  const PVP::MedalInfo& ShownTable() const { return _medalInfo; }

  // The medal table, as the PvP records place medals in it.
  using MedalData = PVP::MedalData;
  using MedalInfo = PVP::MedalInfo;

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
 protected:
  void Awake() override;

 private:
  void Bind();
  PVP::MedalInfo _medalInfo;
};
