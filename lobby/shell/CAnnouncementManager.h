#pragma once
// Turns the server's posts to the first default event room of the chat service into timed
// notices: an announcement banner that repeats its text, or a kick notice whose confirmation logs
// the player out to the prepare scene. Each notice waits, in real time, for the moment it names;
// notices due within a second or already past are dropped, and a repeat is scheduled only once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/social/chat/ProcessedMessage.h"

class CSocketIOManager;

class CAnnouncementManager : public engine::MonoBehaviour {
 public:
  enum class AnnouncementType : int32_t { announcement = 0, kick = 1 };

  class AnnouncementData {
   public:
    std::string AnnouncementTypeString = "announcement";
    std::string text;
    // Milliseconds since the Unix epoch; empty for the earliest possible date.
    std::string timeBegin;
    int32_t loopTime = -1;
    AnnouncementType announcementType = AnnouncementType::announcement;

    // Same text, kind and begin text.
    bool operator==(const AnnouncementData& other) const {
      return text == other.text && announcementType == other.announcementType && timeBegin == other.timeBegin;
    }
    // The record of a message text (a JSON object whose keys are the field names); none for
    // text that is not a JSON object. Raises std::exception on malformed JSON.
    static std::optional<AnnouncementData> FromJson(const std::string& json);
  };

  // Every record accepted so far; it only grows, so that a repeat is recognised.
  std::vector<AnnouncementData> announcementList;

  // One message drained from the chat queue.
  void OnRoomMessageDequeue(const ProcessedMessage& message);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator Subscribe();
  engine::IEnumerator AnnouncementTimer(AnnouncementData data, float delay);
  engine::IEnumerator KickTimer(AnnouncementData data, float delay);
  void Handle(const ProcessedMessage& message);

  engine::Ref<CSocketIOManager> socket_;
  int subscription_ = 0;
};

CLIENT_ENUM(CAnnouncementManager::AnnouncementType, announcement, kick);
