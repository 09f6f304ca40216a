// Plain-callback events: handlers run in subscription order when the event is raised, with the event's arguments.
//
// A handler subscribed twice runs twice; Subscribe returns a number that Unsubscribe takes to remove that one.
// Raising runs the handlers that were subscribed when it began, so a handler may subscribe, unsubscribe or reload
// the scene (and with it destroy the event's owner) without upsetting the walk.
//
//   SimpleEvent OnClicked;                         // a button's click, the clock's end: no arguments
//   Event<INVENTORYTYPE, int32_t> OnItemClicked;   // arguments are passed by value to every handler
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pebble {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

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

  void Raise(Args... pArgs) const {
    // Shared handles, not the entries: the event itself may be gone before the last handler returns.
    std::vector<std::shared_ptr<Handler>> handlers;
    handlers.reserve(_Handlers.size());
    for (const Entry& e : _Handlers) handlers.push_back(e.call);
    for (const std::shared_ptr<Handler>& h : handlers) {
      if (*h) (*h)(pArgs...);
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

using SimpleEvent = Event<>;

}  // namespace pebble
