#pragma once
// The debug console's game commands: small named operations typed as one line. Each reads its
// arguments from the line's words (split at every single blank, empty words kept, word 0 being
// the name) and keeps the inputs and results of its last run in its fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/IGameCommand.h"
#include "engine/object/MonoBehaviour.h"

namespace gamecommand {
// The line's words: split at each single blank, so two blanks give an empty word between them.
std::vector<std::string> SplitWords(std::string_view line);
// A signed decimal 32-bit integer, blanks around it allowed; none for anything else.
std::optional<int32_t> ParseInt32(std::string_view text);
// The name of an HTTP status as the usual status-code enumeration spells it ("NotFound" for 404);
// the number for a code without a name.
std::string HttpStatusName(int64_t code);
}  // namespace gamecommand

class CGameCommand_Debug : public IGameCommand {
 public:
  std::string CommandName() const override { return "debug"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override;
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  int32_t _debug = 0;
};

class CGameCommand_GetPropInt : public IGameCommand {
 public:
  std::string CommandName() const override { return "getpropint"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override;
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  std::string _key;
  int32_t _value = INT32_MIN;
};

class CGameCommand_GetPropStr : public IGameCommand {
 public:
  std::string CommandName() const override { return "getpropstr"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override { return "GetPropStr " + _key + ": " + _value; }
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  std::string _key;
  std::string _value;
};

// Records the pair only: the publish kit has getters alone.
class CGameCommand_SetPropInt : public IGameCommand {
 public:
  std::string CommandName() const override { return "setpropint"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override;
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  std::string _key;
  int32_t _value = 0;
};

class CGameCommand_SetPropStr : public IGameCommand {
 public:
  std::string CommandName() const override { return "setpropstr"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override { return "Successfully setPropStr " + _key + " to " + _value; }
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  std::string _key;
  std::string _value;
};

// A GET through the engine's web request, waited for over frames; the certificate is checked.
class CGameCommand_GetRequest : public IGameCommand {
 public:
  std::string CommandName() const override { return "GetRequest"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override;
  std::optional<std::string> GetErrorMessage() const override { return _err; }
  std::optional<std::string> _url, _result, _err;
};

// A GET whose status is judged: 200 to 299 gives the body, any other "Code <name>: <body>". It
// waits over frames like GetRequest (never holding the main thread) and gives up after kTimeout
// seconds of real time.
class CGameCommand_HttpGetRequest : public IGameCommand {
 public:
  static constexpr double kTimeout = 10.0;
  std::string CommandName() const override { return "HttpGetRequest"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override;
  std::optional<std::string> GetErrorMessage() const override { return _err; }
  std::optional<std::string> _url, _result, _err;
};

// Posts a chat message to the first default chat room ("message <text>") or to a named room
// ("message <room> <text>") and answers the count the chat service reports. It fails at once
// without a chat connection or with another word count, and after kTimeout seconds of real time
// without an answer.
class CGameCommand_Message : public IGameCommand {
 public:
  static constexpr double kTimeout = 30.0;
  std::string CommandName() const override { return "message"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override { return std::to_string(_count); }
  std::optional<std::string> GetErrorMessage() const override { return _err; }
  int32_t _count = -1;
  std::optional<std::string> _err;

 private:
  // The callbacks outlive the command when the chat answers late.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

// Points the publish kit's banner list at another address and has the lobby's banners shown again.
class CGameCommand_SetBannerList : public IGameCommand {
 public:
  std::string CommandName() const override { return "SetBannerList"; }
  engine::IEnumerator Request(std::string command) override;
  std::string GetRespondMessage() const override { return "Successfully SetBannerList to " + _value; }
  std::optional<std::string> GetErrorMessage() const override { return std::string(); }
  std::string _value;
};

// Two scene components of the same family with neither fields nor behaviour.
class CGameCommand : public engine::MonoBehaviour {};
class CGameCommand_Panel : public engine::MonoBehaviour {};

namespace gamecommand {
// The command named by the line's first word (compared exactly, case included), fresh, with the
// number of argument words it reads; none for an unknown name.
struct Made {
  std::shared_ptr<IGameCommand> command;
  size_t arguments = 0;
};
std::optional<Made> MakeCommand(std::string_view name);
// Runs a typed line: the command its first word names, with the whole line. An unknown name
// writes "Error: unknown command <word>", a line with fewer words than the command reads
// "Error: missing argument"; neither runs anything. Returns whether a command was started.
bool RunLine(const std::string& line);
}  // namespace gamecommand
