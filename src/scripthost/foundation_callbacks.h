#pragma once
// The timer service's callback type as a script callback: Action<TimeLine> built from a
// script function (convertor registered by the default method adapter).

#include <functional>
#include <memory>

#include "foundation/time_line.h"
#include "platform/script/script_domain.h"

namespace platform::script {
template <>
struct CallbackTraits<orlimet::TimeLineAction> {
  static constexpr bool isCallback = true;
  static constexpr bool isStandard = false;
  using Standard = std::function<void(std::shared_ptr<orlimet::TimeLine>)>;
};
}  // namespace platform::script
