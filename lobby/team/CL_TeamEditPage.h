#pragma once
// The team edit page at Lobby/TeamEdit: the player's teams outside a battle, through the team
// formation page it hosts (its teams, their units and decks, and the formation's steps under the
// page's address), over a blocker and the paused, blurred lobby camera.
#include <string>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPage_SimpleSubPage.h"

class CL_TeamFormationPage;

class CL_TeamEditPage : public CLobbyPage_SimpleSubPage {
 public:
  static constexpr const char* URL = "TeamEdit";

  // Runs before the page's template is loaded: waits one frame.
  static engine::IEnumerator PreSetUp();

  engine::Ref<engine::GameObject> Block;
  engine::Ref<CL_TeamFormationPage> TeamFormationPage;

  // Waits until the hosted team formation page is set up.
  engine::IEnumerator SetUp() override;
  // The whole address below the page belongs to the team formation page and its steps.
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

 protected:
  void Awake() override;
  void SelfShow(bool show, bool animated) override;

 private:
  void Bind();
  bool bound_ = false;
};
