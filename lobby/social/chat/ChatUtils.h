#pragma once
// The chat's shared text rules: which joined room stands for a channel type, how a room is named,
// the player's world-channel number, how a typed text is cleaned before it is sent, and the
// per-world-channel message filters that may refuse a text.
#include <cstdint>
#include <optional>
#include <string>

class CL_ChatMessageModel;

class IChatMessageFilter {
 public:
  virtual ~IChatMessageFilter() = default;
  // The text to show when the message may not be sent; none when it may.
  virtual std::optional<std::string> MessageCheck(const std::string& message) const = 0;
};

// Refuses a message holding a referral code: a run of exactly fifteen capital letters and digits
// standing alone, with a digit next to a letter somewhere in it.
class NoReferralCodeFilter : public IChatMessageFilter {
 public:
  std::optional<std::string> MessageCheck(const std::string& message) const override;
  // The code check alone (tests).
  static bool HoldsReferralCode(const std::string& message);
};

class ChatUtils {
 public:
  // The first joined room whose channel info has that type.
  static std::optional<std::string> GetChannelIdByType(const std::string& type);
  // The joined room's channel name, else the localised name of its known prefix, else none.
  static std::optional<std::string> GetChannelNameById(const std::optional<std::string>& id);
  // The number after "_" in the "global" channel's id; 0 when there is none or it is no number.
  static int32_t GetWorldChannelRoomNumber();
  // A typed text cleaned for sending: every surrogate unit and every line feed becomes a space,
  // and the size and quad tags go (their enclosed text stays).
  static std::string SanitizeString(const std::string& text);
  // Only the size and quad tags removed: what a received text keeps before it reaches rich text.
  static std::string RemoveSizeAndQuadTags(const std::string& text);
  // The world-channel number of a room id of the form prefix, "_", number (0 otherwise).
  static int32_t RoomNumberOfId(const std::string& id);
  // A message as one line: with the channel's name in the widget's form ("Lobby.Chat.ChatWidgetFormat":
  // channel, author, body), else in the chat page's ("Lobby.Chat.ChatPageFormat": author, body);
  // tags taken from the author's name or the body where asked; at most 140 UTF-16 units.
  static std::string FormatMessage(const CL_ChatMessageModel& model, bool includeChannelName, bool removeTagFromName,
                                   bool removeTagFromMessage);
  static constexpr size_t kOneLineLength = 140;
};
