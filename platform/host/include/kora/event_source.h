// An event a host module raises and other modules listen to: handlers are called in the order
// they were connected; a handler may be disabled for a while, and one disconnected while the
// event is being raised stays in the list, not called again, until the outermost raise ends.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Kora::System {

template <class... Args>
class EventSource {
 public:
  using Handler = std::function<void(Args...)>;

  // Answers the connection's id (>= 1).
  int Connect(Handler handler) {
    handlers_.push_back({++last_id_, std::move(handler)});
    return last_id_;
  }
  void Disconnect(int id) {
    for (auto& h : handlers_) {
      if (h.id == id) h.connected = false;
    }
    if (depth_ == 0) Compact();
  }
  void SetEnabled(int id, bool enabled) {
    for (auto& h : handlers_) {
      if (h.id == id) h.enabled = enabled;
    }
  }
  // Calls every connected, enabled handler; an exception from one ends the raise and passes on.
  void Raise(Args... args) {
    ++depth_;
    struct Unwind {
      EventSource* source;
      ~Unwind() {
        if (--source->depth_ == 0) source->Compact();
      }
    } unwind{this};
    // Handlers connected during the raise wait for the next one.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
      if (handlers_[i].connected && handlers_[i].enabled) {
        Handler call = handlers_[i].handler;  // the list may grow while it runs
        call(args...);
      }
    }
  }
  int HandlerCount() const {
    int n = 0;
    for (const auto& h : handlers_) n += h.connected ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& h : handlers_) h.connected = false;
    if (depth_ == 0) Compact();
  }

 private:
  struct Entry {
    int id;
    Handler handler;
    bool connected = true;
    bool enabled = true;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.connected; });
  }
  std::vector<Entry> handlers_;
  int last_id_ = 0;
  int depth_ = 0;
};

}  // namespace Kora::System
