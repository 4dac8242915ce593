#pragma once
// One script method of an adaptor object, found by name and parameter count on first use and
// then called without a look-up. The name is given at each call, so that the cache is no
// larger than the method: the adaptors of per-frame operations stay small.

#include <string_view>
#include <type_traits>

#include "platform/script/script_domain.h"

namespace orlimet {

// What a call does when the class has no such method: look it up again (a contract operation
// of a hot-fixed object) or keep it missing for the adaptor's life (a comparer operation).
enum class MissingMethod { LookAgain, StaysMissing };

template <MissingMethod Rule>
class CachedScriptMethod {
 public:
  // The method, or null when the class has none or the domain is gone.
  const platform::script::ScriptMethod* Get(const platform::script::ScriptObject& instance, std::string_view name,
                                            int parameterCount) {
    if (!method_ && !Looked()) [[unlikely]]
      return LookUp(instance, name, parameterCount);
    return method_ ? &method_ : nullptr;
  }

 private:
  // Off the call path, which then stays small enough to inline.
  [[gnu::noinline]] const platform::script::ScriptMethod* LookUp(const platform::script::ScriptObject& instance,
                                                                 std::string_view name, int parameterCount) {
    if (instance.Alive())
      method_ = instance.FindMethod(name, parameterCount).value_or(platform::script::ScriptMethod());
    if constexpr (Rule == MissingMethod::StaysMissing) looked_ = true;
    return method_ ? &method_ : nullptr;
  }

  struct Never {};
  bool Looked() const {
    if constexpr (Rule == MissingMethod::StaysMissing) return looked_;
    else return false;
  }

  platform::script::ScriptMethod method_;  // empty: not found
  [[no_unique_address]] std::conditional_t<Rule == MissingMethod::StaysMissing, bool, Never> looked_{};
};

}  // namespace orlimet
