#pragma once
// The preference store: a JSON file in the persistent data folder, rewritten atomically
// (temp file + rename) on every change, so a kill never leaves a half-written store.

#include <string>

namespace platform::engine {

class PlayerPrefs {
 public:
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
  // The file behind the store for the current persistent data folder.
  static std::string FilePath();
};

}  // namespace platform::engine
