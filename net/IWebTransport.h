#pragma once
// What a server client needs of the platform's web requests: send one request and learn, by
// polling from the main thread once a frame, when it is done and what came back. The engine's
// web request serves it in the running client; tests may put a scripted one in its place.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IWebTransport {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  struct Request {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // absolute
    Headers headers;
    std::vector<uint8_t> body;  // sent raw, for a POST
    std::string contentType;    // of the body
    double timeoutSeconds = 0;  // 0: no time-out of its own
    // Abandon the request when no data has arrived for this long; 0: never.
    double stallSeconds = 0;
  };

  struct Response {
    // A network failure or an HTTP error status; error holds the transport's text.
    bool failed = false;
    std::string error;
    // The failure was the stall limit of the request.
    bool stalled = false;
    int32_t status = 0;
    Headers headers;  // as received, in order
    std::vector<uint8_t> body;

    // The value of the first header of that name, compared without regard to case; "" when none.
    std::string Header(std::string_view name) const;
  };

  class IExchange {
   public:
    virtual ~IExchange() = default;
    virtual bool IsDone() const = 0;
    // Valid once IsDone.
    virtual const Response& Result() const = 0;
    virtual void Abort() = 0;
  };

  virtual ~IWebTransport() = default;
  virtual std::shared_ptr<IExchange> Send(Request request) = 0;
};
