#pragma once
// UI events: lists of listeners that a widget raises. Listeners wired with the scene
// (persistent) and listeners added by code at run time (run-time) are kept apart, so that
// code can replace its own listeners without losing the scene's.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"

namespace platform::ui {

// A callback with an identity, so that it can be removed again. Copies are the same listener;
// two actions bound to the same object and method are the same listener.
template <class... Args>
class UIAction {
 public:
  using Key = std::array<unsigned char, 16>;
  // The plain callback shape of this action, for code that turns plain callbacks into actions.
  using StandardShape = std::function<void(Args...)>;

  UIAction() = default;
  template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, UIAction>)
  UIAction(F fn) : fn_(std::move(fn)) {
    auto token = std::make_shared<char>(0);
    owner_ = token;
    token_ = std::move(token);
  }

  // Calls method on target; does nothing once target has been destroyed.
  template <class T, class U>
    requires std::is_base_of_v<U, T>
  static UIAction Bind(const engine::Handle<T>& target, void (U::*method)(Args...)) {
    static_assert(sizeof(method) <= sizeof(Key), "member pointer too large for a listener key");
    Key key{};
    std::memcpy(key.data(), &method, sizeof(method));
    engine::Handle<T> weak = target;
    return Keyed(std::weak_ptr<const void>(target.Weak()), key, [weak, method](Args... args) {
      if (auto p = weak.Lock()) (p.get()->*method)(args...);
    });
  }

  // An action whose identity is (owner, key): for bindings that hand over foreign callbacks
  // and must recognise them again when they are removed.
  static UIAction Keyed(std::weak_ptr<const void> owner, Key key, std::function<void(Args...)> fn) {
    UIAction a;
    a.fn_ = std::move(fn);
    a.owner_ = std::move(owner);
    a.key_ = key;
    return a;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(Args... args) const {
    if (fn_) fn_(args...);
  }

  friend bool operator==(const UIAction& a, const UIAction& b) {
    bool sameOwner = !a.owner_.owner_before(b.owner_) && !b.owner_.owner_before(a.owner_);
    return a.fn_ && b.fn_ && sameOwner && a.key_ == b.key_;
  }

 private:
  std::function<void(Args...)> fn_;
  std::shared_ptr<const void> token_;  // keeps a plain callback's identity alive in its copies
  std::weak_ptr<const void> owner_;
  Key key_{};
};

// Raising an event calls the persistent listeners, then the run-time ones, each in the order
// added. The list may change while it is being raised: a listener removed before its turn is
// not called, and one added during the call waits for the next one.
template <class... Args>
class UIEvent {
 public:
  using Action = UIAction<Args...>;

  UIEvent() = default;
  UIEvent(const UIEvent& other) : persistent_(Fresh(other.persistent_)), runtime_(Fresh(other.runtime_)) {}
  UIEvent& operator=(const UIEvent& other) {
    if (this != &other) {
      Drop(persistent_);
      Drop(runtime_);
      persistent_ = Fresh(other.persistent_);
      runtime_ = Fresh(other.runtime_);
    }
    return *this;
  }
  virtual ~UIEvent() = default;

  void AddListener(Action action) {
    if (action) runtime_.push_back(Entry{std::move(action), std::make_shared<bool>(true)});
  }
  // Removes every run-time entry of this listener.
  void RemoveListener(const Action& action) { RemoveFrom(runtime_, action); }
  // Removes the run-time listeners; the scene's stay.
  void RemoveAllListeners() { Drop(runtime_); }

  void AddPersistentListener(Action action) {
    if (action) persistent_.push_back(Entry{std::move(action), std::make_shared<bool>(true)});
  }
  void RemovePersistentListener(const Action& action) { RemoveFrom(persistent_, action); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }

  // A throwing listener ends the call; the exception reaches the caller.
  void Invoke(Args... args) {
    if (persistent_.empty() && runtime_.empty()) return;
    std::vector<Entry> calls;
    calls.reserve(persistent_.size() + runtime_.size());
    calls.insert(calls.end(), persistent_.begin(), persistent_.end());
    calls.insert(calls.end(), runtime_.begin(), runtime_.end());
    for (const auto& e : calls)
      if (*e.live) e.action(args...);
  }

 private:
  struct Entry {
    Action action;
    std::shared_ptr<bool> live;
  };
  static std::vector<Entry> Fresh(const std::vector<Entry>& from) {
    std::vector<Entry> out;
    for (const auto& e : from) out.push_back(Entry{e.action, std::make_shared<bool>(true)});
    return out;
  }
  static void Drop(std::vector<Entry>& list) {
    for (auto& e : list) *e.live = false;
    list.clear();
  }
  static void RemoveFrom(std::vector<Entry>& list, const Action& action) {
    std::erase_if(list, [&](Entry& e) {
      if (!(e.action == action)) return false;
      *e.live = false;
      return true;
    });
  }

  std::vector<Entry> persistent_;
  std::vector<Entry> runtime_;
};

}  // namespace platform::ui
