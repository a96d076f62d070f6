// Built as C++17: the WebSocket library's headers do not compile as C++20.
#include "server/ChatSocketServer.h"

#define ASIO_STANDALONE
#include <websocketpp/config/asio.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "server/ServerTls.h"

namespace server {

namespace {

// Hides which Config the templated server was built with, so that Impl can hold the TLS or the
// plain variant behind one pointer.
struct Endpoint {
  virtual ~Endpoint() = default;
  virtual bool Start(const std::string& host, int port) = 0;
  virtual void Stop() = 0;
  virtual int Port() const = 0;
  virtual void Send(ChatSocketServer::ConnectionId id, std::string text) = 0;
  virtual void Close(ChatSocketServer::ConnectionId id, std::string reason) = 0;
};

// Config picks the transport; the rest is the same for both. The two maps and the id counter need
// no lock, because the library's handlers and the lambdas posted by Send, Close and Stop all run
// inside srv.run() on one thread.
template <typename Config>
struct EndpointOf final : Endpoint {
  using Server = websocketpp::server<Config>;
  Server srv;
  std::thread thread;
  ChatSocketServer::Handlers handlers;
  int tickMs = 1000;
  // Made in Start, because it has to be bound to the io_service that init_asio sets up.
  std::unique_ptr<asio::steady_timer> timer;
  // Connections by id; touched only on the server's thread.
  std::map<ChatSocketServer::ConnectionId, websocketpp::connection_hdl> byId;
  // The reverse of byId. A connection_hdl is a weak pointer without an operator<, so owner_less
  // orders it by its control block, which still works once the connection has expired.
  std::map<websocketpp::connection_hdl, ChatSocketServer::ConnectionId, std::owner_less<websocketpp::connection_hdl>> ids;
  // Ids count up from 1 and are not reused while this endpoint lives, so a late Send to a closed
  // id cannot reach a newer connection. A new endpoint counts from 1 again.
  ChatSocketServer::ConnectionId next = 1;
  int port = 0;

  EndpointOf(ChatSocketServer::Handlers h, std::size_t maxFrame, int tick) : handlers(std::move(h)), tickMs(tick) {
    srv.clear_access_channels(websocketpp::log::alevel::all);
    srv.clear_error_channels(websocketpp::log::elevel::all);
    srv.init_asio();
    srv.set_reuse_addr(true);
    srv.set_max_message_size(maxFrame);
    srv.set_open_handler([this](websocketpp::connection_hdl hdl) {
      const auto id = next++;
      byId[id] = hdl;
      ids[hdl] = id;
      if (handlers.open) handlers.open(id);
    });
    // Serves both the close and the fail event. A connection whose handshake failed was never
    // given an id, so it returns early, and handlers.close runs only for ids that handlers.open
    // was offered.
    auto gone = [this](websocketpp::connection_hdl hdl) {
      auto it = ids.find(hdl);
      if (it == ids.end()) return;
      const auto id = it->second;
      ids.erase(it);
      byId.erase(id);
      if (handlers.close) handlers.close(id);
    };
    srv.set_close_handler(gone);
    srv.set_fail_handler(gone);
    srv.set_message_handler([this](websocketpp::connection_hdl hdl, typename Server::message_ptr msg) {
      auto it = ids.find(hdl);
      // Binary messages are dropped without an answer; only text reaches the handler.
      if (it == ids.end() || msg->get_opcode() != websocketpp::frame::opcode::text) return;
      if (handlers.message) handlers.message(it->second, msg->get_payload());
    });
  }

  // Arms one wait, and each expiry arms the next after the handler returns, so the period is
  // tickMs plus the time the handler takes. Cancelling the timer delivers an error code, which
  // ends the chain.
  void Tick() {
    timer->expires_after(std::chrono::milliseconds(tickMs));
    timer->async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      if (handlers.tick) handlers.tick();
      Tick();
    });
  }

  bool Start(const std::string& host, int p) override {
    asio::error_code ec;
    asio::ip::tcp::endpoint ep(asio::ip::make_address(host, ec), static_cast<unsigned short>(p));
    if (ec) return false;
    srv.listen(ep, ec);
    if (ec) return false;
    srv.start_accept(ec);
    if (ec) return false;
    // Read back from the socket, because with p = 0 the system picks the port.
    port = srv.get_local_endpoint(ec).port();
    timer = std::make_unique<asio::steady_timer>(srv.get_io_service());
    Tick();
    thread = std::thread([this] {
      // An exception that escapes a handler also leaves run(). It is logged and run() is entered
      // again, so the other connections keep being served; a normal return means the loop was
      // stopped.
      for (;;) {
        try {
          srv.run();
          return;
        } catch (const std::exception& e) {
          std::fprintf(stderr, "chat endpoint: %s\n", e.what());
        }
      }
    });
    return true;
  }

