/*
 * Declares one request object per guild operation, all on the same pattern. An API_ method hands
 * out a shared request object, the caller runs that object's Request coroutine, and the result is
 * then found in the object's own Respond, next to what ServerRespond holds. The caller therefore
 * keeps the pointer until it has looked at Respond. The ReadReply overloads turn reply text into
 * the record types that the Respond members hold.
 */
#pragma once
// The "Guild" API module: fetching guilds by id and the recommended ones, creating, updating,
// renaming and dismissing a guild, applying, withdrawing and quitting, and the master's and vice
// masters' handling of applicants, members and roles. It has no save-data section: every reply
// is read into its record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"
#include "net/Guild.h"

class CGameServer::CGuild : public CGameServer::IGameServerModule {
 public:
  // Both flags start false, so a caller has to turn them on. The icon's type is written with a
  // leading :: because the member takes the same name as the type.
  struct CreateGuildParam {
    std::string Name;
    bool AutoAccept = false;
    bool Public = false;
    std::string Introduction;
    std::string Notice;
    ::GuildIcon GuildIcon;
    std::string Type;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    // Starts as none, so that "no reply read" stays distinct from a reply that lists no guilds,
    // which is an engaged but empty vector.
    std::optional<std::vector<::Guild>> Respond;
    // The ids come by value because a coroutine keeps such parameters in its frame while
    // suspended; a reference could dangle once the caller's vector is gone. The other Request
    // methods follow the same rule.
    engine::IEnumerator Request(std::vector<int64_t> ids);
  };
  class CAPI_Recommend : public ServerRespond {
   public:
    // These are ids, not records; the vector has the type that CAPI_Fetch::Request takes.
    std::optional<std::vector<int64_t>> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_Create : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(CreateGuildParam param);
  };
  class CAPI_Update : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    // Takes a whole guild record. The reply goes to Respond, so the caller's own copy is not
    // brought up to date.
    engine::IEnumerator Request(::Guild guild);
  };
  class CAPI_Rename : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(std::string name);
  };
  class CAPI_Dismiss : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_Join : public ServerRespond {
   public:
    std::optional<GuildStatus> Respond;
    engine::IEnumerator Request(int64_t guildId);
  };
  class CAPI_Quit : public ServerRespond {
   public:
    std::optional<GuildStatus> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_CancelRequest : public ServerRespond {
   public:
    std::optional<std::vector<UserGuildRequest>> Respond;
    engine::IEnumerator Request(std::vector<int64_t> guildIds);
  };
  class CAPI_AcceptRequest : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(std::string id, bool accept);
  };
  class CAPI_Kick : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    // This id is text while guild ids are int64_t, so passing one for the other does not compile.
    engine::IEnumerator Request(std::string id);
  };
  class CAPI_TransferGuildMaster : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(std::string id);
  };
  class CAPI_RevokeViceGuildMaster : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(std::string id);
  };
  class CAPI_AppointViceGuildMaster : public ServerRespond {
   public:
    std::optional<::Guild> Respond;
    engine::IEnumerator Request(std::string id);
  };
  class CAPI_FetchGuildRequests : public ServerRespond {
   public:
    std::optional<std::vector<GuildRequest>> Respond;
    engine::IEnumerator Request();
  };

  // Registers nothing with the server, so unlike the section writers it needs no destructor that
  // unregisters.
  explicit CGuild(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Recommend> API_Recommend();
  std::shared_ptr<CAPI_Create> API_Create();
  std::shared_ptr<CAPI_Update> API_Update();
  std::shared_ptr<CAPI_Rename> API_Rename();
  std::shared_ptr<CAPI_Dismiss> API_Dismiss();
  std::shared_ptr<CAPI_Join> API_Join();
  std::shared_ptr<CAPI_Quit> API_Quit();
  std::shared_ptr<CAPI_CancelRequest> API_CancelRequest();
  std::shared_ptr<CAPI_AcceptRequest> API_AcceptRequest();
  std::shared_ptr<CAPI_Kick> API_Kick();
  std::shared_ptr<CAPI_TransferGuildMaster> API_TransferGuildMaster();
  std::shared_ptr<CAPI_RevokeViceGuildMaster> API_RevokeViceGuildMaster();
  std::shared_ptr<CAPI_AppointViceGuildMaster> API_AppointViceGuildMaster();
  std::shared_ptr<CAPI_FetchGuildRequests> API_FetchGuildRequests();

  // Reads a reply into its record; the reading failure's text, or none.
  static std::optional<std::string> ReadReply(const std::string& mess, ::Guild& out);
  // The type of out alone picks the overload, so records of the same type share a reader. An
  // engaged result means failure: tested as a condition, it is true when reading went wrong.
  static std::optional<std::string> ReadReply(const std::string& mess, std::vector<::Guild>& out);
  static std::optional<std::string> ReadReply(const std::string& mess, std::vector<int64_t>& out);
  static std::optional<std::string> ReadReply(const std::string& mess, GuildStatus& out);
  static std::optional<std::string> ReadReply(const std::string& mess, std::vector<UserGuildRequest>& out);
  static std::optional<std::string> ReadReply(const std::string& mess, std::vector<GuildRequest>& out);
};
