#pragma once
// Request objects of the API modules, bound to the client that sends them.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/CLog.h"
#include "engine/base/Ref.h"
#include "net/CGameServer.h"

// A fresh request of type T for the client; a direct request skips the client's queue.
template <class T>
std::shared_ptr<T> MakeServerRequest(const engine::Ref<CGameServer>& server, bool direct = false) {
  auto r = std::make_shared<T>();
  r->GameServer = server;
  r->IgnoreQueue = direct;
  return r;
}

// Reads the request's reply text (an empty object when it has none) into respond with
// read(text, &error). A reply that cannot be read, or reads with an error, is logged at level as
// "<what> cannot be read" and becomes the request's error; respond is then left as it was.
template <class T, class Read>
bool ReadServerReply(CGameServer::ServerRespond& request, std::optional<T>& respond, Read read, CLog::LogLevel level,
                     const std::string& what) {
  std::string error;
  std::optional<T> got = read(request.mess.value_or("{}"), &error);
  if (!got || !error.empty()) {
    CLog::L(level, what + " cannot be read: " + error, "CGameServer");
    request.err = error.empty() ? what + " cannot be read" : error;
    return false;
  }
  respond = std::move(got);
  return true;
}
