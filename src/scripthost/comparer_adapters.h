#pragma once
// Script objects as equality comparers, comparers and comparables over script objects, for
// host-side collections and sorting. Each operation goes to the script method of its name and
// parameter count; the look-up runs once per adaptor object, and a missing method gives the
// operation's default. A method whose result is not exactly of the result type (a boolean, a
// 32-bit integer) is an error: InvalidCastError, or NullReferenceError for no value.

#include <array>
#include <memory>
#include <optional>

#include "platform/script/script_domain.h"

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

struct AdaptorState {
  AdaptorState() = default;
  AdaptorState(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
      : instance(std::move(o)), appdomain(d) {}
  platform::script::ScriptObject instance;
  std::weak_ptr<platform::script::ScriptDomain> appdomain;

  // The method, looked up on the first call only.
  const std::optional<platform::script::ScriptMethod>& Lookup(std::optional<platform::script::ScriptMethod>& m,
                                                              bool& got, const char* name, int count) {
    if (!got) {
      m = instance.Alive() ? instance.FindMethod(name, count) : std::nullopt;
      got = true;
    }
    return m;
  }
};

}  // namespace comparer_detail

template <class T>
class EqualityComparerAdapter {
 public:
  class Adaptor : public IEqualityComparer<T>, public platform::script::CrossBindingAdaptorObject {
   public:
    Adaptor() = default;
    Adaptor(const std::shared_ptr<platform::script::ScriptDomain>& d, platform::script::ScriptObject o)
        : state_(d, std::move(o)) {}

    bool Equals(const T& x, const T& y) override {
      const auto& m = state_.Lookup(mEqual, mEqualGot, "Equals", 2);
      if (!m) return false;
      param0[0] = x;
      param0[1] = y;
      std::array<T, 2> args = param0;
      return m->InvokeWithResult(state_.instance, args[0], args[1]).AsBool();
    }
    int GetHashCode(const T& obj) override {
      const auto& m = state_.Lookup(mHashCode, mHashCodeGot, "GetHashCode", 1);
      if (!m) return 0;
      return m->InvokeWithResult(state_.instance, obj).AsInt32();
    }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    std::optional<platform::script::ScriptMethod> mEqual;
    bool mEqualGot = false;
    std::optional<platform::script::ScriptMethod> mHashCode;
    bool mHashCodeGot = false;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return domain.RegisterCrossBindingAdaptor<IEqualityComparer<T>, Adaptor>(
        [](const std::shared_ptr<platform::script::ScriptDomain>& d, const platform::script::ScriptObject& o) {
          return std::make_shared<Adaptor>(d, o);
        });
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
      const auto& m = state_.Lookup(mCompareTo, mCompareToGot, "CompareTo", 1);
      if (!m) return 0;
      return m->InvokeWithResult(state_.instance, other).AsInt32();
    }
    // Beside the interface.
    bool Equals(const T& x, const T& y) {
      const auto& m = state_.Lookup(mEqual, mEqualGot, "Equals", 2);
      if (!m) return false;
      param0[0] = x;
      param0[1] = y;
      std::array<T, 2> args = param0;
      return m->InvokeWithResult(state_.instance, args[0], args[1]).AsBool();
    }
    int GetHashCode(const T& obj) {
      const auto& m = state_.Lookup(mHashCode, mHashCodeGot, "GetHashCode", 1);
      if (!m) return 0;
      return m->InvokeWithResult(state_.instance, obj).AsInt32();
    }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    std::optional<platform::script::ScriptMethod> mCompareTo;
    bool mCompareToGot = false;
    std::optional<platform::script::ScriptMethod> mEqual;
    bool mEqualGot = false;
    std::optional<platform::script::ScriptMethod> mHashCode;
    bool mHashCodeGot = false;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return domain.RegisterCrossBindingAdaptor<IComparable<T>, Adaptor>(
        [](const std::shared_ptr<platform::script::ScriptDomain>& d, const platform::script::ScriptObject& o) {
          return std::make_shared<Adaptor>(d, o);
        });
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
      const auto& m = state_.Lookup(mCompare, mCompareGot, "Compare", 2);
      if (!m) return 0;
      param0[0] = x;
      param0[1] = y;
      std::array<T, 2> args = param0;
      return m->InvokeWithResult(state_.instance, args[0], args[1]).AsInt32();
    }
    platform::script::ScriptObject GetInstance() const override { return state_.instance; }

    std::array<T, 2> param0{};

   private:
    comparer_detail::AdaptorState state_;
    std::optional<platform::script::ScriptMethod> mCompare;
    bool mCompareGot = false;
  };

  static bool Register(platform::script::ScriptDomain& domain) {
    return domain.RegisterCrossBindingAdaptor<IComparer<T>, Adaptor>(
        [](const std::shared_ptr<platform::script::ScriptDomain>& d, const platform::script::ScriptObject& o) {
          return std::make_shared<Adaptor>(d, o);
        });
  }
};

}  // namespace orlimet
