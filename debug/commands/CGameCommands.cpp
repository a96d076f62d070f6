/*
 * Turns one typed console line into a run of a named command. RunLine splits the line, asks
 * MakeCommand for a new command object, checks that enough words were typed and passes the object
 * with the untouched line to CUtility::DoCommandRequest. The command's Request coroutine then
 * splits the line again for itself and leaves inputs and outcome in its fields, from which
 * GetRespondMessage and GetErrorMessage build their answers. The two web requests and the chat
 * message stay suspended over frames until a reply or a time limit; the other commands finish
 * without yielding.
 */
#include "debug/commands/CGameCommands.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/base/CUtility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CGameCommand);
CLIENT_REGISTER_COMPONENT(CGameCommand_Panel);

namespace gamecommand {

// The piece after the last blank is added even when it is empty, so the result has at least one
// word and RunLine may read words[0] unchecked. "debug " gives "debug" and "", and that empty word
// counts as a typed argument.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
      words.emplace_back(line.substr(start));
      return words;
    }
    words.emplace_back(line.substr(start, blank - start));
    start = blank + 1;
  }
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // From here on text[0] is read, so text of nothing but blanks has to leave first.
  if (text.empty()) return std::nullopt;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // A sign alone, "-" or "+", has no digits and is not a number.
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // The check runs at each digit, so a very long number stops here long before int64_t could
    // overflow. The bound is one above INT32_MAX because the sign is applied later: 2147483648 has
    // to pass for "-2147483648" to be read.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (text[0] == '-') value = -value;
  // Catches the one value the loop lets through too generously: 2147483648 without a minus sign.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string HttpStatusName(int64_t code) {
  static const std::map<int64_t, const char*> kNames = {
      {100, "Continue"}, {101, "SwitchingProtocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
      {203, "NonAuthoritativeInformation"}, {204, "NoContent"}, {205, "ResetContent"}, {206, "PartialContent"},
      {300, "MultipleChoices"}, {301, "MovedPermanently"}, {302, "Found"}, {303, "SeeOther"}, {304, "NotModified"},
      {305, "UseProxy"}, {307, "TemporaryRedirect"}, {308, "PermanentRedirect"}, {400, "BadRequest"},
      {401, "Unauthorized"}, {402, "PaymentRequired"}, {403, "Forbidden"}, {404, "NotFound"},
      {405, "MethodNotAllowed"}, {406, "NotAcceptable"}, {407, "ProxyAuthenticationRequired"},
      {408, "RequestTimeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "LengthRequired"},
      {412, "PreconditionFailed"}, {413, "RequestEntityTooLarge"}, {414, "RequestUriTooLong"},
      {415, "UnsupportedMediaType"}, {416, "RequestedRangeNotSatisfiable"}, {417, "ExpectationFailed"},
      {421, "MisdirectedRequest"}, {422, "UnprocessableEntity"}, {423, "Locked"}, {424, "FailedDependency"},
      {426, "UpgradeRequired"}, {428, "PreconditionRequired"}, {429, "TooManyRequests"},
      {431, "RequestHeaderFieldsTooLarge"}, {451, "UnavailableForLegalReasons"}, {500, "InternalServerError"},
      {501, "NotImplemented"}, {502, "BadGateway"}, {503, "ServiceUnavailable"}, {504, "GatewayTimeout"},
      {505, "HttpVersionNotSupported"}, {507, "InsufficientStorage"}, {508, "LoopDetected"},
      {510, "NotExtended"}, {511, "NetworkAuthenticationRequired"}};
  // A code outside the table comes back as its digits, for example 418 as "418".
  const auto it = kNames.find(code);
  return it == kNames.end() ? std::to_string(code) : it->second;
}

}  // namespace gamecommand

namespace {
using gamecommand::ParseInt32;
using gamecommand::SplitWords;

// A word past the end reads as empty, so a Request given a short line gets empty arguments instead
// of indexing out of range.
std::string CommandWord(const std::vector<std::string>& words, size_t i) { return i < words.size() ? words[i] : std::string(); }

// Null when there is no publish manager; callers test the result before using it.
std::shared_ptr<IPublishKit> CommandPublishKit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->GetPublishKit() : nullptr;
}
}  // namespace

engine::IEnumerator CGameCommand_Debug::Request(std::string command) {
  // "debug 0" gives 0, while a word that is no 32-bit integer, such as "on" or an empty one, gives
  // 1.
  _debug = ParseInt32(CommandWord(SplitWords(command), 1)).value_or(1);
  co_return;
}

std::string CGameCommand_Debug::GetRespondMessage() const { return "Successfully set debug mode to " + std::to_string(_debug); }

engine::IEnumerator CGameCommand_GetPropInt::Request(std::string command) {
  _key = CommandWord(SplitWords(command), 1);
  // Without a kit the field keeps its earlier value, which is INT32_MIN on a new command.
  if (auto kit = CommandPublishKit()) _value = kit->GetPropInt(_key);
  co_return;
}

