#pragma once
// One script method of an adaptor object, found by name and parameter count on first use and
// then called without a look-up.

#include "platform/script/script_domain.h"

namespace orlimet {

class CachedScriptMethod {
 public:
  // What a call does when the class has no such method: look it up again (a contract operation
  // of a hot-fixed object) or keep it missing for the adaptor's life (a comparer operation).
  enum class Missing { LookAgain, StaysMissing };

  CachedScriptMethod(const char* name, int parameterCount, Missing missing = Missing::StaysMissing)
      : name_(name), parameterCount_(parameterCount), missing_(missing) {}

  // The method, or null when the class has none or the domain is gone.
  const platform::script::ScriptMethod* Get(const platform::script::ScriptObject& instance) {
    if (!method_ && !(looked_ && missing_ == Missing::StaysMissing)) {
      if (instance.Alive())
        method_ = instance.FindMethod(name_, parameterCount_).value_or(platform::script::ScriptMethod());
      looked_ = true;
    }
    return method_ ? &method_ : nullptr;
  }

 private:
  platform::script::ScriptMethod method_;  // empty: not found
  const char* name_;
  int parameterCount_;
  Missing missing_;
  bool looked_ = false;
};

}  // namespace orlimet