  void Stop() override {
    // Not joinable means never started or already stopped, which makes a second Stop, such as the
    // destructor's, do nothing.
    if (!thread.joinable()) return;
    // Posted because byId belongs to the server's thread. An error closing one connection lands in
    // ec and does not keep the rest from being closed.
    asio::post(srv.get_io_service(), [this] {
      asio::error_code ec;
      if (timer) timer->cancel();
      srv.stop_listening(ec);
      for (auto& [id, hdl] : byId) srv.close(hdl, websocketpp::close::status::going_away, "stopping", ec);
    });
    // The closing handshakes get a moment; then the loop is stopped whatever is left.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    srv.stop();
    // Waits for the server's thread, so Stop has to be called from a different one, not from
    // inside a handler.
    thread.join();
  }

  int Port() const override { return port; }

  void Send(ChatSocketServer::ConnectionId id, std::string text) override {
    // The id is looked up when the lambda runs, not when Send is called: if the connection has
    // gone by then, the text is dropped silently.
    asio::post(srv.get_io_service(), [this, id, text = std::move(text)] {
      auto it = byId.find(id);
      if (it == byId.end()) return;
      asio::error_code ec;
      srv.send(it->second, text, websocketpp::frame::opcode::text, ec);
    });
  }

  void Close(ChatSocketServer::ConnectionId id, std::string reason) override {
    asio::post(srv.get_io_service(), [this, id, reason = std::move(reason)] {
      auto it = byId.find(id);
      if (it == byId.end()) return;
      asio::error_code ec;
      srv.close(it->second, websocketpp::close::status::normal, reason, ec);
    });
  }

  // The thread uses the other members and must be joined before they are destroyed.
  ~EndpointOf() override { Stop(); }
};

}  // namespace

struct ChatSocketServer::Impl {
  std::string cert, key;
  std::size_t maxFrame = 0;
  std::unique_ptr<Endpoint> endpoint;
};

ChatSocketServer::ChatSocketServer(std::string certFile, std::string keyFile, std::size_t maxFrame)
    : impl_(std::make_shared<Impl>()) {
  impl_->cert = std::move(certFile);
  impl_->key = std::move(keyFile);
  impl_->maxFrame = maxFrame;
}

ChatSocketServer::~ChatSocketServer() { Stop(); }

bool ChatSocketServer::Start(const std::string& host, int port, Handlers handlers, int tickMs) {
  Stop();
  // The certificate path alone decides between TLS and plain.
  if (!impl_->cert.empty()) {
    auto e = std::make_unique<EndpointOf<websocketpp::config::asio_tls>>(std::move(handlers), impl_->maxFrame, tickMs);
    // One context for every connection of this start: a context per connection would decode
    // the key again for each handshake.
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    asio::error_code ec;
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1,
                     ec);
    std::string why;
    if (!UseServerTlsFiles(ctx->native_handle(), impl_->cert, impl_->key, &why))
      std::fprintf(stderr, "chat socket server: %s\n", why.c_str());
    e->srv.set_tls_init_handler([ctx](websocketpp::connection_hdl) { return ctx; });
    // On failure the endpoint is still null, so Port gives 0 and Send and Close do nothing.
    if (!e->Start(host, port)) return false;
    impl_->endpoint = std::move(e);
  } else {
    auto e = std::make_unique<EndpointOf<websocketpp::config::asio>>(std::move(handlers), impl_->maxFrame, tickMs);
    if (!e->Start(host, port)) return false;
    impl_->endpoint = std::move(e);
  }
  return true;
}

void ChatSocketServer::Stop() {
  if (impl_->endpoint) {
    impl_->endpoint->Stop();
    impl_->endpoint.reset();
  }
}

int ChatSocketServer::Port() const { return impl_->endpoint ? impl_->endpoint->Port() : 0; }

void ChatSocketServer::Send(ConnectionId id, std::string text) {
  if (impl_->endpoint) impl_->endpoint->Send(id, std::move(text));
}

void ChatSocketServer::Close(ConnectionId id, std::string reason) {
  if (impl_->endpoint) impl_->endpoint->Close(id, std::move(reason));
}

}  // namespace server
