#pragma once
// The transport rules every HTTPS server of the local set applies before it listens, so that no
// client, slow or hostile, can fill its memory or hold all of its workers:
// - a request body is read in pieces into a limit (counted after a gzip body is inflated); past
//   it the answer is 413 and the handler never runs;
// - a request that names both Content-Length and Transfer-Encoding, a transfer coding other than
//   "chunked", or a Content-Length that is not one plain number is refused with 400, and its
//   connection is closed after the answer, so no unread body is taken for a next request;
// - reads and writes time out, and an idle kept-alive connection is closed;
// - connections are served by workers started as they are needed, up to a cap well above what a
//   handful of idle connections take.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct HttpLimits {
  size_t bodyBytes = size_t{16} << 20;
  int32_t readTimeoutSeconds = 5;
  int32_t writeTimeoutSeconds = 5;
  int32_t keepAliveSeconds = 2;
  int32_t maxWorkers = 128;
};

// Sets the limits, time-outs, worker pool and header checks of a server that has not started.
void ApplyHttpLimits(httplib::Server& server, const HttpLimits& limits);

// Registers a handler for a method that carries a body (POST, PUT, PATCH, DELETE): the body is read
// within the limit into the request's body before the handler runs.
using HttpHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
void RouteWithBody(httplib::Server& server, const std::string& method, const std::string& pattern, HttpHandler handler,
                   size_t bodyBytes);

}  // namespace server
