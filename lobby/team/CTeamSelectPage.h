#pragma once
// The team selection page.
#include "core/CSingleton.h"

class CTeamSelectPage : public CSingleton<CTeamSelectPage> {};
