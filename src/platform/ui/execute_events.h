#pragma once
// Delivery of one event to the handlers on a scene object.

#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/player.h"

namespace platform::ui {

class ExecuteEvents {
 public:
  // The active and enabled components of go that implement Handler, in component order.
  template <class Handler>
  static std::vector<std::shared_ptr<engine::Component>> Handlers(const engine::Handle<engine::GameObject>& go) {
    std::vector<std::shared_ptr<engine::Component>> out;
    auto g = go.Lock();
    if (!g) return out;
    for (const auto& c : g->components())
      if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) out.push_back(c);
    return out;
  }

  template <class Handler>
  static bool CanHandleEvent(const engine::Handle<engine::GameObject>& go) {
    return !Handlers<Handler>(go).empty();
  }

  // Calls fn(handler) for each handler on target; a throwing handler goes to the exception
  // log and the others still run. True when target had a handler.
  template <class Handler, class F>
  static bool Execute(const engine::Handle<engine::GameObject>& target, F&& fn) {
    auto handlers = Handlers<Handler>(target);
    for (const auto& c : handlers) {
      if (c->IsDestroyed()) continue;
      auto* h = dynamic_cast<Handler*>(c.get());
      engine::Guarded([&] { fn(*h); });
    }
    return !handlers.empty();
  }

  // The first object from target upwards that handles the event, or null.
  template <class Handler>
  static engine::Handle<engine::GameObject> GetEventHandler(const engine::Handle<engine::GameObject>& target) {
    for (auto g = target.Lock(); g; g = g->parent().Lock()) {
      engine::Handle<engine::GameObject> h(g);
      if (CanHandleEvent<Handler>(h)) return h;
    }
    return {};
  }

  // Executes on the first object from target upwards that handles the event; returns it.
  template <class Handler, class F>
  static engine::Handle<engine::GameObject> ExecuteHierarchy(const engine::Handle<engine::GameObject>& target, F&& fn) {
    auto h = GetEventHandler<Handler>(target);
    if (h) Execute<Handler>(h, fn);
    return h;
  }
};

}  // namespace platform::ui
