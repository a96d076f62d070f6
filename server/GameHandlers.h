#pragma once
// The game server's handlers by path. A module adds its paths in its own source file (for
// example server/game/UserStageHandlers.cpp), one line per path at namespace scope:
//
//   GameHandlers::Reply Enter(const GameHandlers::Request& request) {
//     int64_t stage = request.Int("stageId");          // a bad or missing field: "ERROR_BAD_FIELD"
//     request.Write([&](GameDatabase::Transaction& t) { ... t.Prepare(sql).Bind(1, ...).Run(); });
//     return GameHandlers::Reply::Ok(R"({"mess":{...},"_user":{...}})");
//   }
//   SERVER_GAME_HANDLER("UserStage/API_enter", Enter);
//
// and the tables it keeps, made when the server starts:
//
//   SERVER_GAME_TABLES("CREATE TABLE IF NOT EXISTS stages (player_id INTEGER, ...)");
//
// Every file under server/ is linked into the server, so nothing else needs editing. Paths are
// matched as the client writes them, without their leading slash ("/user/API_time" and
// "user/API_time" are one path), letter case kept. A handler runs only for a request whose
// cookie names a live session: others get "NotLogined" first. A script a test set for the path
// answers instead of the handler. Handlers run on the server's threads, several at once; the
// database runs one transaction at a time.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/CWebEnvelope.h"
#include "server/GameDatabase.h"

namespace server {

class GameHandlers {
 public:
  // A form field that is missing or not of the type a handler reads it as. The server answers
  // it with "ERROR_BAD_FIELD".
  struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // What the edition the server runs for decides for every request.
  struct Rules {
    bool freeRename = false;  // renaming the player needs no name-change card
    // How the edition offers stage skips: a day's free skips and then paid ones (tickets or
    // stamina) up to a daily maximum, or, with this on, one skip ticket and the stage's stamina a
    // skip without a daily maximum.
    bool skipWithTicketAndStamina = false;
    int32_t dailyMessageCount = 2;  // profile message changes a player may make in a game day
    std::string chatUrl;      // the chat endpoint's address ("": the server set runs no chat)
    // The language the server writes its own sample texts in ("zh-cn" Chinese, any other English).
    std::string sampleLanguage = "en";
  };

  // One request: the player whose session sent it, the path and its decoded form.
  class Request {
   public:
    Request(int64_t playerId, std::string path, const CWebEnvelope::Form& form, GameDatabase& database);
    Request(int64_t playerId, std::string path, const CWebEnvelope::Form& form, GameDatabase& database, Rules rules);

    int64_t PlayerId() const { return playerId_; }
    const std::string& Path() const { return path_; }
    const CWebEnvelope::Form& Form() const { return form_; }
    bool Has(const std::string& key) const { return form_.count(key) != 0; }
    const Rules& EditionRules() const { return rules_; }

    // Typed reads of the form's texts. Without a fallback a missing field is a BadField; a field
    // that is there but does not read as the type always is. Ints are decimal, bools "true" or
    // "false".
    std::string Text(const std::string& key) const;
    std::string Text(const std::string& key, const std::string& fallback) const;
    int64_t Int(const std::string& key) const;
    int64_t Int(const std::string& key, int64_t fallback) const;
    bool Bool(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback) const;

    // One transaction on the server's database (see GameDatabase).
    void Write(const std::function<void(GameDatabase::Transaction&)>& fn) const { database_.Write(fn); }
    void Read(const std::function<void(GameDatabase::Transaction&)>& fn) const { database_.Read(fn); }

   private:
    int64_t playerId_;
    std::string path_;
    const CWebEnvelope::Form& form_;
    GameDatabase& database_;
    Rules rules_;
  };

  // What a handler answers: a game error code ("" for none) and the reply object's other members
  // as JSON object text ("mess" and the save-data sections). The server adds "err" and "_time".
  struct Reply {
    std::string err;
    std::string json = "{}";
    bool encrypt = false;  // enciphered under the request's own key and IV

    static Reply Ok(std::string json) { return Reply{"", std::move(json)}; }
    static Reply Error(std::string code, std::string json = "{}") { return Reply{std::move(code), std::move(json)}; }
  };

  using Handler = std::function<Reply(const Request&)>;

  // Adds the handler of a path; a path already taken keeps its first handler (false, logged).
  static bool Add(const std::string& path, Handler handler);
  // The handler of a path, or none.
  static std::optional<Handler> Find(const std::string& path);
  // A path without its leading slashes.
  static std::string Normalize(const std::string& path);

  // Schema statements the server runs on its database when it starts (CREATE ... IF NOT EXISTS).
  static bool AddTables(std::string sql);
  static std::vector<std::string> Tables();
};

}  // namespace server

#define SERVER_GAME_CAT2_(a, b) a##b
#define SERVER_GAME_CAT_(a, b) SERVER_GAME_CAT2_(a, b)

#define SERVER_GAME_HANDLER(path, handler)                                                              \
  namespace {                                                                                           \
  [[maybe_unused]] const bool SERVER_GAME_CAT_(gameHandler_, __COUNTER__) =                             \
      ::server::GameHandlers::Add(path, handler);                                                       \
  }                                                                                                     \
  static_assert(true)

#define SERVER_GAME_TABLES(sql)                                                                         \
  namespace {                                                                                           \
  [[maybe_unused]] const bool SERVER_GAME_CAT_(gameTables_, __COUNTER__) = ::server::GameHandlers::AddTables(sql); \
  }                                                                                                     \
  static_assert(true)
