// A plain-callback event: handlers take nothing and run in subscription order when the event is raised.
//
// A handler subscribed twice runs twice; Subscribe returns a number that Unsubscribe takes to remove that one.
// Raising runs the handlers that were subscribed when it began, so a handler may subscribe, unsubscribe or reload
// the scene (and with it destroy the event's owner) without upsetting the walk.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pebble {

class SimpleEvent {
 public:
  using Handler = std::function<void()>;

  int Subscribe(Handler pHandler) {
    const int id = _NextId++;
    _Handlers.push_back({id, std::make_shared<Handler>(std::move(pHandler))});
    return id;
  }
  void Unsubscribe(int pSubscription) {
    std::erase_if(_Handlers, [pSubscription](const Entry& e) { return e.id == pSubscription; });
  }
  size_t HandlerCount() const { return _Handlers.size(); }
  bool empty() const { return _Handlers.empty(); }

  void Raise() const {
    // Shared handles, not the entries: the event itself may be gone before the last handler returns.
    std::vector<std::shared_ptr<Handler>> handlers;
    handlers.reserve(_Handlers.size());
    for (const Entry& e : _Handlers) handlers.push_back(e.call);
    for (const std::shared_ptr<Handler>& h : handlers) {
      if (*h) (*h)();
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> call;
  };
  std::vector<Entry> _Handlers;
  int _NextId = 1;
};

}  // namespace pebble
