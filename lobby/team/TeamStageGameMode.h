#pragma once
// What the battle after team formation is: it steers auto formation, the friend list and the ban
// marks. The team formation page names it CL_TeamFormationPage::StageGameMode; it travels in page
// parameters by name.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class ETeamStageGameMode : int32_t { Standard = 0, WantedBoss = 1, PVP = 2 };

CLIENT_ENUM(ETeamStageGameMode, Standard, WantedBoss, PVP);
