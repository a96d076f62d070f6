#include "lobby/arena/CL_ArenaPvP_RankPreview.h"

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"

CL_ArenaPvP_RankPreview::MedalInfo CL_ArenaPvP_RankPreview::MedalInfo::FromGameSetting() {
  MedalInfo info;
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return info;
  if (auto node = setting->GameConstant->GetObject("PvPRank")) CSON::ToObject(*node, info);
  return info;
}
