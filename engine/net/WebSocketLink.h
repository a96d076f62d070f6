#pragma once
// What the plain and the TLS WebSocket clients share: the queue the main thread polls and one
// connection driven by the transport's own thread. The two transports are instantiated in two
// files (WebSocketClient.cpp and WebSocketClientTls.cpp), so they compile side by side; each is
// the bulk of its file's compile time. Built as C++17 like those files, and included by no other.
#include "engine/net/WebSocketClient.h"

#define ASIO_STANDALONE
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace websocket_link {

// The part of a connection that does not depend on the transport's configuration.
struct Link {
  virtual ~Link() = default;
  virtual bool Send(const std::string& text) = 0;
  virtual void Close() = 0;
  virtual void Stop() = 0;
};

}  // namespace websocket_link

struct WebSocketClient::Impl {
  std::mutex mutex;
  std::deque<Event> events;
  std::atomic<bool> open{false};
  std::unique_ptr<websocket_link::Link> link;

  void Push(Event::Kind kind, std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(Event{kind, std::move(text)});
  }
};

namespace websocket_link {

template <typename Config>
struct LinkOf final : Link {
  using Client = websocketpp::client<Config>;
  Client client;
  websocketpp::connection_hdl hdl;
  std::thread thread;
  // Shared with the handlers, which may still run while the owner drops this link.
  std::weak_ptr<WebSocketClient::Impl> owner;
  bool failedOrClosed = false;

  LinkOf(std::weak_ptr<WebSocketClient::Impl> o, std::size_t maxFrame) : owner(std::move(o)) {
    client.clear_access_channels(websocketpp::log::alevel::all);
    client.clear_error_channels(websocketpp::log::elevel::all);
    client.init_asio();
    client.set_max_message_size(maxFrame);
    client.set_open_handler([this](websocketpp::connection_hdl) {
      if (auto o = owner.lock()) {
        o->open = true;
        o->Push(WebSocketClient::Event::Kind::Open, "");
      }
    });
    client.set_message_handler([this](websocketpp::connection_hdl, typename Client::message_ptr msg) {
      if (msg->get_opcode() != websocketpp::frame::opcode::text) return;
      if (auto o = owner.lock()) o->Push(WebSocketClient::Event::Kind::Message, msg->get_payload());
    });
    client.set_close_handler([this](websocketpp::connection_hdl h) {
      auto con = client.get_con_from_hdl(h);
      End(WebSocketClient::Event::Kind::Closed,
          con ? con->get_remote_close_reason() + " (" + std::to_string(con->get_remote_close_code()) + ")" : "");
    });
    client.set_fail_handler([this](websocketpp::connection_hdl h) {
      auto con = client.get_con_from_hdl(h);
      End(WebSocketClient::Event::Kind::Failed, con ? con->get_ec().message() : std::string("failed"));
    });
  }

  void End(WebSocketClient::Event::Kind kind, std::string why) {
    if (failedOrClosed) return;
    failedOrClosed = true;
    if (auto o = owner.lock()) {
      o->open = false;
      o->Push(kind, std::move(why));
    }
  }

  bool Start(const std::string& url) {
    websocketpp::lib::error_code ec;
    auto con = client.get_connection(url, ec);
    if (ec || !con) return false;
    hdl = con->get_handle();
    client.connect(con);
    thread = std::thread([this] {
      try {
        client.run();
      } catch (const std::exception& e) {
        End(WebSocketClient::Event::Kind::Failed, e.what());
      }
    });
    return true;
  }

  bool Send(const std::string& text) override {
    auto o = owner.lock();
    if (!o || !o->open) return false;
    // The transport is driven by its own thread: the frame is handed to it.
    asio::post(client.get_io_service(), [this, text] {
      websocketpp::lib::error_code ec;
      client.send(hdl, text, websocketpp::frame::opcode::text, ec);
    });
    return true;
  }

  void Close() override {
    asio::post(client.get_io_service(), [this] {
      websocketpp::lib::error_code ec;
      client.close(hdl, websocketpp::close::status::normal, "", ec);
      if (ec) End(WebSocketClient::Event::Kind::Closed, ec.message());
    });
  }

  void Stop() override {
    // The handlers read the owner on the transport's thread: it is let go only once that thread
    // has ended.
    client.stop();
    if (thread.joinable()) thread.join();
    owner.reset();
  }

  ~LinkOf() override { Stop(); }
};

// Starts a wss:// connection for owner; null when the address is refused.
std::unique_ptr<Link> StartTls(const std::shared_ptr<WebSocketClient::Impl>& owner, std::size_t maxFrame,
                               const std::string& url, const std::string& caFile, bool onlyCaFile);

}  // namespace websocket_link
}  // namespace engine
