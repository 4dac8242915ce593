#include "foundation/global.h"

#include <stdexcept>

#include "foundation/log_utils.h"
#include "foundation/type_registry.h"

namespace orlimet {

Random::Random() : engine_(std::random_device{}()) {}
Random::Random(std::uint32_t seed) : engine_(seed) {}

std::int32_t Random::Next() {
  return std::uniform_int_distribution<std::int32_t>(0, 2147483646)(engine_);
}

std::int32_t Random::Next(std::int32_t maxValue) {
  if (maxValue < 0) throw std::out_of_range("Random.Next: maxValue must not be negative");
  return Next(0, maxValue);
}

std::int32_t Random::Next(std::int32_t minValue, std::int32_t maxValue) {
  if (minValue > maxValue) throw std::out_of_range("Random.Next: minValue must not exceed maxValue");
  if (minValue == maxValue) return minValue;
  return std::uniform_int_distribution<std::int32_t>(minValue, maxValue - 1)(engine_);
}

double Random::NextDouble() {
  // 53 random bits over 2^53: never 1.0, which the standard distribution may round up to.
  std::uint32_t a = engine_() >> 5, b = engine_() >> 6;
  return (a * 67108864.0 + b) / 9007199254740992.0;
}

Random& Global::Srand() {
  static Random generator;
  return generator;
}

std::string Global::strMethodName() {
  auto getter = TypeRegistry::Instance().FindStaticProperty("GameConfig", "methodName");
  if (!getter) {
    LogUtils::LogError(
        "VESTA_EDITOR Get MethodName Error! Class \"GameConfig\" with a static property "
        "\"methodName\" is not registered!");
    return {};
  }
  std::optional<std::string> name = getter();
  if (!name || name->empty()) {
    LogUtils::LogError(
        "VESTA_EDITOR Get MethodName Error! Checkout class \"StringDef\" property \"methodName\"!");
    return {};
  }
  return *name;
}

}  // namespace orlimet
