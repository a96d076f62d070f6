#pragma once
// The local game server's copy of the sample game's progress script: the game constant
// "GameProgress" of the design data, read through the client's own settings reader from the
// built-in resources the server is given (the same files the client loads). The submit handler
// walks it to grant a modifier's pending step and carry out that step's server operations; the
// flag handler grants only flags the script names.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

class ProgressScript {
 public:
  struct Step {
    std::string flag;
    // The step's operation objects as JSON object texts, in script order.
    std::vector<std::string> operations;
  };
  struct Modifier {
    std::string id;
    int32_t priority = 0;
    std::vector<Step> steps;
  };

  // The script's modifiers in its own order; read once from the built-in resources (none when
  // they hold no settings or no "GameProgress", logged).
  static std::shared_ptr<const std::vector<Modifier>> Get();
  // Uses the "GameProgress" object of this JSON text instead (tests that bring their own script);
  // an empty text goes back to the built-in resources.
  static void Use(const std::string& gameProgressJson);

  static const Modifier* Find(const std::vector<Modifier>& script, const std::string& id);
  // Whether the script names the flag: a modifier id, a step flag, or a flag granted by an
  // operation ("_AddItem" of a "_Flag_" id; the items operations add are no flags).
  static bool Names(const std::vector<Modifier>& script, const std::string& flag);
  // Whether an operation object is carried out by the client (it holds one of the keys the
  // client's decoder turns into a client operation); every other object is the server's.
  static bool IsClientOperation(const std::string& operationJson);
};

}  // namespace server
