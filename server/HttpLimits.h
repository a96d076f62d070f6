#pragma once
// The transport rules every HTTPS server of the local set applies, so that no client, slow or
// hostile, can fill its memory or hold all of its workers:
// - a request body is read in pieces into a limit (counted after a gzip body is inflated); past
//   it the answer is 413 and the handler never runs;
// - a request that names both Content-Length and Transfer-Encoding, a transfer coding other than
//   "chunked", or a Content-Length that is not one plain number is refused with 400;
// - after any refusal the answer says "Connection: close", the connection is closed once it is
//   written, and nothing the client sent after the refused head is taken as a request;
// - a request has one deadline for its head and its body together (a peer that sends a byte a
//   second gets no more time than one that sends nothing), beside the time-out of each read and
//   write, and an idle kept-alive connection is closed;
// - one peer address holds only a few connections at once; more are closed as they arrive;
// - connections are served by workers started as they are needed, up to a cap; when every worker
//   is taken and another connection arrives, the connection that has waited longest on its peer
//   is ended for it, so no set of slow peers holds the last worker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct HttpLimits {
  size_t bodyBytes = size_t{16} << 20;
  int32_t readTimeoutSeconds = 5;
  int32_t writeTimeoutSeconds = 5;
  int32_t keepAliveSeconds = 2;
  // The whole head and body of one request, from the first wait for it.
  int32_t requestSeconds = 10;
  int32_t maxWorkers = 128;
  // Above the client's own parallel downloads (30 at once).
  int32_t connectionsPerAddress = 40;
};

// An HTTPS server that serves its connections under these rules, with the limits applied.
std::unique_ptr<httplib::SSLServer> MakeHttpsServer(const std::string& certPath, const std::string& keyPath,
                                                    const HttpLimits& limits);


// Answers with a body made whole beforehand (one already compressed, say), sent as it stands:
// httplib encodes it no further. Its head and body leave together.
void SetWholeContent(httplib::Response& res, std::shared_ptr<const std::string> body, const std::string& contentType);

// Registers a handler for a method that carries a body (POST, PUT, PATCH, DELETE): the body is read
// within the limit into the request's body before the handler runs.
using HttpHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
void RouteWithBody(httplib::Server& server, const std::string& method, const std::string& pattern, HttpHandler handler,
                   size_t bodyBytes);

}  // namespace server
