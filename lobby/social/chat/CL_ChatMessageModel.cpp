/*
 * Turns a received chat message into the fields and sizes that a list item is drawn with. The
 * constructor copies the message, reads its kind from the meta message and tries a first size
 * calculation. The container size stays zero until both a text size and a style are present; the
 * list item supplies them later and calls CalculateSize again. CustomSlotSize then derives the
 * slot's height from the container's. The time methods share one conversion, so an unusable
 * timestamp gives the same fallback moment in each.
 */
#include "lobby/social/chat/CL_ChatMessageModel.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/crypto/CTime.h"
#include "data/CLocalizationManager.h"

CL_ChatMessageModel::CL_ChatMessageModel(const ProcessedMessage& message, std::optional<engine::Vector2> textSize,
                                         std::optional<MessageItemStyleSetting> style)
    : AuthorId(message.author),
      AuthorName(message.authorName),
      Message(message.textMessage),
      ChannelId(message.roomName),
      TitleId(message.titleId),
      IconId(message.iconId),
      MetaMessage(message.metaMessage),
      MessageId(message.id),
      TimeStamp(message.timestamp),
      SizeOfText(textSize),
      Style(std::move(style)) {
  SetSizeMode(SlotSizeMode::CustomRectSize);
  auto [type, data] = ParseMetaMessage(MetaMessage);
  MessageType = type;
  MetaData = data;
  if (MessageType == ChatMessageType::Sticker) StickerImageId = MetaData;
  // A player who never chose a name is shown under the default name, in the reader's language,
  // as everywhere else in the client; the service sends such a player's name empty.
  if (AuthorName.empty() && !message.system &&
      (MessageType == ChatMessageType::Text || MessageType == ChatMessageType::Sticker))
    AuthorName = CLocalizationManager::GetString(std::vector<std::string>{"UI", "DefaultPlayerName"});
  CalculateSize();
}

std::pair<ChatMessageType, std::string> CL_ChatMessageModel::ParseMetaMessage(const std::string& meta) {
  const size_t colon = meta.find(':');
  // A bare "sticker" without a colon is therefore text with empty data, while "sticker:a:b" is a
  // sticker whose data is "a:b".
  if (colon == std::string::npos) return {ChatMessageType::Text, std::string()};
  const std::string type = meta.substr(0, colon);
  std::string data = meta.substr(colon + 1);
  if (type == "sticker") return {ChatMessageType::Sticker, std::move(data)};
  if (type == "system") return {ChatMessageType::System, std::move(data)};
  if (type == "date") return {ChatMessageType::Date, std::move(data)};
  return {ChatMessageType::Text, std::move(data)};
}

// The text case adds the extras to SizeOfText in place, so a freshly measured size must be set
// before each call; a second call on the same value would add them again.
void CL_ChatMessageModel::CalculateSize() {
  if (!Style || !SizeOfText) return;
  const MessageItemStyleSetting& s = *Style;
  switch (MessageType) {
    case ChatMessageType::Text:
      SizeOfText = engine::Vector2{SizeOfText->x + s.TextWidthExtra, SizeOfText->y + s.TextHeightExtra};
      // With the default measures a text of 200 x 40 becomes 203.5 x 43.5, and its container
      // 101.75 + 70.6 = 172.35 wide and 21.75 + 21 = 42.75 high.
      SizeOfContainer = {SizeOfText->x * 0.5f + s.TextPaddingLeft + s.TextPaddingRight,
                         SizeOfText->y * 0.5f + s.TextPaddingTop + s.TextPaddingBottom};
      break;
    case ChatMessageType::Sticker:
      SizeOfContainer = {s.StickerSize.x + s.TextPaddingLeft + s.TextPaddingRight,
                         s.StickerSize.y + s.TextPaddingTop + s.TextPaddingBottom};
      break;
    case ChatMessageType::System:
    case ChatMessageType::Date:
      SizeOfText = engine::Vector2{0.0f, 0.0f};
      SizeOfContainer = {s.TextPaddingLeft + s.TextPaddingRight, s.TextPaddingTop + s.TextPaddingBottom};
      break;
  }
  HorizontalOverflow = s.HorizontalOverflow;
}

engine::Vector2 CL_ChatMessageModel::CustomSlotSize(int32_t, engine::Vector2 templateSize) const {
  float top = 0.0f, bottom = 0.0f;
  if (Style) {
    top = Style->ContainerPaddingTop;
    bottom = Style->ContainerPaddingBottom;
  }
  // The method is const, yet it keeps the result in the mutable SizeOfItem. A container 42.75 high
  // with the default paddings gives 42.75 + 65.7 + 6.3 = 114.75.
  SizeOfItem = {templateSize.x, SizeOfContainer.y + top + bottom};
  return SizeOfItem;
}

namespace {
// A timestamp from the wire may lie outside the calendar: such a message shows the epoch.
CTime::LocalDateTime LocalTimeOf(int64_t timestamp) {
  try {
    return CTime::DateTimeParseFromJsTime(timestamp);
  } catch (const std::out_of_range&) {
    return CTime::DateTimeParseFromJsTime(int64_t{0});
  }
}
}  // namespace

int64_t CL_ChatMessageModel::LocalDay() const {
  // Flooring rounds towards the past, so one hour before the local epoch is day -1 and not day 0.
  return std::chrono::floor<std::chrono::days>(LocalTimeOf(TimeStamp)).time_since_epoch().count();
}

std::string CL_ChatMessageModel::LocalTimeText() const {
  const auto t = LocalTimeOf(TimeStamp);
  // Subtracting the day's start leaves the time since midnight, and flooring drops the seconds:
  // 23:59:59 is shown as 23:59.
  const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::minutes>(t - std::chrono::floor<std::chrono::days>(t))};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
  return buf;
}

std::string CL_ChatMessageModel::LocalDateText() const {
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(LocalTimeOf(TimeStamp))};
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}
