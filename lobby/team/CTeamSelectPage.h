#pragma once
// The team selection page.
#include "core/base/CSingleton.h"

class CTeamSelectPage : public CSingleton<CTeamSelectPage> {};