std::string CGameCommand_GetPropInt::GetRespondMessage() const {
  return "GetPropInt " + _key + ": " + std::to_string(_value);
}

engine::IEnumerator CGameCommand_GetPropStr::Request(std::string command) {
  _key = CommandWord(SplitWords(command), 1);
  if (auto kit = CommandPublishKit()) _value = kit->GetPropString(_key);
  co_return;
}

engine::IEnumerator CGameCommand_SetPropInt::Request(std::string command) {
  const auto words = SplitWords(command);
  _key = CommandWord(words, 1);
  // A second word that does not parse is recorded as 0: "setpropint hp 5x" answers with 0.
  _value = ParseInt32(CommandWord(words, 2)).value_or(0);
  co_return;
}

std::string CGameCommand_SetPropInt::GetRespondMessage() const {
  return "Successfully setPropInt " + _key + " to " + std::to_string(_value);
}

engine::IEnumerator CGameCommand_SetPropStr::Request(std::string command) {
  const auto words = SplitWords(command);
  _key = CommandWord(words, 1);
  _value = CommandWord(words, 2);
  co_return;
}

std::string CGameCommand_GetRequest::GetRespondMessage() const {
  return "Result: " + _result.value_or("") + "\nError: " + _err.value_or("");
}

engine::IEnumerator CGameCommand_GetRequest::Request(std::string command) {
  _url = CommandWord(SplitWords(command), 1);
  _result = std::string();
  _err = std::string();
  // Released with the routine, also when it is stopped before the reply.
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(*_url);
  // The routine is suspended here until the request ends; the fields hold empty strings meanwhile.
  co_yield request->SendWebRequest();
  // Text and error are set independently, so a failed request that still has a download handler
  // reports both.
  if (request->downloadHandler()) _result = request->text();
  else _result.reset();
  if (request->result() == engine::WebRequest::Result::Success) _err.reset();
  else _err = request->error();
}

std::string CGameCommand_HttpGetRequest::GetRespondMessage() const {
  return "Result: " + _result.value_or("") + "\nError: " + _err.value_or("");
}

engine::IEnumerator CGameCommand_HttpGetRequest::Request(std::string command) {
  _url = CommandWord(SplitWords(command), 1);
  _result = std::string();
  _err = std::string();
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(*_url);
  request->timeout(static_cast<int32_t>(kTimeout));
  // Sent without yielding on it, unlike in GetRequest: the loop below polls instead, which lets it
  // stop the wait at its own deadline.
  request->SendWebRequest();
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kTimeout;
  // Completion is tested before the deadline, so a reply that is there by the time the routine
  // resumes is used even if the limit has just passed.
  while (!request->isDone()) {
    if (engine::Time::realtimeSinceStartupAsDouble() >= deadline) {
      request->Abort();
      _result = "Http Error";
      _err = "timed out";
      co_return;
    }
    co_yield nullptr;
  }
  const int64_t code = request->responseCode();
  const std::string body = request->text();
  if (code == 0) {
    // No status at all: the host could not be reached.
    _result = "Http Error";
    _err = request->error().empty() ? std::string("no reply") : request->error();
    co_return;
  }
  CLog::Debug(body);
  // A 204 counts as success with its empty body; a 404 ends as "Code NotFound: " followed by the
  // body.
  if (code >= 200 && code <= 299) {
    _result = body;
    _err = std::string();
  } else {
    _result = "Http Error";
    _err = "Code " + gamecommand::HttpStatusName(code) + ": " + body;
  }
}

engine::IEnumerator CGameCommand_Message::Request(std::string command) {
  const auto words = SplitWords(command);
  // A fresh answer per run: a late answer of an earlier run is not taken for this one.
  _count = -1;
  _err.reset();
  // Replacing the token expires the weak pointers held by callbacks of an earlier run. The int's
  // value is never read; only its lifetime matters.
  generation_ = std::make_shared<int>(0);
  // RunLine checks just the minimum, so the upper bound is kept here. Words split at blanks, so
  // "message hello there" means room "hello" and text "there", and a fourth word is refused.
  if (words.size() != 2 && words.size() != 3) {
    _err = "message needs a text, or a room and a text";
    co_return;
  }
  CSocketIOManager* chat = CGlobalManager::SocketIO();
  if (!chat || !chat->IsConnected() || (words.size() == 2 && chat->DefaultChatRoomIds().empty())) {
    _err = "no chat connection";
    co_return;
  }
  // Weak on purpose: a shared pointer in the callbacks would keep the token alive. Once the
  // command is destroyed lock() fails, and the callbacks do not touch the dangling this.
  std::weak_ptr<int> alive = generation_;
  auto onCount = [this, alive](int32_t count) {
    if (alive.lock()) _count = count;
  };
  auto onError = [this, alive](const std::string& error) {
    if (alive.lock()) _err = error;
  };
  if (words.size() == 2) chat->RoomMessage(words[1], onCount, onError);
  else chat->RoomMessage(words[1], words[2], onCount, onError);
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kTimeout;
  // -1 marks "no answer yet", so a reported count of 0 ends the wait as well as an error does.
  while (!_err && _count < 0) {
    if (engine::Time::realtimeSinceStartupAsDouble() >= deadline) {
      // Cuts off this run's callbacks too, so an answer after the deadline cannot change the
      // fields behind the reported "no answer".
      generation_ = std::make_shared<int>(0);
      _err = "no answer";
      co_return;
    }
    co_yield nullptr;
  }
}

