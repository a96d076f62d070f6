/*
 * Fills one reward row of the PvP rankings from a reward tier: the base row takes the tier first,
 * then the medal view and the caption are written from the result. Both rank checks hand the
 * question to the base row.
 */
#include "lobby/arena/CL_ArenaPvP_RewardObject.h"

#include "core/device/CPlayerSetting.h"
#include "core/math/CMath.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUI_PvpMedal.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_RewardObject);

void CL_ArenaPvP_RewardObject::Setup(const CWantedBossEventManager::CRewardTier& tier) {
  SetupCore(tier);
  _medalInfo = PVP::MedalInfo::FromGameSetting();
  // With the medal flag off the view is hidden and nothing is loaded into it, so a percentage or
  // place row shows no medal.
  if (CUI_PvpMedal* medal = tierMedalLabel.Get()) {
    if (_isMedalType) medal->LoadMedal(&_tierMedal, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);
    medal->gameObject()->SetActive(_isMedalType);
  }
  // A medal the table holds is captioned by what it takes.
  if (engine::Text* label = tierLabel.Get())
    label->text(CL_ArenaPvP_RankPreview::RewardCaption(tier.TierName, _medalInfo, CPlayerSetting::Language()));
}

bool CL_ArenaPvP_RewardObject::CheckRankPosition(int64_t rank) const { return ReachesRank(rank); }

bool CL_ArenaPvP_RewardObject::CheckRankPosition(const PVP::PvpMedal& medal) const {
  return ReachesMedal(medal);
}
