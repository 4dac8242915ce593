/*
 * Keeps one process-wide set of preferences in memory, mirrored to a JSON file. Each access locks
 * the store and goes through Values, which reloads if the file path has changed; each change then
 * writes the whole set out. Entries carry their kind, so storing 5 under "coins" gives {"coins":
 * {"i": 5}}.
 */
#include "platform/engine/prefs.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/json/json.h"

namespace platform::engine {

namespace {
using nlohmann::ordered_json;

struct Store {
  std::mutex mutex;
  std::string loadedFrom;
  ordered_json values = ordered_json::object();  // key -> {"s"|"i"|"f": value}
};

Store& TheStore() {
  static Store s;
  return s;
}

// Reloads when the persistent folder changed (tests move it between cases).
ordered_json& Values(Store& s) {
  std::string path = PlayerPrefs::FilePath();
  if (path != s.loadedFrom) {
    // Recorded before reading, so a missing or unreadable file is tried and logged once, not on
    // each access.
    s.loadedFrom = path;
    s.values = ordered_json::object();
    if (auto text = ReadWholeFile(path)) {
      try {
        auto j = json::Parse(*text);
        if (j.is_object()) s.values = std::move(j);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("preference store unreadable, starting empty: ") + e.what());
      }
    }
  }
  return s.values;
}

// The caller must hold the mutex. Without a persistent folder the values live in memory only.
void Persist(Store& s) {
  if (s.loadedFrom.empty() || Application::persistentDataPath().empty()) return;
  WriteFileAtomically(s.loadedFrom, s.values.dump());
}

template <class T>
T Read(const std::string& key, const char* kind, T fallback) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto& v = Values(s);
  auto it = v.find(key);
  // The kind must match: after SetInt, GetFloat on the same key finds no "f" and returns the
  // fallback, with no conversion.
  if (it == v.end() || !it->is_object() || !it->contains(kind)) return fallback;
  try {
    return (*it)[kind].template get<T>();
  } catch (...) {
    return fallback;
  }
}

template <class T>
void Write(const std::string& key, const char* kind, const T& value) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto& v = Values(s);
  // Replaces the whole entry, so a key holds one kind at a time.
  v[key] = ordered_json{{kind, value}};
  Persist(s);
}
}  // namespace

std::string PlayerPrefs::FilePath() {
  const auto& dir = Application::persistentDataPath();
  if (dir.empty()) return "";
  return (std::filesystem::path(dir) / "playerprefs.json").string();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return Read<std::string>(key, "s", d); }
int PlayerPrefs::GetInt(const std::string& key, int d) { return Read<int>(key, "i", d); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Read<float>(key, "f", d); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, "s", value); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, "i", value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, "f", value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  // True for a value of whatever kind, so a getter of another kind can still return its default.
  return Values(s).contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  Values(s).erase(key);
  Persist(s);
}

void PlayerPrefs::DeleteAll() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  Values(s) = ordered_json::object();
  Persist(s);
}

void PlayerPrefs::Save() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  // Called for its reload: after a folder change, Persist would otherwise write the old folder's
  // values back to the old path.
  Values(s);
  Persist(s);
}

}  // namespace platform::engine
