// The "UserFriendList" module of the local game server: the friend list, requests to other
// players and their answers, and removals. The server checks every request against what it holds:
// the named player exists and is not the sender, a request is not sent twice nor to a friend, an
// answer or a decline needs a request received from that player, a removal a friend, and neither
// side may pass its friend limit. A request that breaks a rule gets its error code and changes
// nothing. Each reply carries only the sender's changes as a "_friendList" section.
#include <chrono>
#include <optional>

#include "server/GameHandlers.h"
#include "server/game/FriendStore.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Relation = FriendStore::Relation;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The player the form names, as a decimal id; none when the field is no id.
std::optional<int64_t> OtherId(const Request& request) {
  const std::string text = request.Text("userId");
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

Reply Section(const FriendStore::Section& section) {
  return Reply::Ok(R"({"mess":{},"_friendList":)" + FriendStore::SectionJson(section) + "}");
}

// Runs fn on the two players in one transaction, once the named one is known to exist and to be
// another player; fn answers the reply.
Reply WithOther(const Request& request,
                const std::function<Reply(GameDatabase::Transaction&, int64_t self, int64_t other)>& fn) {
  const std::optional<int64_t> other = OtherId(request);
  if (!other) return Reply::Error("ERROR_BAD_FIELD");
  const int64_t self = request.PlayerId();
  if (*other == self) return Reply::Error("ERROR_FRIEND_SELF");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    if (!PlayerStore::Find(t, *other)) {
      reply = Reply::Error("ERROR_USER_NOT_FOUND");
      return;
    }
    reply = fn(t, self, *other);
  });
  return reply;
}

Reply Fetch(const Request& request) {
  Reply reply;
  request.Read([&](GameDatabase::Transaction& t) { reply = Section(FriendStore::Whole(t, request.PlayerId(), NowMs())); });
  return reply;
}

Reply FriendRequest(const Request& request) {
  return WithOther(request, [](GameDatabase::Transaction& t, int64_t self, int64_t other) {
    if (FriendStore::Has(t, self, other, Relation::Friend)) return Reply::Error("ERROR_FRIEND_ALREADY");
    // A request either way is waiting for an answer already.
    if (FriendStore::Has(t, other, self, Relation::Request) || FriendStore::Has(t, self, other, Relation::Request))
      return Reply::Error("ERROR_FRIEND_REQUEST_EXIST");
    if (FriendStore::Count(t, self, Relation::Friend) >= FriendStore::kMaxFriends) return Reply::Error("ERROR_FRIEND_FULL");
    if (FriendStore::Count(t, other, Relation::Friend) >= FriendStore::kMaxFriends)
      return Reply::Error("ERROR_FRIEND_TARGET_FULL");
    if (FriendStore::Count(t, other, Relation::Request) >= FriendStore::kMaxRequests)
      return Reply::Error("ERROR_FRIEND_REQUEST_FULL");
    FriendStore::Put(t, other, self, Relation::Request, NowMs());
    return Reply::Ok(R"({"mess":{}})");
  });
}

Reply FriendRequestConfirm(const Request& request) {
  return WithOther(request, [](GameDatabase::Transaction& t, int64_t self, int64_t other) {
    if (!FriendStore::Has(t, self, other, Relation::Request)) return Reply::Error("ERROR_FRIEND_REQUEST_NOT_FOUND");
    if (FriendStore::Count(t, self, Relation::Friend) >= FriendStore::kMaxFriends) return Reply::Error("ERROR_FRIEND_FULL");
    if (FriendStore::Count(t, other, Relation::Friend) >= FriendStore::kMaxFriends)
      return Reply::Error("ERROR_FRIEND_TARGET_FULL");
    const int64_t now = NowMs();
    FriendStore::Drop(t, self, other, Relation::Request);
    FriendStore::Put(t, self, other, Relation::Friend, now);
    FriendStore::Put(t, other, self, Relation::Friend, now);
    FriendStore::Section section;
    section.friends = {{other, 1, now}};
    section.removedRequests = {{other, 1, now}};
    return Section(section);
  });
}

Reply FriendRemove(const Request& request) {
  return WithOther(request, [](GameDatabase::Transaction& t, int64_t self, int64_t other) {
    if (!FriendStore::Has(t, self, other, Relation::Friend)) return Reply::Error("ERROR_FRIEND_NOT_FOUND");
    FriendStore::Drop(t, self, other, Relation::Friend);
    FriendStore::Drop(t, other, self, Relation::Friend);
    FriendStore::Section section;
    section.removedFriends = {{other, 1, NowMs()}};
    return Section(section);
  });
}

Reply RequestRemove(const Request& request) {
  return WithOther(request, [](GameDatabase::Transaction& t, int64_t self, int64_t other) {
    if (!FriendStore::Has(t, self, other, Relation::Request)) return Reply::Error("ERROR_FRIEND_REQUEST_NOT_FOUND");
    FriendStore::Drop(t, self, other, Relation::Request);
    FriendStore::Section section;
    section.removedRequests = {{other, 1, NowMs()}};
    return Section(section);
  });
}

}  // namespace

SERVER_GAME_HANDLER("UserFriendList/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserFriendList/API_friendRequest", FriendRequest);
SERVER_GAME_HANDLER("UserFriendList/API_friendRequestConfirm", FriendRequestConfirm);
SERVER_GAME_HANDLER("UserFriendList/API_friendRemove", FriendRemove);
SERVER_GAME_HANDLER("UserFriendList/API_requestRemove", RequestRemove);

}  // namespace server