engine::IEnumerator CGameCommand_SetBannerList::Request(std::string command) {
  _value = CommandWord(SplitWords(command), 1);
  // The address is stored before the refresh below. Outside the lobby, or while its menu is
  // absent, only this step takes effect.
  if (auto kit = CommandPublishKit()) kit->BannerListUrl = _value;
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_TopPlayerInfo* info = top->PlayerInfo.Get()) info->RefreshBanners();
  co_return;
}

namespace {

// "AnnouncementBox <text>": the ticker of the lobby with the text after the command's name,
// closed by its exit button; it loops until closed.
class CGameCommand_AnnouncementBoxLine : public IGameCommand {
 public:
  std::string CommandName() const override { return "AnnouncementBox"; }
  engine::IEnumerator Request(std::string command) override {
    // Cuts the text from the raw line rather than from its words, so blanks inside it survive:
    // "AnnouncementBox  Hi  all" shows "Hi  all".
    const size_t name = command.find("AnnouncementBox");
    std::string text = name == std::string::npos ? command : command.substr(name + std::string("AnnouncementBox").size());
    const size_t start = text.find_first_not_of(' ');
    // Text of blanks alone has no start, and substr with npos would throw, hence the empty string.
    text = start == std::string::npos ? std::string() : text.substr(start);
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->AnnouncementBox(
          text,
          [](CUI_AnnouncementBox* box, CUI_AnnouncementBox::Result r) {
            // The lambda captures nothing, so the box can stay open after the command object is
            // gone. Results other than EXIT leave it open.
            if (r == CUI_AnnouncementBox::Result::EXIT) box->Dismiss();
          },
          -1);
    co_return;
  }
  std::string GetRespondMessage() const override { return "OK"; }
  std::optional<std::string> GetErrorMessage() const override { return std::nullopt; }
};

}  // namespace

namespace gamecommand {

std::optional<Made> MakeCommand(std::string_view name) {
  struct Entry {
    const char* name;
    // The least number of words needed after the name, not the most: "message" lists 1 but also
    // takes 2.
    size_t arguments;
    std::function<std::shared_ptr<IGameCommand>()> make;
  };
  static const std::vector<Entry> kCommands = {
      {"debug", 1, [] { return std::make_shared<CGameCommand_Debug>(); }},
      {"getpropint", 1, [] { return std::make_shared<CGameCommand_GetPropInt>(); }},
      {"getpropstr", 1, [] { return std::make_shared<CGameCommand_GetPropStr>(); }},
      {"setpropint", 2, [] { return std::make_shared<CGameCommand_SetPropInt>(); }},
      {"setpropstr", 2, [] { return std::make_shared<CGameCommand_SetPropStr>(); }},
      {"GetRequest", 1, [] { return std::make_shared<CGameCommand_GetRequest>(); }},
      {"HttpGetRequest", 1, [] { return std::make_shared<CGameCommand_HttpGetRequest>(); }},
      {"message", 1, [] { return std::make_shared<CGameCommand_Message>(); }},
      {"SetBannerList", 1, [] { return std::make_shared<CGameCommand_SetBannerList>(); }},
      {"AnnouncementBox", 1, [] { return std::make_shared<CGameCommand_AnnouncementBoxLine>(); }},
  };
  // Only the matching entry's factory is called, and each call builds a new object, so no fields
  // carry over from an earlier run.
  for (const Entry& e : kCommands)
    if (name == e.name) return Made{e.make(), e.arguments};
  return std::nullopt;
}

bool RunLine(const std::string& line) {
  const auto words = SplitWords(line);
  // An empty line or one with a leading blank has an empty first word and ends as an unknown
  // command.
  const auto made = MakeCommand(words[0]);
  if (!made) {
    engine::Debug::Log("Error: unknown command " + words[0] + "\n");
    return false;
  }
  // The name is itself a word, hence the + 1: "setpropint hp" has 2 words where 3 are needed and
  // is refused.
  if (words.size() < made->arguments + 1) {
    engine::Debug::Log("Error: missing argument\n");
    return false;
  }
  CUtility::DoCommandRequest(made->command, line);
  // True says the command was handed over, not that it succeeded; its outcome is in the command's
  // own messages.
  return true;
}

}  // namespace gamecommand
