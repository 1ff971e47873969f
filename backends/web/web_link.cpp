/*
 * Wraps a browser WebSocket, opened by OpenWebLink, as a NetLink. Frames sent before the socket
 * opens wait in an outbox, bounded by kMaxQueuedBytes, and go out in order once OnOpen fires. The
 * browser's open, message, error and close callbacks become LinkEvents queued in events_, which
 * the game drains with Poll. Finish is where done_ is set: it drops the outbox and queues at most
 * one closed event, and after it every callback, send and close returns at once.
 */
#include "backends/web/web_link.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <deque>
#include <utility>
#include <vector>

#include "toolkit/link_events.h"

namespace toolkit::web {
namespace {

// A page fetched over https may open only wss:// sockets.
EM_JS(int, vandrel_page_is_secure, (), { return location.protocol === 'https:' ? 1 : 0; });

// The most bytes waiting to go before the link counts as unable to keep up.
constexpr size_t kMaxQueuedBytes = 1 << 20;

class WebLink : public NetLink {
 public:
  // The callbacks carry this pointer as user data, so the object behind the unique_ptr that
  // OpenWebLink returns must stay put until the destructor deletes the socket.
  WebLink(EMSCRIPTEN_WEBSOCKET_T socket, std::string where, std::function<void()> wake)
      : socket_(socket), where_(std::move(where)), events_(std::move(wake)) {
    emscripten_websocket_set_onopen_callback(socket_, this, &WebLink::OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, &WebLink::OnMessage);
    emscripten_websocket_set_onerror_callback(socket_, this, &WebLink::OnError);
    emscripten_websocket_set_onclose_callback(socket_, this, &WebLink::OnClose);
  }

  ~WebLink() override {
    // A finished link already closed its socket in Finish; otherwise it is closed here with the
    // normal code 1000.
    if (!done_) emscripten_websocket_close(socket_, 1000, "");
    // Its callbacks go with it: nothing calls this object again.
    emscripten_websocket_delete(socket_);
  }

  void Send(std::vector<uint8_t> frame) override {
    if (done_ || closing_) return;
    if (!open_) {
      // Before the open, frames wait in order; once more than 1 << 20 bytes wait, the link ends
      // instead of letting the outbox grow.
      queued_bytes_ += frame.size();
      outbox_.push_back(std::move(frame));
      if (queued_bytes_ > kMaxQueuedBytes) Finish(0, "the connection cannot keep up with what is sent");
      return;
    }
    // A failed send ends the link with code 0, the code this class uses where no close frame is
    // known.
    if (emscripten_websocket_send_binary(socket_, frame.data(), static_cast<uint32_t>(frame.size())) !=
        EMSCRIPTEN_RESULT_SUCCESS)
      Finish(0, "the connection dropped");
  }

  void Close(uint16_t code, const std::string& reason) override {
    if (done_ || closing_) return;
    // Set first, so Send refuses any frame that comes after the close.
    closing_ = true;
    if (!open_) {
      Finish(0, "closed before it opened");
      return;
    }
    // The browser sends what was queued before the close.
    emscripten_websocket_close(socket_, code, reason.substr(0, 123).c_str());
  }

  std::optional<LinkEvent> Poll() override { return events_.Poll(); }

 private:
  void Push(LinkEvent event) { events_.Push(std::move(event)); }

  void Finish(uint16_t code, std::string words) {
    if (done_) return;
    done_ = true;
    open_ = false;
    outbox_.clear();
    // The socket always closes with 1000; the code passed in only reaches the game through the
    // closed event.
    emscripten_websocket_close(socket_, 1000, "");
    events_.PushClosed(code, std::move(words));
  }

  static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* self = static_cast<WebLink*>(user);
    if (self->done_) return EM_TRUE;
    self->open_ = true;
    self->opened_once_ = true;
    self->Push({LinkEvent::Type::kOpened, {}, 0, {}});
    // The outbox is taken and queued_bytes_ reset before resending, as Send now sees open_ and
    // writes directly; if one send fails, done_ makes the later ones return.
    std::deque<std::vector<uint8_t>> waiting = std::move(self->outbox_);
    self->outbox_.clear();
    self->queued_bytes_ = 0;
    for (std::vector<uint8_t>& frame : waiting) self->Send(std::move(frame));
    if (self->closing_) {
      self->closing_ = false;
      self->Close(1000, "");
    }
    return EM_TRUE;
  }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
    auto* self = static_cast<WebLink*>(user);
    if (self->done_) return EM_TRUE;
    if (event->isText) {
      // The protocol speaks binary only.
      self->Finish(0, "the server sent a text message");
      return EM_TRUE;
    }
    LinkEvent frame;
    frame.type = LinkEvent::Type::kFrame;
    // The bytes are copied into the event's own vector before the callback returns.
    frame.frame.assign(event->data, event->data + event->numBytes);
    self->Push(std::move(frame));
    return EM_TRUE;
  }

  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    // The browser says no more than that: the close event that follows carries the code.
    static_cast<WebLink*>(user)->failed_ = true;
    return EM_TRUE;
  }

  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* user) {
    auto* self = static_cast<WebLink*>(user);
    std::string words = event->reason;
    // A socket that never opened names the address it tried, e.g. "cannot reach [::1]:8080",
    // whatever reason the browser gave.
    if (!self->ever_opened()) {
      words = "cannot reach " + self->where_;
    } else if (words.empty()) {
      // Without a reason: a close asked for here reads "closed", one after an error "the
      // connection dropped", any other the server's doing.
      words = self->closing_ ? "closed" : self->failed_ ? "the connection dropped" : "the server closed the connection";
    }
    // 1005 and 1006 say there was no close frame at all.
    const uint16_t code = event->code == 1005 || event->code == 1006 ? 0 : event->code;
    self->Finish(code, std::move(words));
    return EM_TRUE;
  }

  bool ever_opened() const { return opened_once_; }

  EMSCRIPTEN_WEBSOCKET_T socket_;
  std::string where_;
  std::deque<std::vector<uint8_t>> outbox_;  // until it opens
  size_t queued_bytes_ = 0;
  LinkEvents events_;
  bool open_ = false;
  bool opened_once_ = false;
  bool closing_ = false;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<NetLink> OpenWebLink(const std::string& host, uint16_t port,
                                     const std::string& path, std::function<void()> wake,
                                     std::string* error) {
  const bool v6 = host.find(':') != std::string::npos;
  const std::string where = (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
  const std::string url = (vandrel_page_is_secure() ? "wss://" : "ws://") + where + path;
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  attributes.protocols = nullptr;
  attributes.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  // A handle of zero or less means the browser would not create the socket; the reason goes to
  // error only when the caller gave one.
  if (socket <= 0) {
    if (error != nullptr) *error = "the browser cannot open a connection to " + url;
    return nullptr;
  }
  return std::make_unique<WebLink>(socket, where, std::move(wake));
}

}  // namespace toolkit::web
