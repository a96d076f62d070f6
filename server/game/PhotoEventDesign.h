#pragma once
// The photos of the photo events, as the game settings' event pages ("Event"."Events", each
// page's "Param"."Photos") give them to the client: each photo's treasure box, its completion
// mission and the missions its "Unlock" list asks to be cleared first. The server draws a photo's
// pieces from that box and rewards the completion mission only once the box is empty.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

class PhotoEventDesign {
 public:
  struct Photo {
    std::string eventId, name, treasureBoxId, completedMissionId;
    std::vector<std::string> unlockClear;
  };
  // Every photo of every photo event, read once from the game settings.
  static std::shared_ptr<const std::vector<Photo>> Photos();
  // The photo of that box or of that completion mission; none for none.
  static std::optional<Photo> PhotoOfBox(const std::string& boxId);
  static std::optional<Photo> PhotoOfMission(const std::string& missionId);
};

}  // namespace server
