#pragma once
// Request objects of the API modules, bound to the client that sends them.
#include <memory>

#include "engine/base/Ref.h"
#include "net/CGameServer.h"

// A fresh request of type T for the client; a direct request skips the client's queue.
template <class T>
std::shared_ptr<T> MakeServerRequest(const engine::Ref<CGameServer>& server, bool direct) {
  auto r = std::make_shared<T>();
  r->GameServer = server;
  r->IgnoreQueue = direct;
  return r;
}
