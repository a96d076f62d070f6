/*
 * Passes the kits' questions on to one shared set of functions that the game installs. Each method
 * looks up its own function at the time of the call and, if that one is empty, gives a neutral
 * answer: a null task, no value, an empty text or no action. A partly filled set therefore works,
 * and the kits need no knowledge of the layers above them.
 */
#include "publish/kits/CPublishKitHooks.h"

#include <utility>

#include "engine/base/ResetRegistry.h"

namespace {

// A function-local static exists from its first use, so installing does not depend on the order of
// static initialisation.
CPublishKitHooks::Game& KitHooksInstalled() {
  static CPublishKitHooks::Game game;
  return game;
}
const engine::ResetRegistry::Registration kReset_CPublishKitHooks{"CPublishKitHooks", &CPublishKitHooks::Reset};

}  // namespace

// Replaces the whole set: a function left empty in the new one is gone, even if it was installed
// before. An installed function must not call Install or Reset, since that would destroy it while
// it runs.
void CPublishKitHooks::Install(Game game) { KitHooksInstalled() = std::move(game); }
void CPublishKitHooks::Reset() { KitHooksInstalled() = Game{}; }

std::optional<std::string> CPublishKitHooks::LoginServerUserId() {
  const Game& g = KitHooksInstalled();
  return g.LoginServerUserId ? g.LoginServerUserId() : std::nullopt;
}

// Not a coroutine itself: it hands back the game's task for the caller to run. A null result means
// there is no server, and then nothing is written to out, so callers have to test the task before
// they read the reply.
engine::IEnumerator CPublishKitHooks::LoginServerLogin(std::string credential, std::string serverId,
                                                       std::shared_ptr<Reply> out) {
  const Game& g = KitHooksInstalled();
  return g.LoginServerLogin ? g.LoginServerLogin(std::move(credential), std::move(serverId), std::move(out)) : nullptr;
}

engine::IEnumerator CPublishKitHooks::LoginServerGet(std::string url, std::shared_ptr<Reply> out) {
  const Game& g = KitHooksInstalled();
  return g.LoginServerGet ? g.LoginServerGet(std::move(url), std::move(out)) : nullptr;
}

void CPublishKitHooks::SetLoginServerUrl(const std::string& url) {
  if (const Game& g = KitHooksInstalled(); g.SetLoginServerUrl) g.SetLoginServerUrl(url);
}

engine::IEnumerator CPublishKitHooks::GameServerLogin(std::string userId, std::string loginPass,
                                                      std::shared_ptr<Reply> out) {
  const Game& g = KitHooksInstalled();
  return g.GameServerLogin ? g.GameServerLogin(std::move(userId), std::move(loginPass), std::move(out)) : nullptr;
}

engine::IEnumerator CPublishKitHooks::GameServerLogout(std::shared_ptr<Reply> out) {
  const Game& g = KitHooksInstalled();
  return g.GameServerLogout ? g.GameServerLogout(std::move(out)) : nullptr;
}

// This step has no reply object; a null task is the only sign here that no set-up can be run.
engine::IEnumerator CPublishKitHooks::GameServerReSetup() {
  const Game& g = KitHooksInstalled();
  return g.GameServerReSetup ? g.GameServerReSetup() : nullptr;
}

engine::IEnumerator CPublishKitHooks::FetchServerList(std::shared_ptr<ServerListReply> out) {
  const Game& g = KitHooksInstalled();
  return g.FetchServerList ? g.FetchServerList(std::move(out)) : nullptr;
}

// No value can mean either that nobody is signed in or that no function is installed; the caller
// cannot tell them apart.
std::optional<std::string> CPublishKitHooks::PlayerId() {
  const Game& g = KitHooksInstalled();
  return g.PlayerId ? g.PlayerId() : std::nullopt;
}

std::optional<std::string> CPublishKitHooks::PlayerName() {
  const Game& g = KitHooksInstalled();
  return g.PlayerName ? g.PlayerName() : std::nullopt;
}

// The optional keeps an unknown level distinct from a level of 0.
std::optional<int32_t> CPublishKitHooks::PlayerLevel() {
  const Game& g = KitHooksInstalled();
  return g.PlayerLevel ? g.PlayerLevel() : std::nullopt;
}

std::optional<int32_t> CPublishKitHooks::PlayerExp() {
  const Game& g = KitHooksInstalled();
  return g.PlayerExp ? g.PlayerExp() : std::nullopt;
}

void CPublishKitHooks::Analytics(CAnalyticsEventType type, CSON::CSONPtr parameters) {
  if (const Game& g = KitHooksInstalled(); g.Analytics) g.Analytics(type, std::move(parameters));
}

void CPublishKitHooks::PublisherEvent(const std::string& name, TASDKValues values) {
  if (const Game& g = KitHooksInstalled(); g.PublisherEvent) g.PublisherEvent(name, std::move(values));
}

// A missing function and a missing text both give an empty string, so callers can handle the two
// alike.
std::string CPublishKitHooks::LocalizedText(const std::string& id) {
  const Game& g = KitHooksInstalled();
  return g.LocalizedText ? g.LocalizedText(id) : std::string();
}

// The optional is passed on unchanged, because no value (every language) differs from an empty
// list.
void CPublishKitHooks::ServerLanguages(const std::optional<std::vector<std::string>>& languages) {
  if (const Game& g = KitHooksInstalled(); g.ServerLanguages) g.ServerLanguages(languages);
}
