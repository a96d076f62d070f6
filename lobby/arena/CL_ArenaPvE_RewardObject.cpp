/*
 * Fills one row of a reward ranking. The base's SetupCore takes the tier first, then the row shows
 * either a medal or a text caption, and a later rank check switches the mark.
 */
#include "lobby/arena/CL_ArenaPvE_RewardObject.h"

#include "core/device/CPlayerSetting.h"
#include "core/math/CMath.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUI_PvpMedal.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_RewardObject);

std::string CL_ArenaPvE_RewardObject::Caption(const std::string& tierName, const std::string& language) {
  // A percentage stays as it is with a space after it, so "10%" gives "10% ". A place gets the
  // localised suffix: in English "3" becomes "3rd" plus the suffix, in other languages the bare
  // "3" plus the suffix.
  if (tierName.find('%') != std::string::npos) return tierName + " ";
  const std::string number = language == "en" ? CMath::toEnglishOrder(std::string_view(tierName)) : tierName;
  return number + " " + CLocalizationManager::GetString("Lobby.ArenaPvE.GuildResult");
}

void CL_ArenaPvE_RewardObject::Setup(const CWantedBossEventManager::CRewardTier& tier) {
  SetupCore(tier);
  // Medal and caption exclude each other, so both objects are switched here and a reused row drops
  // its former look.
  if (CUI_PvpMedal* medal = tierMedalLabel.Get()) {
    if (_isMedalType) medal->SetMedal(_tierMedal, CUI_PvpMedal::AnimationOption::None);
    medal->gameObject()->SetActive(_isMedalType);
  }
  if (engine::Text* label = tierLabel.Get()) {
    label->text(Caption(tier.TierName, CPlayerSetting::Language()));
    label->gameObject()->SetActive(!_isMedalType);
  }
}

bool CL_ArenaPvE_RewardObject::CheckRankPosition(int64_t rank) {
  const bool reached = ReachesRank(rank);
  if (engine::GameObject* tag = currentTag.Get()) tag->SetActive(reached);
  return reached;
}

bool CL_ArenaPvE_RewardObject::CheckRankPosition(const PVP::PvpMedal& medal) {
  const bool reached = ReachesMedal(medal);
  if (engine::GameObject* tag = currentTag.Get()) tag->SetActive(reached);
  return reached;
}
