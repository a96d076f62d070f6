#pragma once
// The weapon field guide. Until its screens are built it is a placeholder page: its hub
// navigates it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_WeaponFieldGuidePage : public CLobbyPlaceholderPage {};
