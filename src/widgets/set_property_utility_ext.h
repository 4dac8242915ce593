#pragma once
// Setters that store a value only when it differs, and say whether they did.

#include "platform/engine/math_types.h"

namespace orlimet {

class SetPropertyUtilityExt {
 public:
  SetPropertyUtilityExt() = delete;

  // Colours are equal only when all four channels are exactly equal.
  static bool SetColor(platform::engine::Color& currentValue, platform::engine::Color newValue) {
    if (currentValue == newValue) return false;
    currentValue = newValue;
    return true;
  }

  // For object references (shared pointers, handles): equal when both are null or they
  // compare equal.
  template <class T>
  static bool SetClass(T& currentValue, const T& newValue) {
    if ((!currentValue && !newValue) || currentValue == newValue) return false;
    currentValue = newValue;
    return true;
  }

  template <class T>
  static bool SetStruct(T& currentValue, const T& newValue) {
    if (currentValue == newValue) return false;
    currentValue = newValue;
    return true;
  }
};

}  // namespace orlimet
