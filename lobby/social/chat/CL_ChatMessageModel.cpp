#include "lobby/social/chat/CL_ChatMessageModel.h"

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
  auto [type, data] = ParseMetaMessage(MetaMessage);
  MessageType = type;
  MetaData = data;
  if (MessageType == ChatMessageType::Sticker) StickerImageId = MetaData;
  CalculateSize();
}

std::pair<ChatMessageType, std::string> CL_ChatMessageModel::ParseMetaMessage(const std::string& meta) {
  const size_t colon = meta.find(':');
  if (colon == std::string::npos) return {ChatMessageType::Text, std::string()};
  const std::string type = meta.substr(0, colon);
  std::string data = meta.substr(colon + 1);
  if (type == "sticker") return {ChatMessageType::Sticker, std::move(data)};
  if (type == "system") return {ChatMessageType::System, std::move(data)};
  if (type == "date") return {ChatMessageType::Date, std::move(data)};
  return {ChatMessageType::Text, std::move(data)};
}

void CL_ChatMessageModel::CalculateSize() {
  if (!Style || !SizeOfText) return;
  const MessageItemStyleSetting& s = *Style;
  switch (MessageType) {
    case ChatMessageType::Text:
      SizeOfText = engine::Vector2{SizeOfText->x + s.TextWidthExtra, SizeOfText->y + s.TextHeightExtra};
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
}
