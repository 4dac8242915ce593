#pragma once
// Shared constants, the process-wide random generator and the product code name.

#include <cstdint>
#include <random>
#include <string>

namespace orlimet {

// A random generator with the draws the shell's random helpers use.
class Random {
 public:
  // Seeded from the system's entropy source: each run draws a different sequence.
  Random();
  explicit Random(std::uint32_t seed);

  // A non-negative integer below 2147483647.
  std::int32_t Next();
  // An integer in [0, maxValue); 0 when maxValue is 0. Throws std::out_of_range below 0.
  std::int32_t Next(std::int32_t maxValue);
  // An integer in [minValue, maxValue); minValue when they are equal. Throws
  // std::out_of_range when minValue > maxValue.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  // A double in [0, 1).
  double NextDouble();

 private:
  std::mt19937 engine_;
};

class Global {
 public:
  static constexpr std::int16_t INVALID_SHORT = -1;
  static constexpr std::uint16_t INVALID_USHOT = 65535;
  static constexpr std::int32_t INVALID_INT = -1;
  static constexpr std::uint32_t INVALID_UINT = 4294967295u;
  static constexpr std::int64_t INVALID_LONG = -1;
  static constexpr std::uint64_t INVALID_ULONG = 18446744073709551615ull;
  static constexpr float INVALID_FLOAT = -1.0f;
  static constexpr std::int32_t SOCKET_FLAG = 612517207;

  static inline const std::string strPrepareSceneName = "_Prepare";
  static inline const std::string strStartSceneName = "Start";
  static inline const std::string strResourceInfo = "resourceinfo";
  static inline const std::string strVersion = "version.json";
  static inline const std::string strMethod = "method";
  static inline const std::string strHotFixFileSuffix = ".bytes";

  // Shared vocabulary for the downloaded script; the shell never reads them.
  static inline bool IsDeliverIOS = false;
  static inline std::string GetuiPushClientId;

  // The process-wide generator, created at first use. Main thread only.
  static Random& Srand();

  // The product code name: the static text property "methodName" of the class
  // "GameConfig", looked up by name. Logs an error and gives "" when it is empty or unknown.
  static std::string strMethodName();
};

}  // namespace orlimet
