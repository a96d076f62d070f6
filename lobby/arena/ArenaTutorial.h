#pragma once
// The arena pages' first-visit tutorials: their pages listed in a game constant, shown once per
// player.
#include <string>
#include <vector>

#include "ui/popups/CUI_TutorialBox.h"

namespace arenatutorial {

// The pages of the game constant `key`'s list of the same name (title and content text ids, a
// picture id that names the language in {0}, full page or not); none without it.
std::vector<CUI_TutorialBox::TutorialPageData> Pages(const char* key);
// Shows the pages unless the player's preference `group`/`shownKey` says they were seen; however
// the box is closed, it marks them seen. A box that cannot open logs `failure`.
void ShowOnce(std::vector<CUI_TutorialBox::TutorialPageData> pages, const char* group, const char* shownKey,
              const std::string& failure);

}  // namespace arenatutorial
