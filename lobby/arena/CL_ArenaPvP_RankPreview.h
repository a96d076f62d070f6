#pragma once
// The arena's rank preview. For now it holds the medal table the PvP records place medals in:
// the tiers of the game constant "PvPRank", in table order.
#include <cstdint>
#include <memory>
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
  };
};
