// Built as C++17: the WebSocket library's headers do not compile as C++20. Nothing of the engine
// is included here but its TLS group list, only the standard library and the transport.
#include "engine/net/WebSocketClient.h"
#include "engine/net/TlsGroups.h"

#define ASIO_STANDALONE
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <openssl/ssl.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// The part of a connection that does not depend on the transport's configuration.
struct Link {
  virtual ~Link() = default;
  virtual bool Send(const std::string& text) = 0;
  virtual void Close() = 0;
  virtual void Stop() = 0;
};

}  // namespace

struct WebSocketClient::Impl {
  std::mutex mutex;
  std::deque<Event> events;
  std::atomic<bool> open{false};
  std::unique_ptr<Link> link;

  void Push(Event::Kind kind, std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(Event{kind, std::move(text)});
  }
};

namespace {

using TlsContext = std::shared_ptr<asio::ssl::context>;

std::string HostOf(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of(":/?", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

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

}  // namespace

WebSocketClient::WebSocketClient() : impl_(std::make_shared<Impl>()) {}

WebSocketClient::~WebSocketClient() {
  if (impl_->link) impl_->link->Stop();
}

void WebSocketClient::MaxFrameSize(std::size_t bytes) { maxFrame_ = bytes; }

bool WebSocketClient::Connect(const std::string& url, const std::string& caFile, bool onlyCaFile) {
  const bool tls = url.rfind("wss://", 0) == 0;
  if (!tls && url.rfind("ws://", 0) != 0) return false;
  if (impl_->link) {
    impl_->link->Stop();
    impl_->link.reset();
  }
  // Whatever the dropped connection left unread is no longer of interest.
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->events.clear();
  }
  impl_->open = false;
  if (tls) {
    auto link = std::make_unique<LinkOf<websocketpp::config::asio_tls_client>>(impl_, maxFrame_);
    const std::string host = HostOf(url);
    link->client.set_tls_init_handler([caFile, onlyCaFile](websocketpp::connection_hdl) -> TlsContext {
      auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
      ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
      ctx->set_verify_mode(asio::ssl::verify_peer);
      tls::PreferFastKeyExchange(ctx->native_handle());
      asio::error_code ec;
      if (!onlyCaFile || caFile.empty()) ctx->set_default_verify_paths(ec);
      if (!caFile.empty()) ctx->load_verify_file(caFile, ec);
      return ctx;
    });
    link->client.set_socket_init_handler([host](websocketpp::connection_hdl, asio::ssl::stream<asio::ip::tcp::socket>& s) {
      SSL_set_tlsext_host_name(s.native_handle(), host.c_str());
      s.set_verify_callback(asio::ssl::host_name_verification(host));
    });
    if (!link->Start(url)) return false;
    impl_->link = std::move(link);
  } else {
    auto link = std::make_unique<LinkOf<websocketpp::config::asio_client>>(impl_, maxFrame_);
    if (!link->Start(url)) return false;
    impl_->link = std::move(link);
  }
  return true;
}

bool WebSocketClient::Send(const std::string& text) { return impl_->link && impl_->link->Send(text); }

void WebSocketClient::Close() {
  if (impl_->link) impl_->link->Close();
}

std::vector<WebSocketClient::Event> WebSocketClient::Poll() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<Event> out(std::make_move_iterator(impl_->events.begin()), std::make_move_iterator(impl_->events.end()));
  impl_->events.clear();
  return out;
}

bool WebSocketClient::IsOpen() const { return impl_->open; }

}  // namespace engine
