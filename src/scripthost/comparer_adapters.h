#pragma once
// Script objects as equality comparers, comparers and comparables over script objects, for
// host-side collections and sorting. Each operation goes to the script method of its name and
// parameter count; the look-up runs once per adaptor object, and a missing method gives the
// operation's default. A method whose result is not exactly of the result type (a boolean, a
// 32-bit integer) is an error: InvalidCastError, or NullReferenceError for no value.

#include <array>
#include <memory>
#include <optional>

#include "platform/script/binder.h"
#include "scripthost/cached_script_method.h"

namespace orlimet {

template <class T>
class IEqualityComparer {
 public:
  virtual ~IEqualityComparer() = default;
  virtual bool Equals(const T& x, const T& y) = 0;
  virtual int GetHashCode(const T& obj) = 0;
};

template <class T>
class IComparer {
 public:
  virtual ~IComparer() = default;
  virtual int Compare(const T& x, const T& y) = 0;
};

template <class T>
class IComparable {
 public:
  virtual ~IComparable() = default;
  virtual int CompareTo(const T& other) = 0;
};

namespace comparer_detail {

// A comparer's method missing at the first call stays missing.
using Cached = CachedScriptMethod<MissingMethod::StaysMissing>;

struct AdaptorState {
  AdaptorState() = default;
  AdaptorState(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
      : instance(std::move(o)), appdomain(d) {}
  platform::script::ScriptObject instance;
  std::weak_ptr<platform::script::ScriptDomain> appdomain;
};

// Calls a two-parameter method with x and y set in the adaptor's argument array; the call
// takes a copy, so a nested call through the same adaptor cannot change its arguments.
template <class T>
platform::script::ScriptValue InvokePair(const AdaptorState& state, const platform::script::ScriptMethod& m,
                                         std::array<T, 2>& param0, const T& x, const T& y) {
  param0[0] = x;
  param0[1] = y;
  std::array<T, 2> args = param0;
  return m.InvokeWithResult(state.instance, args[0], args[1]);
}

// Equals and GetHashCode, which both the equality comparer and the comparable offer.
template <class T>
class EqualityMethods {
 public:
  bool Equals(const AdaptorState& state, std::array<T, 2>& param0, const T& x, const T& y) {
    const auto* m = mEqual.Get(state.instance, "Equals", 2);
    if (!m) return false;
    return InvokePair(state, *m, param0, x, y).AsBool();
  }
  int GetHashCode(const AdaptorState& state, const T& obj) {
    const auto* m = mHashCode.Get(state.instance, "GetHashCode", 1);
    if (!m) return 0;
    return m->InvokeWithResult(state.instance, obj).AsInt32();
  }

 private:
  Cached mEqual;
  Cached mHashCode;
};

template <class Interface, class Adaptor>
bool RegisterAdaptor(platform::script::ScriptDomain& domain) {
  return domain.RegisterCrossBindingAdaptor<Interface, Adaptor>(
      [](const std::shared_ptr<platform::script::ScriptDomain>& d, const platform::script::ScriptObject& o) {
        return std::make_shared<Adaptor>(d, o);
      });
}

}  // namespace comparer_detail

template <class T>
class EqualityComparerAdapter {
 public:
  class Adaptor : public IEqualityComparer<T>, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor() = default;
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
        : state_(d, std::move(o)) {}

    bool Equals(const T& x, const T& y) override { return equality_.Equals(state_, param0, x, y); }
    int GetHashCode(const T& obj) override { return equality_.GetHashCode(state_, obj); }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    comparer_detail::EqualityMethods<T> equality_;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return comparer_detail::RegisterAdaptor<IEqualityComparer<T>, Adaptor>(domain);
  }
};

template <class T>
class IComparableAdapter {
 public:
  class Adaptor : public IComparable<T>, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor() = default;
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
        : state_(d, std::move(o)) {}

    int CompareTo(const T& other) override {
      const auto* m = mCompareTo.Get(state_.instance, "CompareTo", 1);
      if (!m) return 0;
      return m->InvokeWithResult(state_.instance, other).AsInt32();
    }
    // Beside the interface.
    bool Equals(const T& x, const T& y) { return equality_.Equals(state_, param0, x, y); }
    int GetHashCode(const T& obj) { return equality_.GetHashCode(state_, obj); }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    comparer_detail::Cached mCompareTo;
    comparer_detail::EqualityMethods<T> equality_;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return comparer_detail::RegisterAdaptor<IComparable<T>, Adaptor>(domain);
  }
};

template <class T>
class IComparerAdapter {
 public:
  class Adaptor : public IComparer<T>, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor() = default;
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
        : state_(d, std::move(o)) {}

    int Compare(const T& x, const T& y) override {
      const auto* m = mCompare.Get(state_.instance, "Compare", 2);
      if (!m) return 0;
      return comparer_detail::InvokePair(state_, *m, param0, x, y).AsInt32();
    }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    comparer_detail::Cached mCompare;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return comparer_detail::RegisterAdaptor<IComparer<T>, Adaptor>(domain);
  }
};

}  // namespace orlimet
