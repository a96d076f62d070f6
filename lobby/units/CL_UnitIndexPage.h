#pragma once
// The unit index of the field guide. Until its screens are built it is a placeholder page: its hub
// navigates it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_UnitIndexPage : public CLobbyPlaceholderPage {};
