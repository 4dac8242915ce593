#pragma once
// The one logging facade of the shell and of the downloaded script.
// (Interface agreed up front; the logging work fills in the rest of this header.)

#include <exception>
#include <string>
#include <string_view>

namespace orlimet {

class LogUtils {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);
};

}  // namespace orlimet
