/*
 * Answers the chat's questions about rooms and turns chat texts into what may be sent or shown.
 * The room lookups read JoinedRooms of the global socket manager afresh on each call, and without
 * that manager they find no joined room. FormatMessage builds on them for the channel's name, then
 * fills a localised line format with author and body. The referral filter stands apart: it matches
 * with ICU, while the tag rules run std::regex over the UTF-8 bytes.
 */
#include "lobby/social/chat/ChatUtils.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <regex>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "core/text/Utf16.h"
#include "lobby/social/chat/CL_ChatMessageModel.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "data/CLocalizationManager.h"

namespace {

// The rich-text size and quad tags, opening and closing; built once.
const std::regex& SizeAndQuadTags() {
  static const std::regex pattern("(<size[^>]*>)|(</size>)|(<quad[^>]*>)|(</quad>)");
  return pattern;
}

// ICU patterns, so that word characters are Unicode's, as the service's own check counts them.
std::unique_ptr<icu::RegexPattern> Compile(const char* pattern) {
  // A pattern that ICU rejects gives null, and HoldsReferralCode then reports no code.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
  return U_SUCCESS(status) ? std::move(p) : nullptr;
}

// Every rich-text tag.
const std::regex& ChatAnyTag() {
  static const std::regex pattern("<[^>]*>");
  return pattern;
}

// The data of a system message, split at ",", as format arguments.
std::vector<CompositeFormat::Value> ChatSystemArguments(const std::string& data) {
  std::vector<CompositeFormat::Value> out;
  size_t start = 0;
  // The last piece is added before the loop ends, so there is one argument more than there are
  // commas: "a,b" gives a and b, and empty data gives one empty argument.
  while (true) {
    const size_t comma = data.find(',', start);
    out.emplace_back(data.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

bool NoReferralCodeFilter::HoldsReferralCode(const std::string& message) {
  // The underscore is listed beside \W because it counts as a word character. The code must touch
  // such a separator, or an end of the text, on both sides: in "use AB12CD34EF56GH7 now" the
  // spaces do that, while a sixteenth capital or digit leaves no match.
  static const std::unique_ptr<icu::RegexPattern> standalone =
      Compile(R"((?:^|(.*)([\W|_]+))(?<code>[A-Z0-9]{15})(?:$|([\W|_]+)(.*)))");
  // One digit beside one letter is enough: in AB12CD34EF56GH7 the pair B1 already matches, while
  // fifteen letters or fifteen digits hold no such pair.
  static const std::unique_ptr<icu::RegexPattern> mixed = Compile("[0-9][A-Z]|[A-Z][0-9]");
  if (!standalone || !mixed) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(message);
  std::unique_ptr<icu::RegexMatcher> m(standalone->matcher(text, status));
  if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return false;
  const int32_t group = standalone->groupNumberFromName(icu::UnicodeString("code"), status);
  const icu::UnicodeString code = m->group(group, status);
  if (U_FAILURE(status)) return false;
  std::unique_ptr<icu::RegexMatcher> c(mixed->matcher(code, status));
  return U_SUCCESS(status) && c->find(status) && U_SUCCESS(status);
}

std::optional<std::string> NoReferralCodeFilter::MessageCheck(const std::string& message) const {
  if (!HoldsReferralCode(message)) return std::nullopt;
  return CLocalizationManager::GetString(std::string_view("Lobby.Chat.ReferralCodeNotAllowed"));
}

std::optional<std::string> ChatUtils::GetChannelIdByType(const std::string& type) {
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat) return std::nullopt;
  for (const auto& [room, info] : chat->JoinedRooms)
    if (info.Type == type) return room;
  return std::nullopt;
}

std::optional<std::string> ChatUtils::GetChannelNameById(const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  if (CSocketIOManager* chat = CGlobalManager::SocketIO())
    if (auto it = chat->JoinedRooms.find(*id); it != chat->JoinedRooms.end()) return it->second.Name;
  // Reached just for a room that is not joined. The prefix default_ has no entry, so an unjoined
  // default_5 gives none.
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"guild_", "Lobby.Chat.Guild"}, {"default2_", "Lobby.Chat.World2"}, {"team_", "Lobby.Chat.Team"}};
  for (const auto& [prefix, key] : kPrefixes)
    if (id->rfind(prefix, 0) == 0) return CLocalizationManager::GetString(std::string_view(key));
  return std::nullopt;
}

int32_t ChatUtils::RoomNumberOfId(const std::string& id) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= id.size()) {
    size_t end = id.find('_', start);
    if (end == std::string::npos) end = id.size();
    // Empty pieces are dropped, so __default__7 splits into default and 7, and parts[1] below has
    // at least one character.
    if (end > start) parts.push_back(id.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() < 2) return 0;
  const std::string& s = parts[1];
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // At most ten digits reach stoll, which therefore cannot overflow; 99999999999 has eleven and
  // gives 0. Ten digits can still exceed int32_t, hence the range check at the end.
  if (i >= s.size() || s.size() - i > 10) return 0;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return 0;
  const long long v = std::stoll(s);
  return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

int32_t ChatUtils::GetWorldChannelRoomNumber() {
  auto id = GetChannelIdByType("global");
  return id ? RoomNumberOfId(*id) : 0;
}

std::string ChatUtils::RemoveSizeAndQuadTags(const std::string& text) { return std::regex_replace(text, SizeAndQuadTags(), ""); }

std::string ChatUtils::SanitizeString(const std::string& text) {
  std::u16string units = utf16::FromUtf8(text);
  // Both halves of a surrogate pair are replaced, so one emoji leaves two spaces and no lone half
  // goes back to UTF-8.
  for (char16_t& u : units)
    if ((u >= 0xD800 && u <= 0xDFFF) || u == u'\n') u = u' ';
  return RemoveSizeAndQuadTags(utf16::ToUtf8(units));
}

std::string ChatUtils::FormatMessage(const CL_ChatMessageModel& model, bool includeChannelName, bool removeTagFromName,
                                     bool removeTagFromMessage) {
  const std::string channel = GetChannelNameById(model.ChannelId).value_or(model.ChannelId);
  std::string body;
  switch (model.MessageType) {
    case ChatMessageType::Text:
      body = model.Message;
      break;
    case ChatMessageType::Sticker:
      body = "[" + CLocalizationManager::GetString("Lobby.Chat.Sticker") + "]";
      break;
    case ChatMessageType::System: {
      const auto args = ChatSystemArguments(model.MetaData);
      body = CompositeFormat::FormatLenient(CLocalizationManager::GetString(model.Message), args);
      break;
    }
    case ChatMessageType::Date:
      break;
  }
  std::string author = model.AuthorName;
  if (removeTagFromName) author = std::regex_replace(author, ChatAnyTag(), "");
  // Comes after the tag removal and uses the untouched AuthorName, which for a system message is
  // the end of a text key.
  if (model.MessageType == ChatMessageType::System)
    author = CLocalizationManager::GetString("Lobby.Chat.AuthorName." + model.AuthorName);
  // Done after the arguments are filled in, so tags carried by the meta data go too.
  if (removeTagFromMessage) body = std::regex_replace(body, ChatAnyTag(), "");
  std::string line;
  if (includeChannelName) {
    const CompositeFormat::Value args[] = {channel, author, body};
    line = CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Chat.ChatWidgetFormat"), args);
  } else {
    const CompositeFormat::Value args[] = {author, body};
    line = CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.Chat.ChatPageFormat"), args);
  }
  return utf16::Length(line) > kOneLineLength ? utf16::Substring(line, 0, kOneLineLength) : line;
}
