#pragma once
// The chapter about support units: the player's own support unit set on the friend page, then,
// on the way into stage 2 of chapter 2, a friend's support unit taken into the team's fourth
// place from the friend list.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "tutorial/QvTutorialChapterLogic.h"

class QvTutorial_SetFriendUseFriend : public engine::Cloneable<QvTutorial_SetFriendUseFriend, QvTutorialChapterLogic> {
 public:
  static constexpr auto Fields() { return QvTutorialChapterLogic::Fields(); }
  engine::IEnumerator DoHardcodedConcreteChapterLogic() override;

  // The id of the overlay copy of the fourth place of the team the current page shows: its
  // "TeamIndex" parameter in decimal, left empty when it holds no integer.
  static std::string FriendSlotID();
};
