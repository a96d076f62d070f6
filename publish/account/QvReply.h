#pragma once
// How the credential flows turn a finished request into the SDK's result callback: a decoded
// reply passes the service's Succeeded, Code and Messages on; a reply that did not decode (a
// transport failure, a status of 400 or more, a body that is not a Result) answers
// UnknownNetworkError with the transport's error text as the only message.
#include <string>

#include "engine/base/Debug.h"
#include "publish/account/QvResult.h"

namespace publish::account::qvreply {

inline void NetworkFailure(const QvResultCallback& cb, const std::optional<std::string>& error) {
  if (cb) cb(false, ErrorCode::UnknownNetworkError, {error.value_or("")});
}

template <class Req>
void Answer(const QvResultCallback& cb, const Req& req) {
  if (!cb) return;
  if (req.Data)
    cb(req.Data->Succeeded, static_cast<ErrorCode>(req.Data->Code), req.Data->Messages);
  else
    NetworkFailure(cb, req.Error);
}

// The debug line of a finished request: its name, the transport error and the status; never the
// body or a token.
template <class Req>
void Trace(const char* name, const Req& req) {
  engine::Debug::Log(std::string(name) + ": " + req.Error.value_or("") + " (" + std::to_string(req.ResponseCode) + ")");
}

inline bool Blank(const std::optional<std::string>& t) { return !t || t->find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace publish::account::qvreply
