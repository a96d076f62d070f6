#pragma once
// The friend page of the social hub (Lobby/Friend/FriendSelect): it shows the shared friend panel
// in management mode at its own place. The panel's chosen tab and whether its lists start again
// are kept in the parameters of the lobby's current history entry ("TabPage", "ResetAll"), so a
// return to the same entry shows the panel as it was left.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"

namespace engine {
class Transform;
}  // namespace engine

class CL_FriendSelectPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FriendSelect";

  engine::Ref<engine::Transform> FriendSelectPageTrs;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  // Keeps the chosen tab in the current history entry.
  void SaveTabPage(int32_t index);
  // The tab an entry's parameters name: a number, or the text of one as an address gives it; 0
  // otherwise.
  static int32_t TabPageOf(const CSON& entry);
  // Makes the shared panel when needed, sets it up in management mode and shows it here.
  static engine::IEnumerator SetFriendSelect(engine::Ref<CL_FriendSelectPage> page, bool show, bool animated);

 protected:
  void Awake() override;
};
