#pragma once
// The bookshelf: the story books the player has found. Until its screens are built it is a placeholder page: its hub
// navigates it, it keeps its address and shows its object.
#include "lobby/shell/CLobbyPlaceholderPage.h"

class CL_BookshelfPage : public CLobbyPlaceholderPage {};
